/*
 * Writes test objects of valuation into the database within the caller's transaction. All writers
 * except the settlement one first insert the letters with insertObject, then overwrite the object
 * head and each letter's figures, and only then call storeObjectTotals, so the object's totals are
 * sums of the figures just written. The settlement writer instead inserts its OBJ row and single
 * OBJECTS row directly, with the totals already given. Owners are upserted by type and code, and
 * their links in OBJ_OWNER are inserted for the given id.
 */
#include "reports/testing/ReportObject.h"

#include "platform/fb/Statement.h"
#include "valuation/testing/DemoLetters.h"

namespace reports::testing {

using valuation::testing::LetterSpec;

namespace {

// The object's totals, as the valuation stores them with the letters.
void storeObjectTotals(fb::Transaction& tr, double id)
{
    // Each total is a correlated subquery over the object's letters, and the MAIN totals take only
    // letters with B_TYPE = 1. For the report object, REBUILD_PRICE_ALL becomes 254300.40 +
    // 18250.50 + 42100 + 9800 + 3000 = 327450.90. If the object has no letters, SQL sum gives
    // null.
    fb::execute(tr,
                QStringLiteral("update OBJ O set "
                               "REBUILD_PRICE_ALL = (select sum(REBUILD_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ), "
                               "INVENT_PRICE_ALL = (select sum(INVENT_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ), "
                               "REBUILD_PRICE_MAIN = (select sum(REBUILD_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ and L.B_TYPE = 1), "
                               "INVENT_PRICE_MAIN = (select sum(INVENT_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ and L.B_TYPE = 1) "
                               "where ID_OBJ = :ID"),
                {{QStringLiteral("ID"), id}});
}

// A letter's figures as the valuation would have stored them.
struct StoredFigures {
    // The field order matches the positional brace lists used by callers: rebuild, invent, wear,
    // price, calcPrice, sumKoeff.
    double rebuild, invent, wear, price, calcPrice, sumKoeff;
};

// The letter is matched by object id and OBJ_SUB_CODE. A letter that was never inserted matches no
// row, so nothing is written for it.
void storeLetterFigures(fb::Transaction& tr, double id, const QString& letter, const StoredFigures& f)
{
    fb::execute(tr,
                QStringLiteral("update OBJECTS set REBUILD_PRICE = :R, INVENT_PRICE = :I, WEAR_PERCENTAGE = :W, PRICE = :P, "
                               "CALC_PRICE = :C, SUM_KOEFF = :K where ID_OBJ = :ID and OBJ_SUB_CODE = :L"),
                {{QStringLiteral("R"), f.rebuild},
                 {QStringLiteral("I"), f.invent},
                 {QStringLiteral("W"), f.wear},
                 {QStringLiteral("P"), f.price},
                 {QStringLiteral("C"), f.calcPrice},
                 {QStringLiteral("K"), f.sumKoeff},
                 {QStringLiteral("ID"), id},
                 {QStringLiteral("L"), letter}});
}

// Sets fixed calculation and inventory dates and an inventory code built from the object code:
// 4711 gives І-4711.
void setObjectHead(fb::Transaction& tr, double id, int objCode)
{
    fb::execute(tr,
                QStringLiteral("update OBJ set OBJ_CODE = :C, INVENT_CODE = :IC, CALCULATION_DATE = '2026-12-10', "
                               "INVENT_DATE = '2026-12-01' where ID_OBJ = :ID"),
                {{QStringLiteral("C"), objCode}, {QStringLiteral("IC"), QStringLiteral("І-%1").arg(objCode)}, {QStringLiteral("ID"), id}});
    // The update has no where clause, so it changes CUSTOMER_NAME in every VERSION_INFO row.
    fb::execute(tr, QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = :N"), {{QStringLiteral("N"), kBureauName}});
}

} // namespace

// This writer sets its own head, with OBJ_CODE, codes and dates, instead of calling setObjectHead.
// Every letter in kReportLetters gets SUM_KOEFF 1.1 and CALC_PRICE 4565.
void writeReportObject(fb::Transaction& tr, double id, int objCode)
{
    valuation::testing::ObjectSpec object;
    object.id = id;
    object.mountKoeff = 1.25;
    LetterSpec house = valuation::testing::demoHouse(QStringLiteral("А"));
    house.name = QStringLiteral("Житловий будинок");
    house.buildType = 2;
    house.decorations = 2;
    LetterSpec extension = valuation::testing::bareLetter(1, 1, QStringLiteral("а1"));
    extension.name = QStringLiteral("Прибудова");
    extension.analogType = 1;
    extension.analogCode = 2;
    extension.analogSubCode = 3;
    LetterSpec shed = valuation::testing::demoShed(QStringLiteral("Б"));
    shed.name = QStringLiteral("Сарай");
    LetterSpec barn = valuation::testing::demoShed(QStringLiteral("Г"));
    barn.name = QStringLiteral("Літня кухня");
    barn.elementsFrom.reset();
    LetterSpec fence = valuation::testing::unitPricedStructure(2, QStringLiteral("В"));
    fence.name = QStringLiteral("Огорожа");
    object.letters = {house, extension, shed, barn, fence};
    valuation::testing::insertObject(tr, object);

    fb::execute(tr,
                QStringLiteral("update OBJ set OBJ_CODE = :C, INVENT_CODE = 'І-17/2', JUST_CODE = 'П-5', "
                               "CALCULATION_DATE = '2011-05-20', INVENT_DATE = '2011-05-18' where ID_OBJ = :ID"),
                {{QStringLiteral("C"), objCode}, {QStringLiteral("ID"), id}});
    // Overwrites what insertObject stored, so the reports show the amounts of kReportLetters; a
    // letter named there but not inserted is skipped by the where clause.
    for (const LetterFigures& f : kReportLetters)
        fb::execute(tr,
                    QStringLiteral("update OBJECTS set REBUILD_PRICE = :R, INVENT_PRICE = :I, WEAR_PERCENTAGE = :W, "
                                   "SUM_KOEFF = 1.1, CALC_PRICE = 4565 where ID_OBJ = :ID and OBJ_SUB_CODE = :L"),
                    {{QStringLiteral("R"), f.rebuildPrice},
                     {QStringLiteral("I"), f.inventPrice},
                     {QStringLiteral("W"), f.wear},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("L"), QString::fromUtf8(f.letter)}});

