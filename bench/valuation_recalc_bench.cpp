// Recalculating every letter of an object after a change of the
// construction-cost index: through the object data module (the index typed
// into the object's dataset: each letter is made current, its elements read
// from the cached element datasets, the rules run, the letter and the
// object's totals written back and posted), against the same computation
// through the plain valuation rules (ValuationSession::SetMountKoeff), in the
// same run on the same rows.
//
// The object has 30 letters of 60 construction elements each, written into
// a fresh copy of the demo database.
//
// Figures: module_ms and rules_ms (one change of the index, all 30 letters),
// and ratio (module / rules).

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/DataObj.h"
#include "valuation/rules/valuation_session.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kLetters = 30;
constexpr int kElementsPerLetter = 60;
constexpr double kObjectId = 1;

// Element classes of the thirteen groups (the group view takes a code by its class).
constexpr double kClassBase[13] = {1920000000.0, 1930000000.0, 1970000000.0, 1940000000.0, 1950000000.0,
                                   1960000000.0, 2020000000.0, 2030000000.0, 2070000000.0, 2040000000.0,
                                   1980000000.0, 72090000000.0, 2080000000.0};

// Writes one object with MOUNT_KOEFF 1 and 30 letters of 60 element rows each, all in one
// transaction. If any insert throws, the commit at the end is never reached, so nothing is kept.
void writeObject(const db::testing::TestDatabase& db)
{
    fb::Attachment att = db.attach();
    fb::ScopedTransaction tr(att);
    fb::execute(tr, QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, "
                                   "SEISMICITY_OBJ, MOUNT_KOEFF, USAGE_FLAG) values (:ID, 1, 1, 1, 1, '1', 2, 1, 0)"),
                {{QStringLiteral("ID"), kObjectId}});
    // Both statements are prepared once and then rebound and executed for each row, instead of
    // building a new statement per insert.
    fb::Statement letter(tr, QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, PURPOSE_CODE, B_TYPE, BUILD_TYPE, "
                                            "DECORATIONS, MATERIAL_OBJ, BASEMENT_HEIGHT, ANALOG_TYPE, ANALOG_CODE, PRICE, VOLUME, "
                                            "PERIMETER, AREA_FLOOR_1, DEVAL_CODE) "
                                            "values (:ID, :L, 1, :B, 2, 3, 1, 1, 1, 1, :P, :V, 38, 90, 5)"));
    fb::Statement element(tr, QStringLiteral("insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, WEAR_PERCENTAGE, "
                                             "PRICE_OLD, PRICE_NEW, KOEFF, USER_KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW, "
                                             "PERCENTAGE_ADD, WEAR_PERCENTAGE_RES, UNITARY_PRICE) "
                                             "values (:ID, :L, :C, :W, 100, 100, 1, 1, :PO, :PO, :PA, :R, 100)"));
    for (int l = 0; l < kLetters; ++l) {
        // The letter code is zero-padded to two digits: l = 0 gives "L01" and l = 29 gives "L30".
        const QString code = QStringLiteral("L%1").arg(l + 1, 2, 10, QLatin1Char('0'));
        // B_TYPE cycles through 1, 2, 3, and PRICE and VOLUME grow with l, so no two letters have
        // the same inputs.
        letter.bind(fb::Params{{QStringLiteral("ID"), kObjectId},
                               {QStringLiteral("L"), code},
                               {QStringLiteral("B"), l % 3 + 1},
                               {QStringLiteral("P"), 4000.0 + l * 10},
                               {QStringLiteral("V"), 270.0 + l}});
        letter.execute();
        for (int e = 0; e < kElementsPerLetter; ++e) {
            // Since 60 = 13·4 + 8, groups 0 to 7 get five elements each and groups 8 to 12 get
            // four.
            const int g = e % 13;
            // The weight runs from 1.0 to 2.5 in steps of 0.25, and the wear runs from 10 to 30 in
            // steps of 5. For e = 8 that gives weight 1.25, wear 25 and R = 1.25·25/100 = 0.3125.
            const double weight = 1.0 + (e % 7) * 0.25;
            const double wear = 10.0 + (e % 5) * 5;
            element.bind(fb::Params{{QStringLiteral("ID"), kObjectId},
                                    {QStringLiteral("L"), code},
                                    {QStringLiteral("C"), kClassBase[g] + 100000.0 + e + 1},
                                    {QStringLiteral("W"), wear},
                                    {QStringLiteral("PO"), weight},
                                    {QStringLiteral("PA"), weight},
                                    {QStringLiteral("R"), weight * wear / 100}});
            element.execute();
        }
    }
    tr.commit();
}

