/*
 * Writes demo objects straight into the test database and drives the data modules over it for
 * gtest fixtures. insertObject writes one OBJ row and then each of its letters. When a letter
 * names an analog, copyAnalog fills the letter's elements from it; insertElement writes element
 * rows without any analog. ObjectFixture points TX_SETTINGS_DIR at a temporary folder in SetUp.
 * prepare() commits the data before connecting the modules. TearDown releases the modules and then
 * checks that no scripted message failed or was left unanswered.
 */
#include "valuation/testing/ObjectFixture.h"

namespace valuation::testing {

void insertObject(fb::Transaction& tr, const ObjectSpec& object)
{
    // Region, district, city, street, house number, usage flag and register code are fixed here.
    // Only the id, seismicity, mountain coefficient and executor come from the spec.
    fb::execute(tr,
                QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, "
                               "SEISMICITY_OBJ, MOUNT_KOEFF, USAGE_FLAG, EXECUTER_CODE, REESTR_CODE) "
                               "values (:ID, 1, 1, 1, 1, '12', :S, :M, 0, :E, 'Р-1')"),
                {{QStringLiteral("ID"), object.id},
                 {QStringLiteral("S"), object.seismicity},
                 {QStringLiteral("M"), object.mountKoeff},
                 {QStringLiteral("E"), object.executor}});
    for (const LetterSpec& letter : object.letters) {
        insertLetter(tr, object.id, letter);
        // COPY_ANALOG runs only after its letter's row has been written. In elementsFrom, first is
        // the analog type and second is its code.
        if (letter.elementsFrom)
            copyAnalog(tr, object.id, letter.letter, letter.elementsFrom->first, letter.elementsFrom->second, letter.sector,
                       letter.copyWear);
    }
}