    // This must run after the letter updates; run earlier, it would sum the figures insertObject
    // left.
    storeObjectTotals(tr, id);
    fb::execute(tr, QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = :N"), {{QStringLiteral("N"), kBureauName}});
    // Owners are upserted on (OWNER_TYPE, OWNER_CODE), so a second call updates these rows instead
    // of adding new ones.
    fb::execute(tr, QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, OWNER_YEAR, OWNER_IIN) "
                                   "values (1, 901, 'Петренко Іван Михайлович', '1960-03-14', '1234567890') matching (OWNER_TYPE, OWNER_CODE)"));
    fb::execute(tr, QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, OWNER_IIN) "
                                   "values (1, 902, 'Петренко Марія Іванівна', '2234567891') matching (OWNER_TYPE, OWNER_CODE)"));
    fb::execute(tr, QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) "
                                   "values (2, 903, '') matching (OWNER_TYPE, OWNER_CODE)"));
    for (const auto& [type, code, share] : {std::tuple{1, 901, 1.2}, std::tuple{1, 902, 1.2}, std::tuple{2, 903, 1.0}})
        fb::execute(tr, QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (:ID, :T, :C, :S)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("T"), type}, {QStringLiteral("C"), code}, {QStringLiteral("S"), share}});

    // Six candidates for А (in place of what the analog copy left); the one
    // with no deviation first.
    fb::execute(tr, QStringLiteral("delete from ANALOGS_ADDS where ID_OBJ = :ID"), {{QStringLiteral("ID"), id}});
    // The code counter runs 1 to 6 alongside the deltas. This gives ANALOG_CODE 11 to 16,
    // ANALOG_SUB_CODE alternating 1, 0, 1, 0, 1, 0, and VOLUME 251 to 256. For example, delta 0.0
    // is code 2: analog 12, sub code 0, volume 252.
    const double deltas[] = {4.5, 0.0, 12.25, 1.5, 30.0, 7.75};
    int code = 1;
    for (double delta : deltas) {
        fb::execute(tr,
                    QStringLiteral("insert into ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, "
                                   "VOLUME, DELTA) values (:ID, 'А', 1, :C, :S, :V, :D)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("C"), 10 + code},
                     {QStringLiteral("S"), code % 2},
                     {QStringLiteral("V"), 250.0 + code},
                     {QStringLiteral("D"), delta}});
        ++code;
    }
}