// number turns a null into 0. maybe and maybeInt keep a null as nullopt, so the rules see a
// missing input rather than a zero.
double number(const QVariant& v) { return v.toDouble(); }
std::optional<double> maybe(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()); }
std::optional<int> maybeInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

// Members are destroyed in reverse order of declaration. So session, obj and ndi go before znt, db
// and settings, which they were built on.
struct Fixture {
    QTemporaryDir settingsDir;
    widgets::ScriptedMessageService messages;
    std::unique_ptr<widgets::ScopedMessageService> installed;
    db::testing::TestDatabase db;
    sys::DefaultSettings settings;
    std::unique_ptr<db::Tdata_znt_form> znt;
    std::unique_ptr<reference::Tdata_ndi_form> ndi;
    std::unique_ptr<valuation::Tdata_obj_form> obj;
    std::unique_ptr<valuation::ValuationSession> session;

    Fixture()
    {
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        // While installed lives, the modules' messages go to the scripted service.
        installed = std::make_unique<widgets::ScopedMessageService>(messages);
        // The rows are written before the module connects, so the module's datasets see them when
        // it opens the object.
        writeObject(db);
        znt = std::make_unique<db::Tdata_znt_form>();
        znt->settings().PathToBase = db.path();
        // fixture() holds a function-local static. If this constructor throws, the exception
        // leaves fixture(), and the next call tries to build it again.
        if (!znt->Connect()) throw std::runtime_error("cannot attach the bench database");
        ndi = std::make_unique<reference::Tdata_ndi_form>(*znt);
        ndi->PrepareTables();
        obj = std::make_unique<valuation::Tdata_obj_form>(*znt, settings);
        obj->setReferenceModule(ndi.get());
        // LastActiveViewObject selects the object that OpenObjectForEdit opens.
        obj->LastActiveViewObject = kObjectId;
        if (!obj->OpenObjectForEdit()) throw std::runtime_error("cannot open the bench object");
        loadSession();
    }

    // The rules' session holds exactly the rows the module holds.
    void loadSession()
    {
        // The session's object record gets only MOUNT_KOEFF and SEISMICITY_OBJ from the module.
        // Everything else the rules need comes from the letters and elements added below.
        valuation::ObjectRecord object;
        object.MOUNT_KOEFF = number(obj->Obj_Base_DSet.value("MOUNT_KOEFF"));
        object.SEISMICITY_OBJ = obj->Obj_Base_DSet.value("SEISMICITY_OBJ").toInt();
        std::vector<valuation::DevaluationRow> devaluation;
        // The devaluation rows are read through the module's own transaction, ordered by CODE.
        for (const QVariantList& row : fb::selectRows(znt->transaction(), "select CODE, MIN_YEAR, MAX_YEAR, KOEFF from DEVALUATION order by CODE"))
            devaluation.push_back({row[0].toInt(), maybeInt(row[1]), maybeInt(row[2]), maybe(row[3])});
        session = std::make_unique<valuation::ValuationSession>(object, devaluation);
        dataset::Dataset& letters = obj->Obj_Main_DSet;
        // Each group dataset is read right after moveTo(i), so the rows it holds at that moment
        // are taken as letter i's elements.
        for (int i = 0; i < letters.recordCount(); ++i) {
            letters.moveTo(i);
            valuation::LetterRecord l;
            l.OBJ_SUB_CODE = letters.value("OBJ_SUB_CODE").toString().toStdString();
            // These tables of pointer-to-member pairs let one loop copy each named column into its
            // matching field. A null column stays nullopt.
            for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<int> valuation::LetterRecord::*>>{
                     {"PURPOSE_CODE", &valuation::LetterRecord::PURPOSE_CODE}, {"B_TYPE", &valuation::LetterRecord::B_TYPE},
                     {"BUILD_TYPE", &valuation::LetterRecord::BUILD_TYPE}, {"DECORATIONS", &valuation::LetterRecord::DECORATIONS},
                     {"MATERIAL_OBJ", &valuation::LetterRecord::MATERIAL_OBJ}, {"DEVAL_CODE", &valuation::LetterRecord::DEVAL_CODE},
                     {"ANALOG_TYPE", &valuation::LetterRecord::ANALOG_TYPE}, {"ANALOG_CODE", &valuation::LetterRecord::ANALOG_CODE}})
                l.*member = maybeInt(letters.value(name));
            for (auto [name, member] : std::initializer_list<std::pair<const char*, std::optional<double> valuation::LetterRecord::*>>{
                     {"PRICE", &valuation::LetterRecord::PRICE}, {"VOLUME", &valuation::LetterRecord::VOLUME},
                     {"PERIMETER", &valuation::LetterRecord::PERIMETER}, {"AREA_FLOOR_1", &valuation::LetterRecord::AREA_FLOOR_1},
                     {"BASEMENT_HEIGHT", &valuation::LetterRecord::BASEMENT_HEIGHT}})
                l.*member = maybe(letters.value(name));
            // AddLetter returns the index under which the letter's elements are added.
            const int index = session->AddLetter(l);
            for (int g = 0; g < valuation::kElementGroups; ++g) {
                dataset::Dataset& ds = *obj->groups[std::size_t(g)];
                for (int r = 0; r < ds.recordCount(); ++r) {
                    const dataset::RowView row = ds.rowAt(r);
                    valuation::ElementRow e;
                    e.CONSTR_CODE = maybe(row.value("CONSTR_CODE"));
                    e.PERCENTAGE_OLD = maybe(row.value("PERCENTAGE_OLD"));
                    e.KOEFF = maybe(row.value("KOEFF"));
                    e.PERCENTAGE_NEW = maybe(row.value("PERCENTAGE_NEW"));
                    e.PERCENTAGE_ADD = maybe(row.value("PERCENTAGE_ADD"));
                    e.WEAR_PERCENTAGE = maybe(row.value("WEAR_PERCENTAGE"));
                    e.WEAR_PERCENTAGE_RES = maybe(row.value("WEAR_PERCENTAGE_RES"));
                    e.USER_KOEFF = maybe(row.value("USER_KOEFF"));
                    e.PRICE_OLD = maybe(row.value("PRICE_OLD"));
                    e.PRICE_NEW = maybe(row.value("PRICE_NEW"));
                    e.UNITARY_PRICE = maybe(row.value("UNITARY_PRICE"));
                    session->AddElement(index, g, e);
                }
            }
        }
        // The cursor goes back to the first letter, so the first timed change starts from the same
        // current letter as right after opening.
        letters.first();
        // This guards against a load that missed letters, for example when the module's dataset
        // holds fewer rows than were written.
        if (session->LetterCount() != kLetters) throw std::runtime_error("the bench object has the wrong letters");
    }

    // This only puts the base dataset into edit and sets the field, with no post. The module's
    // whole recalculation happens in response to setValue, and that is what the timing measures.
    void typeIndexIntoModule(double index)
    {
        obj->Obj_Base_DSet.edit();
        obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(index);
    }
};

