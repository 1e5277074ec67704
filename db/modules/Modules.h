#pragma once
// What the main window needs of the data modules. The modules implement
// these; the window knows nothing else of them, and tests pass fakes.

#include <QString>

class QTabWidget;
class QWidget;

namespace modules {

// The object base and the edited object (object data module).
class ObjectModule {
public:
    virtual ~ObjectModule() = default;
    virtual bool OpenDataBaseObj() = 0;     // sign-in, list
    virtual bool ReOpenViewObj() = 0;
    virtual void CloseViewObj() = 0;
    virtual bool isViewOpen() const = 0;
    virtual bool ObjectIsFree() = 0;
    virtual bool OpenObjectForEdit() = 0;
    virtual void CloseEditObj() = 0;
    virtual bool isEditOpen() const = 0;
    // Changes of the edited object still in the cache (also rows the database refused).
    virtual bool hasPendingChanges() const = 0;
    virtual bool ConfirmLeavePage() = 0;
    virtual bool SaveObjectChanges() = 0;
    virtual void CancelObjectChanges() = 0;
    // The current row of the list: whether there is one and its identifier.
    virtual bool hasListRows() const = 0;
    virtual double currentListId() const = 0;
    // Builds its pages into the object pane (once, at start).
    virtual void buildPages(QTabWidget* objectPane) = 0;
    // The window switched mode: bind or unbind the pages.
    virtual void enterViewMode() = 0;
    virtual void leaveViewMode() = 0;
    virtual void enterEditMode() = 0;
    virtual void leaveEditMode() = 0;
    // "Розблокувати запис" of the administration menu.
    virtual void unlockCurrentObject() = 0;
    // The report buttons of the object pane are enabled exactly when nothing is pending.
    virtual void changesPendingChanged(bool pending) = 0;
};

// The reference base (reference data module).
class ReferenceModule {
public:
    virtual ~ReferenceModule() = default;
    virtual bool OpenDataBaseNdi() = 0;
    virtual void CloseBaseNdi() = 0;
    virtual void PrepareTables() = 0;
    // The reference pane `glPageControl_NDI`, created once.
    virtual QWidget* createPane(QWidget* parent) = 0;
};

// The address directories and the executors (address data module).
class AddressModule {
public:
    virtual ~AddressModule() = default;
    virtual bool openDirectories() = 0;
    virtual void closeDirectories() = 0;
    // "Редагування користувачів".
    virtual void editExecutors() = 0;
};

// The default-settings window.
class SettingsModule {
public:
    virtual ~SettingsModule() = default;
    virtual void showSettings() = 0;   // "Настройки за замовченням"
    virtual void SaveParamsView() = 0;
    virtual bool viewByDate() const = 0;
};

} // namespace modules
