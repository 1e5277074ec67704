// A letter entered through the object data module, field by field as the
// appraiser types it, ends with exactly the figures that the valuation rules'
// session (the engine of `valuate`) gives for the same typing: every letter
// figure, every element row and the object's totals, to the last bit, in the
// cache and in the database after saving.

#include "valuation/testing/ObjectFixture.h"

#include "valuation/rules/element_groups.h"
#include "valuation/rules/valuation_session.h"

#include <cstdio>
#include <map>

namespace valuation::testing {
namespace {

using dataset::Dataset;

// Kinds of typing that apply replays first on the module and then on the rules' session; the
// trailing comments name the Step fields each kind reads.
enum class Op {
    Measured,   // field, value
    Year,       // value
    Choice,     // field (BUILD_TYPE, DECORATIONS, MATERIAL_OBJ), value
    LetterWear, // value
    Basement,   // value
    Units,      // FLOORS_FACT of a structure
    UnitPrice,  // the unit price chosen from the element dictionary
    Seismicity,
    Index,
    ElemKoeff,  // group, row, value
    ElemWear,
    ElemUserKoeff,
    ElemFacing,
    ElemPost,   // group
};

// One typed action; fields that an Op does not use keep their defaults.
struct Step {
    Op op;
    double value = 0;
    const char* field = nullptr;
    int group = 0;
    int row = 0;
};

// The builders fill Step in member order; choice stores its integer code as a double and post
// gives only the group.
Step measured(const char* field, double v) { return {Op::Measured, v, field}; }
Step choice(const char* field, int v) { return {Op::Choice, double(v), field}; }
Step element(Op op, int group, int row, double v) { return {op, v, nullptr, group, row}; }
Step post(int group) { return {Op::ElemPost, 0, nullptr, group}; }
Step op(Op o, double v) { return {o, v}; }

// Aggregate-initialised in member order, so a case can give its name, seismicity and index and
// leave the rest at their defaults (seismicity 1, index 1.0).
struct Case {
    const char* name;
    int seismicity = 1;
    double index = 1.0;
    LetterSpec letter;         // its analog and price are given at the analog choice
    std::vector<Step> typing;  // measured values, then the year
    std::vector<Step> steps;   // after the analog choice
};

// Always letter А; an analog also sets elementsFrom, so the letter's element rows come from that
// analog, and a missing analog leaves all three analog fields empty.
LetterSpec letterOf(int purpose, int bType, std::optional<std::pair<int, int>> analog, std::optional<int> subCode,
                    double price)
{
    LetterSpec l;
    l.letter = QStringLiteral("А");
    l.purpose = purpose;
    l.bType = bType;
    if (analog) {
        l.analogType = analog->first;
        l.analogCode = analog->second;
        l.elementsFrom = analog;
    }
    l.analogSubCode = subCode;
    l.price = price;
    l.copyWear = 25;
    return l;
}

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases()
{
    std::vector<Case> out;
    {
        // Only the name is given, so this case uses seismicity 1 and index 1.0.
        Case c{"brick house by analog 1-1 with the defaults of its choices"};
        c.letter = letterOf(1, 1, std::make_pair(1, 1), std::nullopt, 4150);
        c.typing = {measured("VOLUME", 270), measured("PERIMETER", 38), measured("AREA_FLOOR_1", 90), op(Op::Year, 1975)};
        c.steps = {element(Op::ElemKoeff, kGroupWalls, 0, 1.15), element(Op::ElemWear, kGroupWalls, 0, 35), post(kGroupWalls),
                   element(Op::ElemUserKoeff, kGroupFoundation, 0, 1.1), post(kGroupFoundation),
                   op(Op::Basement, 1.2), choice("DECORATIONS", 3), op(Op::LetterWear, 25), op(Op::Index, 1.1),
                   op(Op::Seismicity, 3), element(Op::ElemFacing, kGroupFloors, 0, 150), post(kGroupFloors)};
        out.push_back(c);
    }
    {
        // Seismicity 2 and index 1.0; the build type, material and finish are stored with the
        // letter before any typing.
        Case c{"improved house 1-10 with a sub-code, contract work, panel, 7 points", 2, 1.0};
        c.letter = letterOf(1, 1, std::make_pair(1, 10), 2, 4870);
        c.letter.buildType = 1;
        c.letter.material = 2;
        c.letter.decorations = 2;
        c.typing = {measured("VOLUME", 306.9), measured("PERIMETER", 40), measured("AREA_FLOOR_1", 99), op(Op::Year, 2010)};
        c.steps = {choice("DECORATIONS", 3), op(Op::Index, 1.25), element(Op::ElemKoeff, kGroupEngineering, 0, 0.9),
                   post(kGroupEngineering), element(Op::ElemUserKoeff, kGroupEngineering, 1, 1.3), post(kGroupEngineering),
                   choice("DECORATIONS", 2), op(Op::Seismicity, 1)};
        out.push_back(c);
    }
    {
        // Seismicity 3 and index 1.05; AREA_GROUND_FLOOR is typed as 0 so that a zero area goes
        // through both sides.
        Case c{"two-storey house 1-7 with every kind of area at 8 points", 3, 1.05};
        c.letter = letterOf(1, 1, std::make_pair(1, 7), std::nullopt, 4290);
        c.typing = {measured("VOLUME", 720),        measured("PERIMETER", 44),   measured("AREA_BASEMENT", 60),
                    measured("AREA_FLOOR_1", 120),  measured("AREA_FLOOR_2", 120), measured("AREA_OTHER", 8.5),
                    measured("AREA_GROUND_FLOOR", 0), measured("AREA_GARRET", 35.25), op(Op::Year, 1960)};
        c.steps = {op(Op::LetterWear, 40), element(Op::ElemWear, kGroupRoof, 0, 60), post(kGroupRoof),
                   element(Op::ElemKoeff, kGroupDecorInternal, 0, 0.75), post(kGroupDecorInternal)};
        out.push_back(c);
    }
    {
        Case c{"veranda 2-15 with a sub-code: no finish factor for purpose 2"};
        c.letter = letterOf(2, 1, std::make_pair(2, 15), 3, 3720);
        c.letter.decorations = 3;
        c.typing = {measured("VOLUME", 40.5), measured("PERIMETER", 16), measured("AREA_FLOOR_1", 15), op(Op::Year, 1999)};
        c.steps = {choice("BUILD_TYPE", 1), op(Op::LetterWear, 12)};
        out.push_back(c);
    }
    {
        Case c{"canopy 6-25 priced by the square metre"};
        c.letter = letterOf(6, 3, std::make_pair(6, 25), std::nullopt, 1650);
        c.letter.basementHeight = 0.65;
        c.typing = {measured("VOLUME", 62.4), measured("PERIMETER", 20), measured("AREA_FLOOR_1", 24), op(Op::Year, 2001)};
        c.steps = {op(Op::Basement, 0.7), op(Op::LetterWear, 10)};
        out.push_back(c);
    }
    {
        Case c{"metal garage 6-47 priced by the piece"};
        c.letter = letterOf(6, 3, std::make_pair(6, 47), std::nullopt, 68000);
        c.typing = {measured("VOLUME", 46.2), measured("PERIMETER", 19), measured("AREA_FLOOR_1", 21), op(Op::Year, 2015)};
        c.steps = {op(Op::Index, 1.3), choice("BUILD_TYPE", 1)};
        out.push_back(c);
    }
    {
        // No analog and no element rows; letterOf set the price to 0, so it is replaced by a null
        // QVariant and the price comes only from the UnitPrice step.
        Case c{"fence priced by the unit (purpose 7)"};
        c.letter = letterOf(7, 3, std::nullopt, std::nullopt, 0);
        c.letter.price = QVariant();
        c.typing = {measured("AREA_FLOOR_1", 1), op(Op::Year, 2005)};
        // Units is typed twice, so the second value recalculates a letter that already has a unit
        // price.
        c.steps = {op(Op::UnitPrice, 1500), op(Op::Units, 25), op(Op::LetterWear, 15), choice("BUILD_TYPE", 1),
                   op(Op::Index, 1.2), op(Op::Units, 30)};
        out.push_back(c);
    }
    {
        Case c{"a plan more compact than a square"};
        c.letter = letterOf(1, 1, std::make_pair(1, 3), std::nullopt, 3420);
        c.typing = {measured("VOLUME", 150), measured("PERIMETER", 30), measured("AREA_FLOOR_1", 60),
                    measured("AREA_OTHER", 12), op(Op::Year, 1930)};
        c.steps = {element(Op::ElemKoeff, kGroupWindows, 0, 1.4), post(kGroupWindows), op(Op::Index, 0.95)};
        out.push_back(c);
    }
    return out;
}

// A shed that every case carries along: it counts only in the ALL totals.
LetterSpec companionShed()
{
    // Letter Х with depreciation code 4 and fixed measurements; no step touches it, but it is read
    // into the session and checked like any other letter.
    LetterSpec l = letterOf(3, 2, std::make_pair(3, 1), std::nullopt, 2380);
    l.letter = QStringLiteral("Х");
    l.volume = 60.0;
    l.perimeter = 20.0;
    l.areaFloor1 = 24.0;
    l.devalCode = 4;
    return l;
}

// ---- Reading the module's rows into the rules' records (independently of
// the module's own mapping).

std::optional<double> num(const QVariant& v)
{
    // An invalid or null value becomes nullopt, so a null on one side and a number on the other
    // counts as a mismatch.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toDouble();
}
std::optional<int> whole(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

// Maps the row into a LetterRecord by field name, without using the module's own mapping; the
// analog and price fields here come from the row and are replaced for А in withAnalog.
LetterRecord letterFromRow(const dataset::RowView& r)
{
    LetterRecord l;
    l.OBJ_SUB_CODE = r.asString("OBJ_SUB_CODE").toStdString();
    l.PURPOSE_CODE = whole(r.value("PURPOSE_CODE"));
    l.B_TYPE = whole(r.value("B_TYPE"));
    // Pairs each numeric field name with its member pointer, so one loop fills every
    // optional<double> member of the record.
    for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<double> LetterRecord::*>>{
             {"VOLUME", &LetterRecord::VOLUME},
             {"PERIMETER", &LetterRecord::PERIMETER},
             {"AREA_BASEMENT", &LetterRecord::AREA_BASEMENT},
             {"AREA_GROUND_FLOOR", &LetterRecord::AREA_GROUND_FLOOR},
             {"AREA_FLOOR_1", &LetterRecord::AREA_FLOOR_1},
             {"AREA_FLOOR_2", &LetterRecord::AREA_FLOOR_2},
             {"AREA_FLOOR_3", &LetterRecord::AREA_FLOOR_3},
             {"AREA_FLOOR_4", &LetterRecord::AREA_FLOOR_4},
             {"AREA_GARRET", &LetterRecord::AREA_GARRET},
             {"AREA_OTHER", &LetterRecord::AREA_OTHER},
             {"BASEMENT_HEIGHT", &LetterRecord::BASEMENT_HEIGHT},
             {"PRICE", &LetterRecord::PRICE},
             {"FLOORS_FACT", &LetterRecord::FLOORS_FACT},
             {"WEAR_PERCENTAGE", &LetterRecord::WEAR_PERCENTAGE},
             {"ANALOG_FOR_7", &LetterRecord::ANALOG_FOR_7},
         })
        l.*member = num(r.value(name));
    l.BUILD_TYPE = whole(r.value("BUILD_TYPE"));
    l.DECORATIONS = whole(r.value("DECORATIONS"));
    l.MATERIAL_OBJ = whole(r.value("MATERIAL_OBJ"));
    l.DATE_OF_BUILDING = whole(r.value("DATE_OF_BUILDING"));
    l.DEVAL_CODE = whole(r.value("DEVAL_CODE"));
    l.ANALOG_TYPE = whole(r.value("ANALOG_TYPE"));
    l.ANALOG_CODE = whole(r.value("ANALOG_CODE"));
    l.ANALOG_SUB_CODE = whole(r.value("ANALOG_SUB_CODE"));
    return l;
}

// Only the element fields that the rules use are read; each null stays nullopt.
ElementRow elementFromRow(const dataset::RowView& r)
{
    ElementRow e;
    e.CONSTR_CODE = num(r.value("CONSTR_CODE"));
    e.PERCENTAGE_OLD = num(r.value("PERCENTAGE_OLD"));
    e.KOEFF = num(r.value("KOEFF"));
    e.PERCENTAGE_NEW = num(r.value("PERCENTAGE_NEW"));
    e.PERCENTAGE_ADD = num(r.value("PERCENTAGE_ADD"));
    e.WEAR_PERCENTAGE = num(r.value("WEAR_PERCENTAGE"));
    e.WEAR_PERCENTAGE_RES = num(r.value("WEAR_PERCENTAGE_RES"));
    e.USER_KOEFF = num(r.value("USER_KOEFF"));
    e.PRICE_OLD = num(r.value("PRICE_OLD"));
    e.PRICE_NEW = num(r.value("PRICE_NEW"));
    e.FACING_PRICE = num(r.value("FACING_PRICE"));
    e.UNITARY_PRICE = num(r.value("UNITARY_PRICE"));
    return e;
}

// %.17g prints enough digits to tell any two doubles apart, so a failure message shows where the
// values differ.
std::string text(const std::optional<double>& v)
{
    if (!v) return "NULL";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", *v);
    return buf;
}

// Optionals compare equal only when both are empty or both hold exactly the same double; there is
// no tolerance, which is what "to the last bit" requires.
void expectSame(const std::string& what, const std::optional<double>& module, const std::optional<double>& session)
{
    EXPECT_TRUE(module == session) << what << ": module " << text(module) << ", rules " << text(session);
}

// Widens an optional integer to optional<double>, so integer fields can be compared with
// expectSame.
template <typename T>
std::optional<double> asNumber(const std::optional<T>& v)
{
    return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
}

class SessionEquivalenceTest : public ObjectFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The stored letter has no analog and no price, so the module opens it without them, while
    // withAnalog gives them to the session from the start.
    void SetUp() override
    {
        ObjectFixture::SetUp();
        const Case& c = GetParam();
        ObjectSpec o;
        o.seismicity = c.seismicity;
        o.mountKoeff = c.index;
        LetterSpec stored = c.letter;
        stored.analogType.reset();
        stored.analogCode.reset();
        stored.analogSubCode.reset();
        stored.price = QVariant();
        o.letters = {stored, companionShed()};
        prepare({o});
        ASSERT_TRUE(open(100));
        Tdata_obj_form::Dialogs dialogs;
        // The element dialog always answers with the same construction code and with
        // nextUnitPrice, which the UnitPrice step sets before it clicks the price button.
        dialogs.element = [this](int, double) {
            ChosenElement e;
            e.constrCode = 72090200001.0;
            e.price = nextUnitPrice;
            return std::optional<ChosenElement>(e);
        };
        obj->setDialogs(dialogs);
        // Runs after open, so the session starts from the figures the module read from the
        // database.
        loadSession();
    }

