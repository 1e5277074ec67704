#include "reports/testing/ReportObject.h"

#include "platform/fb/Statement.h"
#include "valuation/testing/DemoLetters.h"

namespace reports::testing {

using valuation::testing::LetterSpec;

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
    for (const LetterFigures& f : kReportLetters)
        fb::execute(tr,
                    QStringLiteral("update OBJECTS set REBUILD_PRICE = :R, INVENT_PRICE = :I, WEAR_PERCENTAGE = :W, "
                                   "SUM_KOEFF = 1.1, CALC_PRICE = 4565 where ID_OBJ = :ID and OBJ_SUB_CODE = :L"),
                    {{QStringLiteral("R"), f.rebuildPrice},
                     {QStringLiteral("I"), f.inventPrice},
                     {QStringLiteral("W"), f.wear},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("L"), QString::fromUtf8(f.letter)}});

    // The object's totals, as the valuation stores them with the letters.
    fb::execute(tr,
                QStringLiteral("update OBJ O set "
                               "REBUILD_PRICE_ALL = (select sum(REBUILD_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ), "
                               "INVENT_PRICE_ALL = (select sum(INVENT_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ), "
                               "REBUILD_PRICE_MAIN = (select sum(REBUILD_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ and L.B_TYPE = 1), "
                               "INVENT_PRICE_MAIN = (select sum(INVENT_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ and L.B_TYPE = 1) "
                               "where ID_OBJ = :ID"),
                {{QStringLiteral("ID"), id}});
    fb::execute(tr, QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = :N"), {{QStringLiteral("N"), kBureauName}});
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
    fb::execute(tr,
                QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE, B_TYPE, REBUILD_PRICE, "
                               "INVENT_PRICE, WEAR_PERCENTAGE) values (:ID, 'А', 1, 1, 1, :R, :I, 20)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("R"), rebuild}, {QStringLiteral("I"), invent}});
}

} // namespace reports::testing