void insertLetter(fb::Transaction& tr, double id, const LetterSpec& l)
{
    // Turns an unset optional into a NULL QVariant, so a letter without an analog gets NULL analog
    // columns rather than 0.
    auto opt = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
    fb::execute(tr,
                QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE, B_TYPE, BUILD_TYPE, "
                               "DECORATIONS, MATERIAL_OBJ, BASEMENT_HEIGHT, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, PRICE, "
                               "VOLUME, PERIMETER, AREA_FLOOR_1, WEAR_PERCENTAGE, FLOORS_FACT, DATE_OF_BUILDING, DEVAL_CODE, "
                               "ANALOG_FOR_7) "
                               "values (:ID, :L, 1, :P, :B, :BT, :D, :MA, :BH, :AT, :AC, :AS, :PR, :V, :PE, :S, :W, :FF, "
                               ":Y, :DC, :A7)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("L"), l.letter},
                 {QStringLiteral("P"), l.purpose},
                 {QStringLiteral("B"), l.bType},
                 {QStringLiteral("BT"), l.buildType},
                 {QStringLiteral("D"), l.decorations},
                 {QStringLiteral("MA"), l.material},
                 {QStringLiteral("BH"), l.basementHeight},
                 {QStringLiteral("AT"), opt(l.analogType)},
                 {QStringLiteral("AC"), opt(l.analogCode)},
                 {QStringLiteral("AS"), opt(l.analogSubCode)},
                 {QStringLiteral("PR"), l.price},
                 {QStringLiteral("V"), l.volume},
                 {QStringLiteral("PE"), l.perimeter},
                 {QStringLiteral("S"), l.areaFloor1},
                 {QStringLiteral("W"), l.wear},
                 {QStringLiteral("FF"), l.floorsFact},
                 {QStringLiteral("Y"), l.dateOfBuilding},
                 {QStringLiteral("DC"), l.devalCode},
                 {QStringLiteral("A7"), l.analogForSeven}});
    // The name goes to a separate table, and only when it is non-empty; an empty name writes no
    // row there.
    if (!l.name.isEmpty())
        fb::execute(tr, QStringLiteral("insert into OBJECTS_TECH_NOT (ID_OBJ, OBJ_SUB_CODE, NAME_OBJECT) values (:ID, :L, :N)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("L"), l.letter}, {QStringLiteral("N"), l.name}});
}

void copyAnalog(fb::Transaction& tr, double id, const QString& letter, int type, int code, int sector, double wear)
{
    QVariantMap params{{QStringLiteral("TYPE_ANALOG"), type},
                       {QStringLiteral("CODE_ANALOG"), code},
                       {QStringLiteral("OBJ_SUB_CODE_WORK"), letter},
                       {QStringLiteral("OBJ_CODE_WORK"), id},
                       {QStringLiteral("NUMBER_SECTOR"), sector},
                       {QStringLiteral("WEAR_PERC"), wear}};
    QStringList names{QStringLiteral(":TYPE_ANALOG"), QStringLiteral(":CODE_ANALOG"), QStringLiteral(":OBJ_SUB_CODE_WORK"),
                      QStringLiteral(":OBJ_CODE_WORK"), QStringLiteral(":NUMBER_SECTOR"), QStringLiteral(":WEAR_PERC")};
    // Adds A_C_2..5, A_S_C_2..5, VOL_2..5 and DEL_2..5, in that order, each set to 0. The names
    // list keeps this order, so the call passes :A_C_2 right after :WEAR_PERC.
    for (const char* prefix : {"A_C_", "A_S_C_", "VOL_", "DEL_"}) {
        for (int k = 2; k <= 5; ++k) {
            const QString name = QString::fromLatin1(prefix) + QString::number(k);
            params.insert(name, 0);
            names << QLatin1Char(':') + name;
        }
    }
    // The call text is built from the collected names, giving 6 + 16 = 22 placeholders from
    // :TYPE_ANALOG to :DEL_5.
    fb::execute(tr, QStringLiteral("execute procedure COPY_ANALOG(%1)").arg(names.join(QStringLiteral(", "))), fb::Params(params));
}

void insertElement(fb::Transaction& tr, double id, const QString& letter, double constrCode, double percentageOld,
                   double price, double wear)
{
    // PRICE_OLD, PRICE_NEW and UNITARY_PRICE all take the price, and the three percentage columns
    // take percentageOld. WEAR_PERCENTAGE_RES is percentageOld × wear / 100, so 20 and 30 give 6.
    fb::execute(tr,
                QStringLiteral("insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, WEAR_PERCENTAGE, PRICE_OLD, "
                               "PRICE_NEW, KOEFF, USER_KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW, PERCENTAGE_ADD, "
                               "WEAR_PERCENTAGE_RES, UNITARY_PRICE) "
                               "values (:ID, :L, :C, :W, :P, :P, 1, 1, :PO, :PO, :PO, :RES, :P)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("L"), letter},
                 {QStringLiteral("C"), constrCode},
                 {QStringLiteral("W"), wear},
                 {QStringLiteral("P"), price},
                 {QStringLiteral("PO"), percentageOld},
                 {QStringLiteral("RES"), percentageOld * wear / 100}});
}

void ObjectFixture::SetUp()
{
    // Set in SetUp, so it is in place before prepare() builds any module.
    qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
}

void ObjectFixture::TearDown()
{
    // Each module is released before the ones it was built over: obj was given znt and ndi, and
    // ndi was given znt.
    obj.reset();
    ndi.reset();
    znt.reset();
    qunsetenv("TX_SETTINGS_DIR");
    // Failures are joined one per line into the text of the failed expectation.
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

void ObjectFixture::prepare(const std::vector<ObjectSpec>& objects, const std::function<void(fb::Transaction&)>& extra)
{
    {
        fb::Attachment att = db.attach();
        fb::ScopedTransaction tr(att);
        for (const ObjectSpec& object : objects) insertObject(tr, object);
        if (extra) extra(tr);
        tr.commit();
    }
    znt = std::make_unique<db::Tdata_znt_form>();
    znt->settings().PathToBase = db.path();
    // On a failed connect ASSERT_TRUE returns from prepare() at once, leaving ndi and obj empty.
    ASSERT_TRUE(znt->Connect());
    // ObjectSpec's executor defaults to 1, so by default the signed-in executor differs from the
    // one written on the object.
    znt->CurrentExecutorCode = 2;
    ndi = std::make_unique<reference::Tdata_ndi_form>(*znt);
    ndi->PrepareTables();
    obj = std::make_unique<Tdata_obj_form>(*znt, settings);
    obj->setReferenceModule(ndi.get());
}

bool ObjectFixture::open(double id)
{
    obj->LastActiveViewObject = id;
    return obj->OpenObjectForEdit();
}

bool ObjectFixture::locateLetter(const QString& letter)
{
    // Moves the letters dataset to the row whose OBJ_SUB_CODE equals the letter and answers what
    // locate answers.
    return obj->Obj_Main_DSet.locate(QStringLiteral("OBJ_SUB_CODE"), letter);
}

QVariant ObjectFixture::dbValue(const QString& sql, const fb::Params& params)
{
    // Needs prepare() to have connected first, since znt is empty before then.
    return fb::selectValue(znt->transaction(), sql, params);
}

} // namespace valuation::testing