    // The session starts from what the module read, with the case's analog.
    void loadSession()
    {
        ObjectRecord object;
        object.MOUNT_KOEFF = objectValue("MOUNT_KOEFF").toDouble();
        object.SEISMICITY_OBJ = objectValue("SEISMICITY_OBJ").toInt();
        std::vector<DevaluationRow> devaluation;
        // The depreciation table is read straight from the database in CODE order and passed to
        // the session with the object's index and seismicity.
        for (const QVariantList& row : fb::selectRows(znt->transaction(),
                                                      "select CODE, MIN_YEAR, MAX_YEAR, KOEFF from DEVALUATION order by CODE")) {
            DevaluationRow d;
            d.CODE = row[0].toInt();
            d.MIN_YEAR = whole(row[1]);
            d.MAX_YEAR = whole(row[2]);
            d.KOEFF = num(row[3]);
            devaluation.push_back(d);
        }
        session = std::make_unique<ValuationSession>(object, devaluation);
        Dataset& letters = obj->Obj_Main_DSet;
        // Moving to each letter refills the element groups with its rows, which are added in group
        // and row order; expectSameFigures later compares rows by that same position.
        for (int i = 0; i < letters.recordCount(); ++i) {
            letters.moveTo(i);
            LetterRecord record = letterFromRow(letters.currentRow());
            // Only letter А gets the case's analog and price; the companion shed keeps what it was
            // stored with.
            if (record.OBJ_SUB_CODE == "А") withAnalog(record);
            const int index = session->AddLetter(record);
            // Maps each letter code to the session's index for it; letter() and expectSameFigures
            // look letters up through this map.
            indexOf[letters.value("OBJ_SUB_CODE").toString()] = index;
            for (int g = 0; g < kElementGroups; ++g)
                for (int r = 0; r < group(g).recordCount(); ++r) session->AddElement(index, g, elementFromRow(group(g).rowAt(r)));
        }
        // Ends on А, which every step edits.
        ASSERT_TRUE(locateLetter("А"));
    }

