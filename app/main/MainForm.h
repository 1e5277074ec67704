#pragma once
// The main window: menu, tool bar, filter panel, the three panes and the
// status bar. It holds no business rules: it switches interface modes and
// calls the data modules in the order the modes require.

#include "app/shell/InterfaceMode.h"
#include "app/shell/MenuState.h"
#include "app/shell/ModeSwitcher.h"
#include "db/modules/Modules.h"
#include "db/connection/ConnectionClients.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <vector>

class QAction;
class QCheckBox;
class QDateEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolBar;

namespace db { class Tdata_znt_form; }
namespace widgets { class CollapsibleGroupBox; class StatusProgressBar; }

namespace app {

struct MainFormModules {
    db::Tdata_znt_form* znt = nullptr;
    modules::ObjectModule* objects = nullptr;
    modules::ReferenceModule* reference = nullptr;
    modules::AddressModule* addresses = nullptr;
    modules::SettingsModule* settings = nullptr;
    std::function<void()> showConnectionDialog;
    std::function<void()> showAbout;
    std::function<void(const QString& path)> startProgram; // without waiting
    std::function<bool(const QString& path)> openDocument;
    // Runs the report of a "Звіти" item ("N2", "MainItem5_1", …).
    std::function<void(const QString& item)> runReport;
    // "Редагування автономних шаблонів": the printed templates' editor.
    std::function<void()> editPrintedTemplates;
};

class TMainForm : public QMainWindow, private ModeHost, public db::ConnectionClients {
    Q_OBJECT
public:
    explicit TMainForm(MainFormModules modules, QWidget* parent = nullptr);
    ~TMainForm() override;

    InterfaceMode interfaceMode() const { return switcher_.mode(); }
    void SwitchInterface(InterfaceMode target) { switcher_.switchInterface(target); }
    void ChangeMainMenu(InterfaceMode mode);
    void ChangeStateApplyBytton(bool enabled);
    // The letter-level report buttons of the object pane (ToolButton2,
    // ToolButton8, ToolButton9) work only while no changes are pending.
    void SetWorkReport(bool enabled);
    // The report items of the "Звіти" menu, each with its tool buttons.
    static QStringList reportItems();

    // Filter panel, read by the object list and the settings.
    bool filterByDate() const;
    void setFilterByDate(bool on);
    bool filterOneExecutor() const;
    void setFilterOneExecutor(bool on);
    QDate filterDateFrom() const;
    QDate filterDateTo() const;
    void setFilterDates(const QDate& from, const QDate& to);

    void setAboutAction(std::function<void()> show) { m_.showAbout = std::move(show); }
    QTabWidget* objectPane() const { return objectPane_; }
    QAction* action(const QString& name) const { return actions_.value(name); }
    widgets::StatusProgressBar* progressBar() const { return progress_; }

    // Commands of the menu and the tool bar.
    void openBase();
    void closeBase();
    void applyChanges();
    void cancelChanges();
    void UnLock_Obj_BtnClick();
    void Lock_Obj_BtnClick();
    void StartTool(const QString& relativePath);
    void OpenHelpDocument(int tag);
    // After the connection was lost (and said so): the database is closed
    // without a question, unless an object is open in the editor.
    void closeAfterLostConnection();
    // "Вихід" without a question (the program was told to end by a
    // signal): the object's unsaved edits are dropped, the lock and the
    // session released, the database closed, the view settings saved, the
    // window closed. The caller keeps messages away from the screen.
    void endWithoutQuestions();

    // The relative path of the program each tool item starts, and the help files.
    static QString toolPath(const QString& itemName);
    static QString helpFile(int tag);

    // db::ConnectionClients
    bool isEditingObject() const override;
    bool openObjectBase() override;
    bool openAddressDirectories() override;
    void prepareReferenceTables() override;
    void closeEditedObject() override;
    void closeObjectList() override;
    void closeAddressDirectories() override;
    bool confirmLeavePage() override;
    bool saveObjectChanges() override;
    void cancelObjectChanges() override;
    void changesPendingChanged(bool pending) override;
    int datasetsToOpen() const override;
    void showProgress(int maximum) override;
    void stepProgress(int step) override;
    void hideProgress() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // ModeHost
    bool objectIsFree() override;
    void closeViewObj() override;
    bool reOpenViewObj() override;
    bool openObjectForEdit() override;
    void closeEditObj() override;
    bool canLeaveEdit() override;
    bool openDataBaseNdi() override;
    void closeBaseNdi() override;
    void openInterface(InterfaceMode mode) override;
    void closeInterface(InterfaceMode mode) override;
    void showStop(const QString& text) override;

    QAction* addAction(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    void buildMenus();
    void buildToolBar();
    void buildReportButtons();
    void updateReportButtons();
    void buildFilterPanel();
    void buildPanes();
    void switchBase();

    MainFormModules m_;
    ModeSwitcher switcher_;
    QHash<QString, QAction*> actions_;
    QMenu* referenceMenu_ = nullptr;
    QMenu* reportsMenu_ = nullptr;
    QMenu* adminMenu_ = nullptr;
    QMenu* actsMenu_ = nullptr; // "Оцінювальні акти" inside "Звіти"
    QToolBar* toolBar_ = nullptr;
    QToolBar* reportBar_ = nullptr; // the object pane's report buttons
    struct ReportButton {
        QAction* item;
        QWidget* button;
        bool needsAppliedChanges;
    };
    std::vector<ReportButton> reportButtons_;
    bool workReport_ = true;
    widgets::CollapsibleGroupBox* filterPanel_ = nullptr;
    QCheckBox* byDate_ = nullptr;
    QCheckBox* oneExecutor_ = nullptr;
    QDateEdit* dateFrom_ = nullptr;
    QDateEdit* dateTo_ = nullptr;
    QStackedWidget* panes_ = nullptr;
    QWidget* emptyPane_ = nullptr;
    QTabWidget* objectPane_ = nullptr;
    QWidget* referencePane_ = nullptr;
    widgets::StatusProgressBar* progress_ = nullptr;
    MenuState::SwitchTarget switchTarget_ = MenuState::SwitchTarget::None;
    bool activatedOnce_ = false;
};

inline const QString kMainCaption = QStringLiteral("ЗНТ оцінювача (версія 2.0.2.0)");

} // namespace app
