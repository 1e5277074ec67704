#pragma once
// The address data module: the bureau's own directories — regions,
// districts, settlements and streets, the executors (and their sign-in), the
// checking persons and the building names. Each is a cached dataset on the
// program's shared transaction, edited by the directory conventions.

#include "app/shell/Modules.h"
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

class Tdata_module_address_obj_form : public QObject, public app::AddressModule {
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

    bool OpenAddresses();
    void CloseAddresses();
    FirstAddressCodes FirstAddress();

    // Whether the address directories and the checking-person picker may be
    // edited: administrators always, everybody when the setting allows it.
    bool addressEditingAllowed() const;

    // app::AddressModule
    bool openDirectories() override { return OpenAddresses(); }
    void closeDirectories() override { CloseAddresses(); }
    void editExecutors() override;
    void setExecutorsEditor(std::function<void()> show) { showExecutorsEditor_ = std::move(show); }

private:
    void setUpExecutors();
    void setUpAddresses();
    void setUpPickers();

    db::Tdata_znt_form& znt_;
    sys::DefaultSettings& settings_;
    std::function<void()> showExecutorsEditor_;
};

inline const QString kOpenError = QStringLiteral("Помилка відкриття БД");
inline const QString kDbError = QStringLiteral("Помилка БД");

} // namespace addresses