    void withAnalog(LetterRecord& record) const
    {
        const LetterSpec& l = GetParam().letter;
        record.ANALOG_TYPE = l.analogType;
        record.ANALOG_CODE = l.analogCode;
        record.ANALOG_SUB_CODE = l.analogSubCode;
        record.PRICE = num(l.price);
    }

    // What the analog choice leaves in the letter before it recalculates.
    void chooseAnalogInModule()
    {
        const LetterSpec& l = GetParam().letter;
        Dataset& letters = obj->Obj_Main_DSet;
        if (l.analogType) {
            dataset::ReactionsHold hold(letters, {dataset::Event::AfterPost});
            letters.edit();
            letters.field("ANALOG_TYPE").setValue(*l.analogType);
            letters.field("ANALOG_CODE").setValue(*l.analogCode);
            // A case without a sub-code writes null, not 0.
            letters.field("ANALOG_SUB_CODE").setValue(l.analogSubCode ? QVariant(*l.analogSubCode) : QVariant());
            letters.field("PRICE").setValue(l.price);
            letters.post();
        }
        obj->RecalculateLetter();
        session->RecalculateLetter(letter());
    }

    // at() throws if А was not loaded, rather than adding an index.
    int letter() { return indexOf.at(QStringLiteral("А")); }

    // Only the listed area and geometry fields are measured fields; any other name makes at()
    // throw, so Measured steps must use one of these.
    ValuationSession::MeasuredField measuredField(const char* name)
    {
        using F = ValuationSession::MeasuredField;
        const std::map<std::string, F> fields = {{"VOLUME", F::VOLUME},
                                                 {"PERIMETER", F::PERIMETER},
                                                 {"AREA_BASEMENT", F::AREA_BASEMENT},
                                                 {"AREA_FLOOR_1", F::AREA_FLOOR_1},
                                                 {"AREA_FLOOR_2", F::AREA_FLOOR_2},
                                                 {"AREA_FLOOR_3", F::AREA_FLOOR_3},
                                                 {"AREA_FLOOR_4", F::AREA_FLOOR_4},
                                                 {"AREA_OTHER", F::AREA_OTHER},
                                                 {"AREA_GROUND_FLOOR", F::AREA_GROUND_FLOOR},
                                                 {"AREA_GARRET", F::AREA_GARRET}};
        return fields.at(name);
    }