// The given figures are written both as the MAIN and the ALL totals, so they equal the single
// letter's without storeObjectTotals. OBJ_CODE is the id truncated to int, and NUMBER is id mod
// 200 plus 1: id 250 gives code 250, number "51" and inventory code І-250.
void writeSettlementObject(fb::Transaction& tr, double id, int city, double rebuild, double invent,
                           const QString& calculationDate)
{
    fb::execute(tr,
                QStringLiteral("insert into OBJ (ID_OBJ, OBJ_CODE, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, "
                               "SEISMICITY_OBJ, MOUNT_KOEFF, USAGE_FLAG, EXECUTER_CODE, CALCULATION_DATE, INVENT_CODE, "
                               "REBUILD_PRICE_MAIN, INVENT_PRICE_MAIN, REBUILD_PRICE_ALL, INVENT_PRICE_ALL) "
                               "values (:ID, :C, 1, 1, :CITY, 1, :N, 1, 1, 0, 1, :D, :IC, :R, :I, :R, :I)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("C"), static_cast<int>(id)},
                 {QStringLiteral("CITY"), city},
                 {QStringLiteral("N"), QString::number(static_cast<int>(id) % 200 + 1)},
                 {QStringLiteral("D"), calculationDate},
                 {QStringLiteral("IC"), QStringLiteral("І-%1").arg(static_cast<int>(id))},
                 {QStringLiteral("R"), rebuild},
                 {QStringLiteral("I"), invent}});
    // The single letter has B_TYPE 1, so it matches what a MAIN total would count, and its wear is
    // fixed at 20.
    fb::execute(tr,
                QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE, B_TYPE, REBUILD_PRICE, "
                               "INVENT_PRICE, WEAR_PERCENTAGE) values (:ID, 'А', 1, 1, 1, :R, :I, 20)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("R"), rebuild}, {QStringLiteral("I"), invent}});
}

// Unlike the plain report object, the head here comes from setObjectHead, and the extension is
// built as a demo house, with its own building year.
void writeRichReportObject(fb::Transaction& tr, double id, int objCode)
{
    valuation::testing::ObjectSpec object;
    object.id = id;
    object.mountKoeff = 1.25;
    LetterSpec house = valuation::testing::demoHouse(QStringLiteral("А"));
    house.name = QStringLiteral("Житловий будинок");
    house.dateOfBuilding = 1961;
    LetterSpec extension = valuation::testing::demoHouse(QStringLiteral("а1"));
    extension.name = QStringLiteral("Прибудова житлова");
    extension.dateOfBuilding = 1985;
    LetterSpec shed = valuation::testing::demoShed(QStringLiteral("Б"));
    shed.name = QStringLiteral("Сарай");
    LetterSpec toilet = valuation::testing::demoShed(QStringLiteral("Д"));
    toilet.name = QStringLiteral("Вбиральня");
    toilet.elementsFrom.reset();
    LetterSpec fence = valuation::testing::unitPricedStructure(48, QStringLiteral("В"));
    fence.name = QStringLiteral("Огорожа");
    object.letters = {house, extension, shed, toilet, fence};
    valuation::testing::insertObject(tr, object);
    setObjectHead(tr, id, objCode);

    // A street whose name needs two lines, and a house number with a letter.
    fb::execute(tr, QStringLiteral("update or insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (1, 1, 900, "
                                   "'вул. Героїв Небесної Сотні та учасників антитерористичної операції') "
                                   "matching (DISTRICT_CODE, CITY_CODE, CODE)"));
    // Street 900 is upserted on its district, city and code, so repeated calls keep one street
    // row; the object is then pointed at it.
    fb::execute(tr, QStringLiteral("update OBJ set STREET_CODE = 900, NUMBER = '112-А' where ID_OBJ = :ID"),
                {{QStringLiteral("ID"), id}});
    // With these figures, REBUILD_PRICE_ALL becomes 12345678.90 + 1234567.89 + 742100 + 39800 +
    // 72000 = 14434146.79, and INVENT_PRICE_ALL becomes 11547317.52.
    const std::tuple<const char*, StoredFigures> figures[] = {
        {"А", {12345678.90, 9876543.21, 20, 4150, 45725.60, 1.1}},
        {"а1", {1234567.89, 987654.31, 20, 4150, 45725.60, 1.1}},
        {"Б", {742100.00, 593680.00, 20, 2380, 12368.50, 1.0}},
        {"Д", {39800.00, 31840.00, 20, 2380, 13266.67, 1.0}},
        {"В", {72000.00, 57600.00, 20, 1500, 1500, 1.0}},
    };
    for (const auto& [letter, f] : figures)
        storeLetterFigures(tr, id, QString::fromUtf8(letter), f);
    storeObjectTotals(tr, id);

    fb::execute(tr, QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, OWNER_YEAR, OWNER_IIN) "
                                   "values (1, 911, 'Костенко-Самійленко Олександра Володимирівна', '1961-04-17', '2233445566') "
                                   "matching (OWNER_TYPE, OWNER_CODE)"));
    fb::execute(tr, QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, OWNER_YEAR, OWNER_IIN) "
                                   "values (1, 912, 'Костенко Михайло Іванович', '1958-11-02', '2133445577') "
                                   "matching (OWNER_TYPE, OWNER_CODE)"));
    fb::execute(tr, QStringLiteral("update or insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, EDRPO_ZKPO) "
                                   "values (2, 913, 'ТОВ \"Агрофірма \"Броварська нива\"', '34567890') "
                                   "matching (OWNER_TYPE, OWNER_CODE)"));
    for (const auto& [type, code, share] : {std::tuple{1, 911, 1.4}, std::tuple{1, 912, 1.4}, std::tuple{2, 913, 1.2}})
        fb::execute(tr, QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (:ID, :T, :C, :S)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("T"), type}, {QStringLiteral("C"), code}, {QStringLiteral("S"), share}});
}

