/*
 * Writes the two objects used in the signing tests into the demo database. The prepared report
 * object gets the figures of kRichLetters, one row per letter. Its object-wide totals are then
 * recomputed from those letters, the owner with code 903 becomes a company, and the object moves
 * to a newly inserted street. The bare object is built from scratch with a single shed letter.
 * enrichReportObject only updates rows, so the prepared object must already be written and visible
 * to the transaction it is given.
 */
#include "reports/testing/SignedObjects.h"

#include "platform/fb/Statement.h"
#include "reports/testing/ReportObject.h"
#include "valuation/testing/DemoLetters.h"

namespace reports::testing {

void enrichReportObject(fb::Transaction& tr)
{
    // Binds only the object id, which the three statements after the loop share.
    const fb::Params id{{QStringLiteral("ID"), kRichObjectId}};
    // Each letter's row is matched by object id and letter code; a letter with no row updates
    // nothing and raises no error.
    for (const RichLetter& l : kRichLetters)
        fb::execute(tr,
                    QStringLiteral("update OBJECTS set PRICE = :P, CALC_PRICE = :C, REBUILD_PRICE = :R, INVENT_PRICE = :I "
                                   "where ID_OBJ = :ID and OBJ_SUB_CODE = :L"),
                    {{QStringLiteral("P"), l.price},
                     {QStringLiteral("C"), l.calcPrice},
                     {QStringLiteral("R"), l.rebuildPrice},
                     {QStringLiteral("I"), l.inventPrice},
                     {QStringLiteral("ID"), kRichObjectId},
                     {QStringLiteral("L"), QString::fromUtf8(l.letter)}});
    // Must follow the loop so the four sums read the new letter prices; the _MAIN totals add up
    // only letters whose B_TYPE is 1, the ALL totals every letter.
    fb::execute(tr,
                QStringLiteral("update OBJ O set "
                               "REBUILD_PRICE_ALL = (select sum(REBUILD_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ), "
                               "INVENT_PRICE_ALL = (select sum(INVENT_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ), "
                               "REBUILD_PRICE_MAIN = (select sum(REBUILD_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ and L.B_TYPE = 1), "
                               "INVENT_PRICE_MAIN = (select sum(INVENT_PRICE) from OBJECTS L where L.ID_OBJ = O.ID_OBJ and L.B_TYPE = 1) "
                               "where ID_OBJ = :ID"),
                id);
    // The third owner is a company with its register code; a long street.
    fb::execute(tr, QStringLiteral("update OWNER set OWNER_NAME = 'ТОВ \"Будівельна компанія Київщина\"', "
                                   "EDRPO_ZKPO = '38211044' where OWNER_TYPE = 2 and OWNER_CODE = 903"));
    // The new street copies its district and city codes from the object's own row, so street 977
    // lies in the object's settlement.
    fb::execute(tr, QStringLiteral("insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) "
                                   "select DISTRICT_CODE, CITY_CODE, 977, 'вул. Героїв Небесної Сотні та Захисників України' "
                                   "from OBJ where ID_OBJ = :ID"),
                id);
    // Depends on the insert just above, which creates street 977.
    fb::execute(tr, QStringLiteral("update OBJ set STREET_CODE = 977, NUMBER = '125-А/3' where ID_OBJ = :ID"), id);
}

void writeBareObject(fb::Transaction& tr)
{
    // Built through the valuation test helpers, not with SQL; only the OBJ_CODE is set afterwards
    // by a direct update.
    valuation::testing::ObjectSpec object;
    object.id = kBareObjectId;
    valuation::testing::LetterSpec shed = valuation::testing::bareLetter(3, 2, QStringLiteral("Б"));
    shed.name = QStringLiteral("Сарай");
    shed.volume = 60.0;
    object.letters = {shed};
    valuation::testing::insertObject(tr, object);
    fb::execute(tr, QStringLiteral("update OBJ set OBJ_CODE = 90421 where ID_OBJ = :ID"), {{QStringLiteral("ID"), kBareObjectId}});
}

} // namespace reports::testing
