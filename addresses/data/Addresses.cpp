// The four address directories: regions, districts, settlements of a
// district and streets of a settlement.

#include "addresses/data/DataModuleAddress.h"

#include "addresses/data/DirectoryConventions.h"
#include "addresses/data/DirectorySearch.h"
#include "db/connection/DataZnt.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

namespace addresses {
namespace {

const QString kAddressInUse = QStringLiteral("Неможливо видалити, існують інші об'єкти з цією адресою");

// The largest code among the visible rows (the current district's
// settlements, say) plus one; 1 when there are none.
int nextCodeInView(const dataset::Dataset& ds, const QString& field)
{
    // Starts at 0 so an empty view yields 1. For example, visible codes 3, 7 and 5 give 8. Only
    // the rows the dataset currently exposes count, so a master link or a search filter narrows
    // the range that is scanned.
    qint64 largest = 0;
    for (int i = 0; i < ds.recordCount(); ++i)
        largest = std::max(largest, ds.rowAt(i).asInt(field));
    return static_cast<int>(largest) + 1;
}

void labelAddressFields(dataset::Dataset& ds, const QString& codeField)
{
    // Shared by all four directories: the code field is required and NAME is limited to 255
    // characters.
    ds.declareField(codeField).setLabel(QStringLiteral("Код")).setRequired(true);
    ds.declareField(QStringLiteral("NAME")).setLabel(QStringLiteral("Назва")).setSize(255);
}

} // namespace

void Tdata_module_address_obj_form::setUpAddresses()
{
    // Regions are read from and written straight to REGIONS, keyed by CODE. No alias is needed, so
    // no explicit update statements are given.
    Users_Regions_DSet.setCommand(QStringLiteral("select * from REGIONS"));
    Users_Regions_DSet.setUpdateTable(QStringLiteral("REGIONS"));
    Users_Regions_DSet.setKeyFields(QStringLiteral("CODE"));
    labelAddressFields(Users_Regions_DSet, QStringLiteral("CODE"));
    Users_Regions_DSet.defineOrder(QStringLiteral("Regions_IDX1"), dataset::orderBy(QStringLiteral("CODE")));

    // Aliased columns are written back under their table names.
    Users_Districts_DSet.setCommand(QStringLiteral("SELECT CODE AS DISTRICT_CODE, NAME FROM DISTRICTS"));
    // The select renames CODE, so explicit insert, modify and delete statements map the alias
    // back. Modify and delete find the row by the OLD_ value, which lets the code itself be
    // changed.
    Users_Districts_DSet.setKeyFields(QStringLiteral("DISTRICT_CODE"));
    Users_Districts_DSet.setUpdateSql(dataset::UpdateKind::Insert,
        QStringLiteral("insert into DISTRICTS (CODE, NAME) values (:DISTRICT_CODE, :NAME)"));
    Users_Districts_DSet.setUpdateSql(dataset::UpdateKind::Modify,
        QStringLiteral("update DISTRICTS set CODE = :DISTRICT_CODE, NAME = :NAME where CODE = :OLD_DISTRICT_CODE"));
    Users_Districts_DSet.setUpdateSql(dataset::UpdateKind::Delete,
        QStringLiteral("delete from DISTRICTS where CODE = :OLD_DISTRICT_CODE"));
    labelAddressFields(Users_Districts_DSet, QStringLiteral("DISTRICT_CODE"));
    Users_Districts_DSet.defineOrder(QStringLiteral("Districts_IDX1"), dataset::orderBy(QStringLiteral("DISTRICT_CODE")));

    Users_City_DSet.setCommand(QStringLiteral("select DISTRICT_CODE,  CODE AS CITY_CODE, NAME from CITIES"));
    // Settlement codes are unique only within a district, so the key pairs DISTRICT_CODE with
    // CITY_CODE.
    Users_City_DSet.setKeyFields(QStringLiteral("DISTRICT_CODE;CITY_CODE"));
    Users_City_DSet.setUpdateSql(dataset::UpdateKind::Insert,
        QStringLiteral("insert into CITIES (DISTRICT_CODE, CODE, NAME) values (:DISTRICT_CODE, :CITY_CODE, :NAME)"));
    Users_City_DSet.setUpdateSql(dataset::UpdateKind::Modify,
        QStringLiteral("update CITIES set DISTRICT_CODE = :DISTRICT_CODE, CODE = :CITY_CODE, NAME = :NAME "
                       "where DISTRICT_CODE = :OLD_DISTRICT_CODE and CODE = :OLD_CITY_CODE"));
    Users_City_DSet.setUpdateSql(dataset::UpdateKind::Delete,
        QStringLiteral("delete from CITIES where DISTRICT_CODE = :OLD_DISTRICT_CODE and CODE = :OLD_CITY_CODE"));
    labelAddressFields(Users_City_DSet, QStringLiteral("CITY_CODE"));
    Users_City_DSet.declareField(QStringLiteral("DISTRICT_CODE")).setLabel(QStringLiteral("Код района"));
    Users_City_DSet.defineOrder(QStringLiteral("City_IDX1"), dataset::orderBy(QStringLiteral("DISTRICT_CODE;CITY_CODE")));
    // The settlements shown follow the current district row, matching its DISTRICT_CODE.
    Users_City_DSet.setMaster(&Users_Districts_DSet, QStringLiteral("DISTRICT_CODE"), QStringLiteral("DISTRICT_CODE"));

    Users_Streets_DSet.setCommand(QStringLiteral("select DISTRICT_CODE, CITY_CODE, CODE AS STREET_CODE, NAME from STREETS"));
    Users_Streets_DSet.setKeyFields(QStringLiteral("DISTRICT_CODE;CITY_CODE;STREET_CODE"));
    Users_Streets_DSet.setUpdateSql(dataset::UpdateKind::Insert,
        QStringLiteral("insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) "
                       "values (:DISTRICT_CODE, :CITY_CODE, :STREET_CODE, :NAME)"));
    Users_Streets_DSet.setUpdateSql(dataset::UpdateKind::Modify,
        QStringLiteral("update STREETS set DISTRICT_CODE = :DISTRICT_CODE, CITY_CODE = :CITY_CODE, CODE = :STREET_CODE, "
                       "NAME = :NAME where DISTRICT_CODE = :OLD_DISTRICT_CODE and CITY_CODE = :OLD_CITY_CODE "
                       "and CODE = :OLD_STREET_CODE"));
    Users_Streets_DSet.setUpdateSql(dataset::UpdateKind::Delete,
        QStringLiteral("delete from STREETS where DISTRICT_CODE = :OLD_DISTRICT_CODE and CITY_CODE = :OLD_CITY_CODE "
                       "and CODE = :OLD_STREET_CODE"));
    labelAddressFields(Users_Streets_DSet, QStringLiteral("STREET_CODE"));
    Users_Streets_DSet.defineOrder(QStringLiteral("Streets_IDX1_Code"),
                                   dataset::orderBy(QStringLiteral("DISTRICT_CODE;CITY_CODE;STREET_CODE")));
    // A second order sorts by name within each settlement; OpenAddresses starts the streets in
    // code order.
    Users_Streets_DSet.defineOrder(QStringLiteral("Streets_IDX1_Name"),
                                   dataset::orderBy(QStringLiteral("DISTRICT_CODE;CITY_CODE;NAME")));
    // Streets follow the current settlement through both key parts, so district, settlement and
    // street move together as a chain.
    Users_Streets_DSet.setMaster(&Users_City_DSet, QStringLiteral("DISTRICT_CODE;CITY_CODE"),
                                 QStringLiteral("DISTRICT_CODE;CITY_CODE"));

    // New codes: regions take the last delivered code plus one; the others
    // the largest code within their district or settlement plus one. The
    // lists keep the user's row number when they are re-read.
    attachDirectoryConventions(Users_Regions_DSet, znt_);
    ConventionOptions own;
    // Clearing codeField stops the conventions from assigning codes for the three lower levels.
    // The OnNewRecord handlers below supply the code from the visible rows instead.
    own.codeField.clear();
    own.keepRowNumber = true;
    attachDirectoryConventions(Users_Districts_DSet, znt_, own);
    attachDirectoryConventions(Users_City_DSet, znt_, own);
    attachDirectoryConventions(Users_Streets_DSet, znt_, own);
    // Districts have no master, so every loaded district counts. For example, codes 1, 2 and 5
    // give 6.
    Users_Districts_DSet.on(dataset::Event::OnNewRecord, [](dataset::Dataset& ds) {
        ds.field(QStringLiteral("DISTRICT_CODE")).setValue(nextCodeInView(ds, QStringLiteral("DISTRICT_CODE")));
    });
    // With the master link active, only the current district's settlements count. For example, if
    // district 4 has settlements 1 and 3, the new one gets 4.
    Users_City_DSet.on(dataset::Event::OnNewRecord, [](dataset::Dataset& ds) {
        ds.field(QStringLiteral("CITY_CODE")).setValue(nextCodeInView(ds, QStringLiteral("CITY_CODE")));
    });
    Users_Streets_DSet.on(dataset::Event::OnNewRecord, [](dataset::Dataset& ds) {
        ds.field(QStringLiteral("STREET_CODE")).setValue(nextCodeInView(ds, QStringLiteral("STREET_CODE")));
    });
    // The code of a new settlement or street counts every row of its district
    // or settlement: a search filter goes first.
    for (dataset::Dataset* ds : {&Users_City_DSet, &Users_Streets_DSet}) {
        // A filter would hide rows from nextCodeInView and could yield a code that already exists
        // in the settlement or district. Removing the filter first, and signalling searchRemoved,
        // lets the search boxes be cleared to match.
        ds->on(dataset::Event::BeforeInsert, [this](dataset::Dataset& d) {
            if (removeSearchFilter(d))
                emit searchRemoved(&d);
        });
    }

    // A pending edit of a higher level is posted before a lower one changes.
    auto postHigherLevels = [this](dataset::Dataset& ds) {
        // The list runs from the top level down, and reaching the dataset being changed stops the
        // loop, so only the levels above it are posted. For example, editing a street posts any
        // pending region, district or settlement edit.
        for (dataset::Dataset* level : {&Users_Regions_DSet, &Users_Districts_DSet, &Users_City_DSet}) {
            if (level == &ds)
                break;
            if (level->isEditing())
                level->post();
        }
    };
    for (dataset::Dataset* ds : {&Users_Districts_DSet, &Users_City_DSet, &Users_Streets_DSet}) {
        // Both inserting and editing trigger the post; regions are not hooked because no level
        // lies above them.
        ds->on(dataset::Event::BeforeInsert, postHigherLevels);
        ds->on(dataset::Event::BeforeEdit, postHigherLevels);
    }

    // Deleting an entry that an object uses is refused.
    struct Level {
        dataset::Dataset* ds;
        int level;
    };
    // The level number tells TEST_DEL_ADRESS how deep the entry lies. A region passes only its own
    // code. Districts, settlements and streets pass their own code together with the district and
    // settlement codes above them. Every code that is not used is sent as -1.
    for (const Level& l : {Level{&Users_Regions_DSet, 1}, Level{&Users_Districts_DSet, 2}, Level{&Users_City_DSet, 3},
                           Level{&Users_Streets_DSet, 4}}) {
        const int level = l.level;
        l.ds->on(dataset::Event::BeforeDelete, [this, level](dataset::Dataset& ds) {
            // The question comes before the usage lookup. Declining it throws Abort, which cancels
            // the delete without querying.
            if (widgets::messages().confirm(kDirectoryCaption, kDeleteQuestion) != widgets::Answer::Yes)
                throw dataset::Abort();
            // Gives -1 for a field this level's dataset does not have.
            auto code = [&](const char* field) {
                return ds.findField(QString::fromLatin1(field)) ? ds.value(QString::fromLatin1(field)).toInt() : -1;
            };
            const QVariant used = fb::selectValue(znt_.transaction(),
                QStringLiteral("select OBJECT_EXIST from TEST_DEL_ADRESS(:P_OBJ_CODE, :REGION_CODE, :DISTRICT_CODE, "
                               ":CITY_CODE, :STREET_CODE, :LEVEL_ADRESS)"),
                {{QStringLiteral("P_OBJ_CODE"), -1.0},
                 {QStringLiteral("REGION_CODE"), level == 1 ? code("CODE") : -1},
                 {QStringLiteral("DISTRICT_CODE"), level >= 2 ? code("DISTRICT_CODE") : -1},
                 {QStringLiteral("CITY_CODE"), level >= 3 ? code("CITY_CODE") : -1},
                 {QStringLiteral("STREET_CODE"), level >= 4 ? code("STREET_CODE") : -1},
                 {QStringLiteral("LEVEL_ADRESS"), level}});
            // Only an OBJECT_EXIST of 1 refuses the delete. Any other value, a null result
            // included since it converts to 0, lets the delete go ahead.
            if (used.toInt() == 1) {
                widgets::messages().warning(kDirectoryCaption, kAddressInUse);
                throw dataset::Abort();
            }
        });
    }
}

bool Tdata_module_address_obj_form::OpenAddresses()
{
    // Each opened directory moves the progress bar of "Відкрити БД".
    const auto opened = [this] { znt_.datasetOpened(); };
    // Any exception stops the sequence, is reported through znt_ and returns false. Directories
    // opened before the failure stay open.
    try {
        Users_Regions_DSet.open();
        Users_Regions_DSet.setOrderName(QStringLiteral("Regions_IDX1"));
        opened();
        Users_Districts_DSet.open();
        Users_Districts_DSet.setOrderName(QStringLiteral("Districts_IDX1"));
        opened();
        // Settlements, streets and the two lookups are opened only when closed, while the other
        // directories are opened unconditionally. Every directory still gets its order set again.
        if (!Users_City_DSet.isOpen()) Users_City_DSet.open();
        Users_City_DSet.setOrderName(QStringLiteral("City_IDX1"));
        opened();
        if (!Users_Streets_DSet.isOpen()) Users_Streets_DSet.open();
        Users_Streets_DSet.setOrderName(QStringLiteral("Streets_IDX1_Code"));
        opened();
        // Checking persons and building names are sorted directly by CODE and NAME rather than by
        // a named order.
        Users_Supervisers_DSet.open();
        Users_Supervisers_DSet.setOrder(dataset::orderBy(QStringLiteral("CODE;NAME")));
        opened();
        if (!Users_Types_DSet.isOpen()) Users_Types_DSet.open();
        opened();
        if (!Users_TypeBuilding_DSet.isOpen()) Users_TypeBuilding_DSet.open();
        opened();
        Users_Names_DSet.open();
        Users_Names_DSet.setOrder(dataset::orderBy(QStringLiteral("CODE;NAME")));
        opened();
        return true;
    } catch (const std::exception& e) {
        znt_.reportReadFailure(e, kOpenError);
        return false;
    }
}

void Tdata_module_address_obj_form::CloseAddresses()
{
    try {
        // Datasets are closed from streets upward, so each detail closes before its master. A
        // pending edit is cancelled, not posted. The first exception stops the loop, leaving the
        // remaining datasets open, and shows a single stop message.
        for (dataset::Dataset* ds : {&Users_Streets_DSet, &Users_City_DSet, &Users_Districts_DSet, &Users_Regions_DSet,
                                     &Users_Executors_DSet, &Users_Supervisers_DSet, &Users_Names_DSet,
                                     &Users_Types_DSet, &Users_TypeBuilding_DSet}) {
            if (ds->isEditing())
                ds->cancel();
            ds->clearOrder();
            ds->close();
        }
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, kDbError);
    }
}

} // namespace addresses