    // Leaves the letter row in edit without posting; the module recalculates from the edit, and
    // the next edit or move works on the same row.
    void setLetterField(const char* name, const QVariant& v)
    {
        obj->Obj_Main_DSet.edit();
        obj->Obj_Main_DSet.field(name).setValue(v);
    }

    // Moves only when needed, because a move would post an open edit; the key is the row's group
    // and CONSTR_CODE, which the session uses to find the same row.
    ElementKey keyOf(int g, int row)
    {
        if (group(g).recNo() != row) group(g).moveTo(row); // moving would post an open edit
        return ElementKey{g, group(g).value("CONSTR_CODE").toDouble()};
    }

    // The module row is set in edit and left unposted until an ElemPost step; the session setter
    // for the same field must report success.
    void setElement(int g, int row, const char* name, double v)
    {
        const ElementKey key = keyOf(g, row);
        group(g).edit();
        group(g).field(name).setValue(v);
        const int l = letter();
        if (std::string(name) == "KOEFF") EXPECT_TRUE(session->SetElementKoeff(l, key, v));
        if (std::string(name) == "WEAR_PERCENTAGE") EXPECT_TRUE(session->SetElementWear(l, key, v));
        if (std::string(name) == "USER_KOEFF") EXPECT_TRUE(session->SetElementUserKoeff(l, key, v));
        if (std::string(name) == "FACING_PRICE") EXPECT_TRUE(session->SetElementFacingPrice(l, key, v));
    }