// The single letter gets volume 180, and its calcPrice 472.22 is 85000 / 180 rounded to cents.
// Deleting ANALOGS_ADDS for the id leaves no potential analogs.
void writeBareReportObject(fb::Transaction& tr, double id, int objCode)
{
    valuation::testing::ObjectSpec object;
    object.id = id;
    LetterSpec house = valuation::testing::bareLetter(1, 1, QStringLiteral("А"));
    house.volume = 180.0;
    object.letters = {house};
    valuation::testing::insertObject(tr, object);
    setObjectHead(tr, id, objCode);
    storeLetterFigures(tr, id, QStringLiteral("А"), {85000.00, 68000.00, 20, 0, 472.22, 1.0});
    storeObjectTotals(tr, id);
    fb::execute(tr, QStringLiteral("delete from ANALOGS_ADDS where ID_OBJ = :ID"), {{QStringLiteral("ID"), id}});
}

// Every letter stores kLargestAmount / 3 as both rebuild and inventory price, with wear 100, unit
// prices of kLargestUnitPrice and coefficient 9.9999. storeObjectTotals then sums the three thirds
// in the database.
void writeLargestFiguresObject(fb::Transaction& tr, double id, int objCode)
{
    valuation::testing::ObjectSpec object;
    object.id = id;
    LetterSpec house = valuation::testing::demoHouse(QStringLiteral("А"));
    house.name = QStringLiteral("Житловий будинок");
    house.volume = 99999.99;
    house.dateOfBuilding = 2026;
    LetterSpec shed = valuation::testing::demoShed(QStringLiteral("Б"));
    shed.name = QStringLiteral("Сарай");
    shed.volume = 99999.99;
    LetterSpec fence = valuation::testing::unitPricedStructure(99999.99, QStringLiteral("В"));
    fence.name = QStringLiteral("Огорожа");
    object.letters = {house, shed, fence};
    valuation::testing::insertObject(tr, object);
    setObjectHead(tr, id, objCode);
    // Every letter at the largest figures, so that each total reaches 999 999 999,99.
    for (const char* letter : {"А", "Б", "В"})
        storeLetterFigures(tr, id, QString::fromUtf8(letter),
                           {kLargestAmount / 3, kLargestAmount / 3, 100, kLargestUnitPrice, kLargestUnitPrice, 9.9999});
    storeObjectTotals(tr, id);
}

} // namespace reports::testing