Fixture& fixture()
{
    // The fixture is built once on first use and shared by all iterations and benchmarks.
    static Fixture f;
    return f;
}

// Both sides in every iteration, with the same new index.
void BM_IndexChangeModuleVsRules(benchmark::State& state)
{
    // The fixture is built here, before any timer starts, so its setup is never part of the
    // figures.
    Fixture& f = fixture();
    double moduleNs = 0, rulesNs = 0;
    int turn = 0;
    for (auto _ : state) {
        // The index alternates 1.2, 1.1, 1.2 and so on, starting with 1.2. The fixture starts at
        // 1, so every iteration is a real change.
        const double index = (turn++ % 2) ? 1.1 : 1.2;
        QElapsedTimer t;
        t.start();
        f.typeIndexIntoModule(index);
        moduleNs += double(t.nsecsElapsed());

        t.restart();
        // The rules get the same index the module just received, so both sides do the same work.
        f.session->SetMountKoeff(index);
        rulesNs += double(t.nsecsElapsed());

        // The same figures on both sides, or the comparison means nothing.
        state.PauseTiming();
        // A nullopt on the rules' side becomes -1, which fails the comparison. The doubles are
        // compared for exact equality.
        if (number(f.obj->Obj_Base_DSet.value("INVENT_PRICE_ALL")) != f.session->Object().INVENT_PRICE_ALL.value_or(-1))
            state.SkipWithError("the module and the rules disagree");
        // The cache's change log is emptied so that every iteration starts alike.
        f.obj->Obj_Main_DSet.cancelUpdates();
        f.obj->Obj_Base_DSet.cancelUpdates();
        // Timing resumes only after the comparison and the clearing of the change log, so neither
        // is counted.
        state.ResumeTiming();
    }
    // With Iterations(100), n is 100.
    const double n = double(state.iterations());
    state.counters["letters"] = kLetters;
    state.counters["elements"] = kLetters * kElementsPerLetter;
    // Nanoseconds are turned into milliseconds per iteration. For example, 2.5e9 ns over 100
    // iterations gives 25 ms.
    state.counters["module_ms"] = moduleNs / n / 1e6;
    state.counters["rules_ms"] = rulesNs / n / 1e6;
    // The ratio uses the two totals, because the iteration count cancels out.
    state.counters["ratio"] = moduleNs / rulesNs;
}
// The fixed count gives 50 changes to each index value.
BENCHMARK(BM_IndexChangeModuleVsRules)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

// BENCHMARK_MAIN supplies main(), which parses the benchmark flags and runs the registered
// benchmark.
BENCHMARK_MAIN();