    // Each step is applied to the module first and then to the session with the same value, so
    // expectSameFigures can compare the two right after it.
    void apply(const Step& s)
    {
        const int l = letter();
        using LC = ValuationSession::LetterChoice;
        switch (s.op) {
        case Op::Measured:
            setLetterField(s.field, s.value);
            session->SetMeasuredValue(l, measuredField(s.field), s.value);
            break;
        case Op::Year:
            setLetterField("DATE_OF_BUILDING", int(s.value));
            session->SetYearOfBuilding(l, int(s.value));
            break;
        case Op::Choice: {
            setLetterField(s.field, int(s.value));
            const std::string f = s.field;
            // Any field other than BUILD_TYPE or DECORATIONS maps to MATERIAL_OBJ.
            session->SetLetterChoice(l, f == "BUILD_TYPE" ? LC::BUILD_TYPE : f == "DECORATIONS" ? LC::DECORATIONS : LC::MATERIAL_OBJ,
                                     int(s.value));
            break;
        }
        case Op::LetterWear:
            setLetterField("WEAR_PERCENTAGE", s.value);
            EXPECT_TRUE(session->SetLetterWear(l, s.value));
            break;
        case Op::Basement: {
            // The key of the current foundation row is read before the height changes, or nullopt
            // if the group has no rows, and is passed to the session along with the height.
            std::optional<ElementKey> current;
            if (!group(kGroupFoundation).isEmpty())
                current = ElementKey{kGroupFoundation, group(kGroupFoundation).value("CONSTR_CODE").toDouble()};
            setLetterField("BASEMENT_HEIGHT", s.value);
            session->SetBasementHeight(l, s.value, current);
            break;
        }
        case Op::Units:
            setLetterField("FLOORS_FACT", s.value);
            session->SetStructureField(l, ValuationSession::StructureField::FLOORS_FACT, s.value);
            break;
        case Op::UnitPrice:
            // The click opens the element dialog, which returns this price; the session receives
            // the same price as a structure field.
            nextUnitPrice = s.value;
            EXPECT_TRUE(obj->SpeedButton1_PriceClick());
            session->SetStructureField(l, ValuationSession::StructureField::PRICE, s.value);
            break;
        case Op::Seismicity:
            // The module changes seismicity through the checkbox click handler with the point
            // value, and the session through SetSeismicity.
            obj->glCheckBoxBaseClick(int(s.value));
            session->SetSeismicity(int(s.value));
            break;
        case Op::Index:
            obj->Obj_Base_DSet.edit();
            obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(s.value);
            EXPECT_TRUE(session->SetMountKoeff(s.value));
            break;
        case Op::ElemKoeff: setElement(s.group, s.row, "KOEFF", s.value); break;
        case Op::ElemWear: setElement(s.group, s.row, "WEAR_PERCENTAGE", s.value); break;
        case Op::ElemUserKoeff: setElement(s.group, s.row, "USER_KOEFF", s.value); break;
        case Op::ElemFacing: setElement(s.group, s.row, "FACING_PRICE", s.value); break;
        // Posting ends the row's edit in the module; PostElement tells the session the same thing
        // for letter A.
        case Op::ElemPost:
            group(s.group).post();
            session->PostElement(l);
            break;
        }
    }

