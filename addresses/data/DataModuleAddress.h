#pragma once
// The address data module: the bureau's own directories — regions,
// districts, settlements and streets, the executors (and their sign-in), the
// checking persons and the building names. Each is a cached dataset on the
// program's shared transaction, edited by the directory conventions.

#include "db/modules/Modules.h"
#include "platform/dataset/Dataset.h"

#include <QObject>
#include <functional>

namespace db { class Tdata_znt_form; }
namespace sys { struct DefaultSettings; }

namespace addresses {

// The codes of the first row of each address directory and the text "новий".
struct FirstAddressCodes {
    int regionCode = 0, districtCode = 0, cityCode = 0, streetCode = 0;
    QString number = QStringLiteral("новий");
};

class Tdata_module_address_obj_form : public QObject, public modules::AddressModule {
    Q_OBJECT
public:
    Tdata_module_address_obj_form(db::Tdata_znt_form& znt, sys::DefaultSettings& settings, QObject* parent = nullptr);
    ~Tdata_module_address_obj_form() override;

    db::Tdata_znt_form& znt() { return znt_; }
    sys::DefaultSettings& settings() { return settings_; }

    // Executors and sign-in
    dataset::Dataset Users_Executors_DSet;
    bool OpenExecutors();
    bool SignIn(const QString& name, const QString& password);
    // Text of RIGHTS_FLAG: 0 "Користувач", 1 "Адміністратор", else "Не заданий".
    static QString rightsText(const QVariant& flag);

    // Address directories
    dataset::Dataset Users_Regions_DSet;
    dataset::Dataset Users_Districts_DSet;
    dataset::Dataset Users_City_DSet;
    dataset::Dataset Users_Streets_DSet;
    // Checking persons and building names
    dataset::Dataset Users_Supervisers_DSet;
    dataset::Dataset Users_Names_DSet;
    // What the building names show of their purpose (TYPES.NAME_FULL) and
    // kind (TYPE_BUILDING.NAME): read-only lookups, open with the names.
    dataset::Dataset Users_Types_DSet;
    dataset::Dataset Users_TypeBuilding_DSet;
    // The directory a picker of the given kind serves: 5 executors,
    // 6 checking persons, 7 building names; nullptr for any other kind.
    dataset::Dataset* pickerDirectory(int kind);

    bool OpenAddresses();
    void CloseAddresses();
    FirstAddressCodes FirstAddress();

    // Whether the address editor may change the four directories:
    // administrators always, everybody when the setting says "Усі користувачі".
    bool addressEditingAllowed() const;
    // Whether the general picker offers "Правка": the setting is anything but
    // "Адміністратори", or the user is an administrator.
    bool pickerEditingAllowed() const;

    // modules::AddressModule
    bool openDirectories() override { return OpenAddresses(); }
    void closeDirectories() override { CloseAddresses(); }
    void editExecutors() override;
    void setExecutorsEditor(std::function<void()> show) { showExecutorsEditor_ = std::move(show); }

signals:
    // A search filter of the settlements or streets was removed before a new
    // row was added (the search boxes showing it are to be cleared).
    void searchRemoved(dataset::Dataset* directory);

private:
    void setUpExecutors();
    void setUpAddresses();
    void setUpPickers();

    db::Tdata_znt_form& znt_;
    sys::DefaultSettings& settings_;
    std::function<void()> showExecutorsEditor_;
};

// The names of a lookup directory (TYPES, TYPE_BUILDING) in code order.
QStringList namesOf(const dataset::Dataset& lookup, const QString& nameField);

inline const QString kOpenError = QStringLiteral("Помилка відкриття БД");
inline const QString kDbError = QStringLiteral("Помилка БД");

} // namespace addresses
