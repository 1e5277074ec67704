#pragma once
// "Настройки за замовченням": the workstation's settings kept in the
// settings file, edited together with the bureau's name of the database.
// The window holds the current values in memory for the whole run; the rest
// of the program reads them from here.

#include "db/modules/Modules.h"
#include "platform/sys/DefaultSettings.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QTabWidget;

namespace db { class Tdata_znt_form; }

namespace app {

// What the settings read from and write to the rest of the program.
struct SettingsLinks {
    // The main window's filter panel.
    std::function<void(bool byDate, bool oneExecutor, QDate from, QDate to)> applyFilter;
    std::function<void(bool& byDate, bool& oneExecutor, QDate& from, QDate& to)> readFilter;
    // The object list's remembered identifier.
    std::function<void(double)> setLastObject;
    std::function<double()> lastObject;
    // Full (1) or short (2) names in every grid.
    std::function<void(int)> changeLengthName;
};

class Tfrm_tools : public QDialog, public modules::SettingsModule {
    Q_OBJECT
public:
    Tfrm_tools(db::Tdata_znt_form& znt, sys::DefaultSettingsFile file, QWidget* parent = nullptr);

    // Reads the file, fills the window, and hands the saved values to the
    // main window, the object list and the grids.
    void load(SettingsLinks links);

    sys::DefaultSettings& values() { return values_; }
    const sys::DefaultSettings& values() const { return values_; }

    void ChangeLengthName();

    // modules::SettingsModule
    void showSettings() override;
    void SaveParamsView() override;
    bool viewByDate() const override { return values_.ViewByDate; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void accept() override;
    void reject() override;
    void setRadiosFromMemory();
    void readRadiosIntoMemory();

    db::Tdata_znt_form& znt_;
    sys::DefaultSettingsFile file_;
    sys::DefaultSettings values_;
    SettingsLinks links_;
    int nameSettingAtOpening_ = 1;
    QTabWidget* tabs_;
    QWidget* addressTab_;
    QLineEdit* customer_;
    QLineEdit* index_;
    QButtonGroup* reportForm_;
    QButtonGroup* sumHouse_;
    QButtonGroup* sumBuild_;
    QButtonGroup* editAddress_;
    QButtonGroup* duplicates_;
    QButtonGroup* names_;
};

inline const QString kBadIndex = QStringLiteral("Невірно заданий індекс зміни БМР.");

} // namespace app