    // True if any element group still has a row in edit.
    bool anElementIsEdited()
    {
        for (int g = 0; g < kElementGroups; ++g)
            if (group(g).isEditing()) return true;
        return false;
    }

    // Every figure of every letter, element row and the object. While an
    // element row is in edit only the current letter is looked at: moving to
    // another letter would post the row.
    void expectSameFigures(const std::string& when, bool geometryOnly = false)
    {
        Dataset& letters = obj->Obj_Main_DSet;
        const QString current = letters.value("OBJ_SUB_CODE").toString();
        const bool stay = anElementIsEdited();
        for (int i = 0; i < letters.recordCount(); ++i) {
            // With an element row in edit, only the current letter is checked; the other letters
            // are skipped rather than visited.
            if (stay && i != letters.recNo()) continue;
            if (!stay) letters.moveTo(i);
            const QString code = letters.value("OBJ_SUB_CODE").toString();
            const LetterRecord& s = session->Letter(indexOf.at(code));
            const std::string where = when + ", letter " + code.toStdString() + ", ";
            for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<double> LetterRecord::*>>{
                     {"AREA_ALL", &LetterRecord::AREA_ALL}, {"PS", &LetterRecord::PS}, {"N", &LetterRecord::N},
                     {"H", &LetterRecord::H}, {"H_F", &LetterRecord::H_F}, {"K", &LetterRecord::K}, {"A", &LetterRecord::A}})
                expectSame(where + name, num(letters.value(name)), s.*member);
            // The depreciation code is an integer on the session side, so both sides are compared
            // as doubles.
            expectSame(where + "DEVAL_CODE", num(letters.value("DEVAL_CODE")), asNumber(s.DEVAL_CODE));
            if (geometryOnly) continue;
            for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<double> LetterRecord::*>>{
                     {"CALC_KOEFF", &LetterRecord::CALC_KOEFF},
                     {"SUM_KOEFF", &LetterRecord::SUM_KOEFF},   {"CALC_PRICE", &LetterRecord::CALC_PRICE},
                     {"REBUILD_PRICE", &LetterRecord::REBUILD_PRICE}, {"INVENT_PRICE", &LetterRecord::INVENT_PRICE},
                     {"WEAR_PERCENTAGE", &LetterRecord::WEAR_PERCENTAGE}, {"FLOORS_FACT", &LetterRecord::FLOORS_FACT},
                     {"PRICE", &LetterRecord::PRICE},           {"BASEMENT_HEIGHT", &LetterRecord::BASEMENT_HEIGHT}})
                expectSame(where + name, num(letters.value(name)), s.*member);
            for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<int> LetterRecord::*>>{
                     {"BUILD_TYPE", &LetterRecord::BUILD_TYPE},
                     {"DECORATIONS", &LetterRecord::DECORATIONS},
                     {"MATERIAL_OBJ", &LetterRecord::MATERIAL_OBJ}})
                expectSame(where + name, num(letters.value(name)), asNumber(s.*member));
            const LetterElements& elements = session->Elements(indexOf.at(code));
            for (int g = 0; g < kElementGroups; ++g) {
                Dataset& ds = group(g);
                // A row-count mismatch ends the helper here; the rows are then not compared by
                // position, and the locateLetter call at the end is skipped too.
                ASSERT_EQ(static_cast<std::size_t>(ds.recordCount()), elements[static_cast<std::size_t>(g)].size()) << where << g;
                for (int r = 0; r < ds.recordCount(); ++r) {
                    const ElementRow m = elementFromRow(ds.rowAt(r));
                    const ElementRow& e = elements[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)];
                    const std::string at = where + "group " + std::to_string(g) + " row " + std::to_string(r) + " ";
                    expectSame(at + "CONSTR_CODE", m.CONSTR_CODE, e.CONSTR_CODE);
                    expectSame(at + "KOEFF", m.KOEFF, e.KOEFF);
                    expectSame(at + "PERCENTAGE_NEW", m.PERCENTAGE_NEW, e.PERCENTAGE_NEW);
                    expectSame(at + "PERCENTAGE_ADD", m.PERCENTAGE_ADD, e.PERCENTAGE_ADD);
                    expectSame(at + "WEAR_PERCENTAGE", m.WEAR_PERCENTAGE, e.WEAR_PERCENTAGE);
                    expectSame(at + "WEAR_PERCENTAGE_RES", m.WEAR_PERCENTAGE_RES, e.WEAR_PERCENTAGE_RES);
                    expectSame(at + "USER_KOEFF", m.USER_KOEFF, e.USER_KOEFF);
                    expectSame(at + "UNITARY_PRICE", m.UNITARY_PRICE, e.UNITARY_PRICE);
                    expectSame(at + "FACING_PRICE", m.FACING_PRICE, e.FACING_PRICE);
                }
            }
        }
        // Returns to the letter that was current on entry, so the next step edits the same letter.
        locateLetter(current);
        if (geometryOnly) return;
        const ObjectRecord& o = session->Object();
        // The object's totals for the main building (MAIN) and for all letters (ALL), compared
        // with the session's object record.
        expectSame(when + ", REBUILD_PRICE_MAIN", num(objectValue("REBUILD_PRICE_MAIN")), o.REBUILD_PRICE_MAIN);
        expectSame(when + ", INVENT_PRICE_MAIN", num(objectValue("INVENT_PRICE_MAIN")), o.INVENT_PRICE_MAIN);
        expectSame(when + ", REBUILD_PRICE_ALL", num(objectValue("REBUILD_PRICE_ALL")), o.REBUILD_PRICE_ALL);
        expectSame(when + ", INVENT_PRICE_ALL", num(objectValue("INVENT_PRICE_ALL")), o.INVENT_PRICE_ALL);
    }

    // Created in loadSession from the module's first reading.
    std::unique_ptr<ValuationSession> session;
    // Letter code to the session's letter index; the codes used are А and Х.
    std::map<QString, int> indexOf;
    // The price the element-dialog stub returns on its next call; set by the UnitPrice step.
    double nextUnitPrice = 0;
};

TEST_P(SessionEquivalenceTest, TheModuleGivesTheRulesFiguresStepByStep)
{
    const Case& c = GetParam();
    // Typing runs before the analog choice, so the module has no analog yet at this point.
    for (const Step& s : c.typing) apply(s);
    // The module has no analog yet, the rules have had it from the start: only
    // the geometry and the depreciation period can be compared here.
    expectSameFigures("after typing the measurements and the year", true);
    // From here on every figure is compared, after the analog choice and after each step.
    chooseAnalogInModule();
    expectSameFigures("after the analog choice");
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        apply(c.steps[i]);
        expectSameFigures("after step " + std::to_string(i + 1));
    }
    // Guards against both sides agreeing on an empty or zero valuation.
    EXPECT_GT(objectValue("REBUILD_PRICE_ALL").toDouble(), 0.0);

    // The figures reach the database unchanged.
    ASSERT_TRUE(obj->SaveObjectChanges());
    for (const auto& [code, index] : indexOf) {
        const LetterRecord& s = session->Letter(index);
        // at(0) requires that a row for the letter exists in OBJECTS for object 100.
        const QVariantList row = fb::selectRows(znt->transaction(),
                                                "select CALC_KOEFF, SUM_KOEFF, CALC_PRICE, REBUILD_PRICE, INVENT_PRICE, "
                                                "WEAR_PERCENTAGE, K, A from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = :L",
                                                {{QStringLiteral("L"), code}})
                                     .at(0);
        const std::string where = "database, letter " + code.toStdString() + ", ";
        expectSame(where + "CALC_KOEFF", num(row[0]), s.CALC_KOEFF);
        expectSame(where + "SUM_KOEFF", num(row[1]), s.SUM_KOEFF);
        expectSame(where + "CALC_PRICE", num(row[2]), s.CALC_PRICE);
        expectSame(where + "REBUILD_PRICE", num(row[3]), s.REBUILD_PRICE);
        expectSame(where + "INVENT_PRICE", num(row[4]), s.INVENT_PRICE);
        expectSame(where + "WEAR_PERCENTAGE", num(row[5]), s.WEAR_PERCENTAGE);
        expectSame(where + "K", num(row[6]), s.K);
        expectSame(where + "A", num(row[7]), s.A);
    }
    // Of the object totals, only INVENT_PRICE_ALL is read back from OBJ.
    expectSame("database, INVENT_PRICE_ALL", num(dbValue("select INVENT_PRICE_ALL from OBJ where ID_OBJ = 100")),
               session->Object().INVENT_PRICE_ALL);
}

// gtest allows only letters, digits and underscores in parameter names, so the case's index is
// used instead of its descriptive name.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return "Case" + std::to_string(info.index);
}

// Each case becomes an instance of the suite, named Case0, Case1 and so on.
INSTANTIATE_TEST_SUITE_P(Letters, SessionEquivalenceTest, ::testing::ValuesIn(cases()), caseName);

} // namespace
} // namespace valuation::testing
