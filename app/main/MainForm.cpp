/*
 * Builds and drives the main window: the menus, the main and report toolbars, the date and
 * executor filter panel, and a stacked widget holding an empty pane, the object tab pane and the
 * reference pane. Every action is registered by object name in actions_, and later code looks
 * actions up there, so the menus must exist before the toolbars and before ChangeMainMenu runs.
 * switcher_ holds the current mode. openInterface and closeInterface show the pane for a mode and
 * record the mode there. The hook methods forward to the object, reference, address and connection
 * modules in m_, and each of those modules may be absent.
 */
#include "app/main/MainForm.h"

#include "db/connection/DataZnt.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/StatusProgressBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace app {
namespace {

// Set again in showProgress, not only in the constructor, so every opening shows this caption.
const QString kOpenProgressCaption = QStringLiteral("Зачекайте, відкривається база даних...[%d%%]");

// tag is the key that helpFile looks up. file is relative to the docs folder beside the
// executable. inInstructions puts the item under the instructions submenu.
struct HelpDocument {
    int tag;
    const char* name;
    const char* caption;
    const char* file;
    bool inInstructions;
};

// Tag 70 also gets F1 in buildMenus. helpFile returns the first match, so each tag must be unique.
const HelpDocument kHelpDocuments[] = {
    {70, "MainItem7_1", "Довідкова інформація", "about.mht", false},
    {71, "MainItem7_2", "Інформаційний бюлетень", "Інформаційний бюлетень.mht", false},
    {72, "MainItem7_3", "Виписка з інформаційного бюлетеня №2", "Інформаційний бюлетень_2.mht", false},
    {73, "MainItem7_4", "Довідка адміністратора", "Інструкція адміністратора.mht", false},
    {74, "MainItem7_5", "Інструкція користувача", "Інструкція користувача.mht", false},
    {78, "MainItem7_9", "Про індекс зміни БМР", "Ind_BMR.mht", false},
    {75, "MainItem7_7_1", "Інструкція по коригуванню шаблонів", "ІНСТРУКЦІЯ_ДО_ШАБЛОНІВ.mht", true},
    {76, "MainItem7_7_2", "Інструкція по архівації БД", "ІНСТРУКЦІЯ_ДО_АРХІВАЦІЇ.mht", true},
    {77, "MainItem7_7_3", "Інструкції по перенесенні бази адрес", "ІНСТРУКЦІЯ_ДО_АДРЕС.mht", true},
    {79, "MainItem7_7_4", "Інструкція по корегуванню автономних шаблонів", "Автономні шаблони.mht", true},
    {80, "MainItem7_7_5", "Інструкція по експорту бази даних", "Експорт бази даних.mht", true},
};

struct ReportItem {
    const char* name;
    const char* caption;
    bool inActsSubmenu;
};

// The "Звіти" menu in its order.
const ReportItem kReportItems[] = {
    {"N4", "Зведений акт по населеним пунктам", false},
    {"N2", "Титульна сторінка", false},
    {"MainItem5_1", "Зведений акт", false},
    {"N5", "Характеристика будинку, господарських будівель та споруд", false},
    {"MainItem5_2_1", "Оцінюальний акт на будинок та прибудови", true},
    {"MainItem5_2_5", "Оцінюальний акт на господарьскі будівлі та  господарьскі споруди", true},
    {"MainItem5_3", "Опис конструктивних елементів", false},
    {"MainItem5_4", "Потенційні аналоги", false},
};

// The object pane's report buttons: the item each starts, and whether it
// waits for the object's changes to be applied (SetWorkReport).
struct ReportButtonSpec {
    const char* button;
    const char* item;
    QStyle::StandardPixmap icon;
    bool needsAppliedChanges;
};
// Each item name must also be in kReportItems: buildReportButtons takes the action from actions_
// by that name and uses it without a null check.
const ReportButtonSpec kPaneReportButtons[] = {
    {"ToolButton13", "N2", QStyle::SP_FileIcon, false},
    {"ToolButtonResultFromEdit", "MainItem5_1", QStyle::SP_FileDialogDetailedView, false},
    {"ToolButton31", "N5", QStyle::SP_FileDialogInfoView, false},
    {"ToolButton8", "MainItem5_2_1", QStyle::SP_DirHomeIcon, true},
    {"ToolButton27", "MainItem5_2_5", QStyle::SP_DirIcon, false},
    {"ToolButton2", "MainItem5_3", QStyle::SP_FileDialogListView, true},
    {"ToolButton9", "MainItem5_4", QStyle::SP_FileDialogContentsView, true},
};

struct ToolItem {
    const char* name;
    const char* caption;
    const char* program;
};

// Each program path is joined to the executable's directory by StartTool, and the item's object
// name is what toolPath matches.
const ToolItem kTools[] = {
    {"MainItem6_2", "Перевірка та оптимізація БД", "Utils/compactor"},
    {"MainItem6_3", "Архівація БД", "Utils/bundler"},
    {"MainItem6_5", "Менеджер архівації", "Utils/vault"},
    {"MainItem6_4", "Перенесення бази адрес", "Utils/replenish"},
    {"N8", "Експорт бази даних", "Utils/extractor"},
};

} // namespace

TMainForm::TMainForm(MainFormModules modules, QWidget* parent)
    : QMainWindow(parent), m_(std::move(modules)), switcher_(*this)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kMainCaption);
    // The menus come first because buildToolBar and ChangeMainMenu look their actions up by name.
    buildMenus();
    buildToolBar();
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    buildFilterPanel();
    buildPanes();
    layout->addWidget(filterPanel_);
    layout->addWidget(panes_, 1);
    setCentralWidget(central);

    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("MainStatusBar"));
    progress_ = new widgets::StatusProgressBar;
    progress_->setObjectName(QStringLiteral("glProgressOpenBase"));
    progress_->setCaption(kOpenProgressCaption);
    progress_->setMinimumWidth(360);
    status->addWidget(progress_, 1);
    setStatusBar(status);

    // Starts with apply and cancel disabled, the Clear menus and the empty pane.
    ChangeStateApplyBytton(false);
    ChangeMainMenu(InterfaceMode::Clear);
    openInterface(InterfaceMode::Clear);
    // Queued: the step that met the loss ends first, then the window closes.
    if (m_.znt)
        connect(m_.znt, &db::Tdata_znt_form::connectionLost, this, &TMainForm::closeAfterLostConnection,
                Qt::QueuedConnection);
}

TMainForm::~TMainForm() = default;

// ------------------------------------------------------------------ building

QAction* TMainForm::addAction(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    // The action is parented to the window, so it lives as long as the window.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // An empty shortcut leaves the action without one.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // With a null menu the action is still created and registered, only not placed in any menu.
    if (menu)
        menu->addAction(action);
    // Registered under its object name; a second action with the same name would replace the first
    // in the map.
    actions_.insert(name, action);
    return action;
}

void TMainForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto* base = bar->addMenu(QStringLiteral("&Робота с БД"));
    base->setObjectName(QStringLiteral("MainItem1"));
    connect(addAction(base, "MainItem1_1", QStringLiteral("&Відкрити БД"), QKeySequence(Qt::Key_F3)), &QAction::triggered,
            this, &TMainForm::openBase);
    connect(addAction(base, "MainItem1_2", QStringLiteral("&Закрити БД"), QKeySequence(Qt::CTRL | Qt::Key_F3)),
            &QAction::triggered, this, &TMainForm::closeBase);
    base->addSeparator();
    connect(addAction(base, "MainItem1_4", QStringLiteral("&Вихід"), QKeySequence(Qt::ALT | Qt::Key_X)), &QAction::triggered,
            this, &QWidget::close);

    auto* options = bar->addMenu(QStringLiteral("Опції"));
    options->setObjectName(QStringLiteral("MainItem2"));
    connect(addAction(options, "MainItem2_1", QStringLiteral("Підключення до сереверу БД УП")), &QAction::triggered, this, [this] {
        if (m_.showConnectionDialog) m_.showConnectionDialog();
    });
    connect(addAction(options, "MainItem2_2", QStringLiteral("Настройки за замовченням")), &QAction::triggered, this, [this] {
        if (m_.settings) m_.settings->showSettings();
    });

    auto* editing = bar->addMenu(QStringLiteral("Редагування"));
    editing->setObjectName(QStringLiteral("MainItem3"));
    connect(addAction(editing, "MainItem3_1", QStringLiteral("Прийняти зміни")), &QAction::triggered, this, &TMainForm::applyChanges);
    connect(addAction(editing, "MainItem3_2", QStringLiteral("Відмінити зміни")), &QAction::triggered, this, &TMainForm::cancelChanges);

    referenceMenu_ = bar->addMenu(QStringLiteral("База НДІ"));
    referenceMenu_->setObjectName(QStringLiteral("MenuItem4"));
    // The caption, hint, icon and target of this action are set by ChangeMainMenu for each mode;
    // switchBase reads the target.
    connect(addAction(referenceMenu_, "MenuItem4_1", QStringLiteral("Перегляд НДІ")), &QAction::triggered, this, &TMainForm::switchBase);

    reportsMenu_ = bar->addMenu(QStringLiteral("Звіти"));
    reportsMenu_->setObjectName(QStringLiteral("MainItem5"));
    for (const ReportItem& r : kReportItems) {
        QMenu* target = reportsMenu_;
        if (r.inActsSubmenu) {
            // The acts submenu is created for the first entry that needs it, so it sits where that
            // entry falls in kReportItems.
            if (!actsMenu_) {
                actsMenu_ = reportsMenu_->addMenu(QStringLiteral("Оцінювальні акти"));
                actsMenu_->setObjectName(QStringLiteral("MainItem5_2"));
                actsMenu_->menuAction()->setObjectName(QStringLiteral("MainItem5_2"));
                // Registered by hand because addAction did not create it; ChangeMainMenu enables
                // it by this name together with the per-object items.
                actions_.insert(QStringLiteral("MainItem5_2"), actsMenu_->menuAction());
            }
            target = actsMenu_;
        }
        const QString name = QString::fromLatin1(r.name);
        // runReport receives the item's object name, so the names in kReportItems are the report
        // keys.
        connect(addAction(target, name, QString::fromUtf8(r.caption)), &QAction::triggered, this, [this, name] {
            if (m_.runReport) m_.runReport(name);
        });
    }

    adminMenu_ = bar->addMenu(QStringLiteral("Адміністрування"));
    adminMenu_->setObjectName(QStringLiteral("MainItem6"));
    connect(addAction(adminMenu_, "MainItem6_1", QStringLiteral("Редагування користувачів")), &QAction::triggered, this, [this] {
        if (m_.addresses) m_.addresses->editExecutors();
    });
    adminMenu_->addSeparator();
    for (const ToolItem& t : kTools) {
        const QString program = QString::fromUtf8(t.program);
        // program is captured by value per item, so each action starts its own tool.
        connect(addAction(adminMenu_, QString::fromLatin1(t.name), QString::fromUtf8(t.caption)), &QAction::triggered, this,
                [this, program] { StartTool(program); });
    }
    adminMenu_->addSeparator();
    connect(addAction(adminMenu_, "MainItem6_7", QStringLiteral("Розблокувати запис")), &QAction::triggered, this, [this] {
        // Unlocking a record acts only in the object-list mode; in any other mode the item does
        // nothing.
        if (m_.objects && interfaceMode() == InterfaceMode::Obj_View) m_.objects->unlockCurrentObject();
    });
    connect(addAction(adminMenu_, "N7", QStringLiteral("Редагування автономних шаблонів")), &QAction::triggered, this, [this] {
        if (m_.editPrintedTemplates) m_.editPrintedTemplates();
    });

    auto* help = bar->addMenu(QStringLiteral("&Довідка"));
    help->setObjectName(QStringLiteral("MainItem7"));
    QMenu* instructions = nullptr;
    for (const HelpDocument& d : kHelpDocuments) {
        QMenu* target = help;
        if (d.inInstructions) {
            if (!instructions) {
                instructions = help->addMenu(QStringLiteral("Інструкції по додатковим модулям"));
                instructions->setObjectName(QStringLiteral("MainItem7_7"));
            }
            target = instructions;
        }
        const int tag = d.tag;
        QAction* a = addAction(target, QString::fromLatin1(d.name), QString::fromUtf8(d.caption),
                               tag == 70 ? QKeySequence(Qt::Key_F1) : QKeySequence());
        // The tag is also kept on the action as its data.
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { OpenHelpDocument(tag); });
    }
    help->addSeparator();
    connect(addAction(help, "MainItem7_6", QStringLiteral("Про &програму")), &QAction::triggered, this, [this] {
        if (m_.showAbout) m_.showAbout();
    });
}

void TMainForm::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBarMain"));
    toolBar_->setObjectName(QStringLiteral("ToolBarMain"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QStyle* st = style();
    // The toolbar reuses the menu actions, so each button enables and disables together with its
    // menu item. The looked-up action is dereferenced, so every name passed here must be a built
    // action.
    auto put = [&](const char* action, const char* buttonName, QStyle::StandardPixmap icon, const QString& hint) {
        QAction* a = actions_.value(QString::fromLatin1(action));
        a->setIcon(st->standardIcon(icon));
        a->setToolTip(hint);
        toolBar_->addAction(a);
        toolBar_->widgetForAction(a)->setObjectName(QString::fromLatin1(buttonName));
    };
    put("MainItem1_1", "tlbOpenBase", QStyle::SP_DialogOpenButton, QStringLiteral("Відкрити БД"));
    put("MainItem1_2", "tlbCloseBase", QStyle::SP_DialogCloseButton, QStringLiteral("Закрити БД"));
    toolBar_->addSeparator();
    put("MainItem2_1", "tlbSetupConnect", QStyle::SP_DriveNetIcon, QStringLiteral("Підключення до сереверу БД УП"));
    toolBar_->addSeparator();
    put("MainItem3_1", "tlbApplyUpdate", QStyle::SP_DialogApplyButton, QStringLiteral("Прийняти зміни"));
    put("MainItem3_2", "tlbRollback", QStyle::SP_DialogCancelButton, QStringLiteral("Відмінити зміни"));
    toolBar_->addSeparator();
    put("MenuItem4_1", "tlbChangeState", QStyle::SP_FileDialogDetailedView, QStringLiteral("Перехід до БД НДІ"));
    toolBar_->addSeparator();
    put("MainItem7_6", "tlbHelp", QStyle::SP_MessageBoxInformation, QStringLiteral("Про програму"));
    buildReportButtons();
}

void TMainForm::buildReportButtons()
{
    reportBar_ = addToolBar(QStringLiteral("ToolBarReports"));
    reportBar_->setObjectName(QStringLiteral("ToolBarReports"));
    reportBar_->setMovable(false);
    for (const ReportButtonSpec& b : kPaneReportButtons) {
        QAction* item = actions_.value(QString::fromLatin1(b.item));
        // A button of its own: SetWorkReport disables some buttons, never the menu items.
        auto* proxy = new QAction(style()->standardIcon(b.icon), item->text(), this);
        proxy->setToolTip(item->text());
        // The proxy triggers the menu item, so the button and the menu start the same report.
        connect(proxy, &QAction::triggered, item, &QAction::trigger);
        reportBar_->addAction(proxy);
        QWidget* button = reportBar_->widgetForAction(proxy);
        button->setObjectName(QString::fromLatin1(b.button));
        reportButtons_.push_back({item, button, b.needsAppliedChanges});
        // Any change of the item, its enabled state included, recomputes all button states.
        connect(item, &QAction::changed, this, &TMainForm::updateReportButtons);
    }
    // Hidden until openInterface enters Obj_Edit.
    reportBar_->setVisible(false);
}

void TMainForm::updateReportButtons()
{
    for (const ReportButton& b : reportButtons_) {
        // A button is on only when its item and the whole reports menu are enabled and, for
        // buttons that need applied changes, only while workReport_ is set; e.g. ToolButton2
        // (MainItem5_3) stays disabled while changes are pending even though its menu item is
        // enabled.
        const bool itemOn = b.item->isEnabled() && reportsMenu_->isEnabled();
        b.button->setEnabled(itemOn && (!b.needsAppliedChanges || workReport_));
    }
}

void TMainForm::SetWorkReport(bool enabled)
{
    workReport_ = enabled;
    updateReportButtons();
}

// The report names in menu order, read from the static table; no window is needed.
QStringList TMainForm::reportItems()
{
    QStringList names;
    for (const ReportItem& r : kReportItems)
        names << QString::fromLatin1(r.name);
    return names;
}

void TMainForm::buildFilterPanel()
{
    filterPanel_ = new widgets::CollapsibleGroupBox(QStringLiteral("Параметри перегляду бази оцінки"));
    filterPanel_->setObjectName(QStringLiteral("glGroupBoxFilterOBJ"));
    byDate_ = new QCheckBox(QStringLiteral("Відбір за датою обчислення       з"));
    byDate_->setObjectName(QStringLiteral("CheckBox_InDate"));
    // Both dates default to today and stay disabled until the date filter is checked.
    dateFrom_ = new QDateEdit(QDate::currentDate());
    dateFrom_->setObjectName(QStringLiteral("DateTimePicker1"));
    dateFrom_->setCalendarPopup(true);
    dateFrom_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dateTo_ = new QDateEdit(QDate::currentDate());
    dateTo_->setObjectName(QStringLiteral("DateTimePicker2"));
    dateTo_->setCalendarPopup(true);
    dateTo_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    oneExecutor_ = new QCheckBox(QStringLiteral("Тільки об'єкти виконавця"));
    oneExecutor_->setObjectName(QStringLiteral("CheckBox_OneExecutor"));
    auto* row = new QHBoxLayout(filterPanel_);
    row->addWidget(byDate_);
    row->addWidget(dateFrom_);
    row->addWidget(new QLabel(QStringLiteral("по")));
    row->addWidget(dateTo_);
    row->addSpacing(24);
    row->addWidget(oneExecutor_);
    row->addStretch();
    connect(byDate_, &QCheckBox::toggled, this, [this](bool on) {
        dateFrom_->setEnabled(on);
        dateTo_->setEnabled(on);
    });
    // showEvent later sets the enabled state again from the saved settings.
    dateFrom_->setEnabled(false);
    dateTo_->setEnabled(false);
}

void TMainForm::buildPanes()
{
    panes_ = new QStackedWidget;
    emptyPane_ = new QWidget;
    panes_->addWidget(emptyPane_);

    objectPane_ = new QTabWidget;
    objectPane_->setObjectName(QStringLiteral("glPageControl_Obj"));
    // Without an objects module, four placeholder tabs keep the tab indexes that openInterface
    // uses.
    if (m_.objects) {
        m_.objects->buildPages(objectPane_);
    } else {
        for (const QString& caption : {QStringLiteral("База об'єктів оцінки"), QStringLiteral("Житлові будівлі, прибудови та госп. споруди"),
                                       QStringLiteral("Вибір потенційного об'єкта аналога"), QStringLiteral("Введення поправок, перегляд результатів ")})
            objectPane_->addTab(new QWidget, caption);
    }
    panes_->addWidget(objectPane_);

    // A reference pane without an object name gets the default one.
    referencePane_ = m_.reference ? m_.reference->createPane(panes_) : new QWidget;
    if (referencePane_->objectName().isEmpty())
        referencePane_->setObjectName(QStringLiteral("glPageControl_NDI"));
    panes_->addWidget(referencePane_);
}

// ------------------------------------------------------------------ menus

void TMainForm::ChangeMainMenu(InterfaceMode mode)
{
    // Without a connection module the rights count as 0.
    const int rights = m_.znt ? m_.znt->CurrentRights : 0;
    const MenuState s = menuStateFor(mode, rights);
    actions_["MainItem1_1"]->setEnabled(s.openBase);
    actions_["MainItem1_2"]->setEnabled(s.closeBase);
    actions_["MainItem2_1"]->setEnabled(s.setupConnection);
    actions_["MainItem2_2"]->setEnabled(s.defaultSettings);
    // The reference menu keeps its previous title when the state gives no caption.
    if (s.referenceMenuCaption)
        referenceMenu_->setTitle(*s.referenceMenuCaption);
    QAction* sw = actions_["MenuItem4_1"];
    sw->setEnabled(s.switchEnabled);
    // An empty caption keeps the current text, while the hint is always replaced.
    if (!s.switchCaption.isEmpty())
        sw->setText(s.switchCaption);
    sw->setToolTip(s.switchHint);
    switchTarget_ = s.switchTarget;
    // The icon shows where the switch leads: home for the objects, details for the reference base.
    sw->setIcon(style()->standardIcon(s.switchTarget == MenuState::SwitchTarget::ToObjects ? QStyle::SP_DirHomeIcon
                                                                                       : QStyle::SP_FileDialogDetailedView));
    reportsMenu_->setEnabled(s.reports);
    // Both the menu and its menu-bar entry are disabled, so the menu cannot be opened either.
    reportsMenu_->menuAction()->setEnabled(s.reports);
    // Disabling the menu itself changes none of the item actions, so no changed signal arrives and
    // the buttons are recomputed here.
    updateReportButtons();
    // The acts submenu, constructive elements and analogs need a current object and follow their
    // own flag.
    for (const char* name : {"MainItem5_2", "MainItem5_3", "MainItem5_4"})
        actions_[QString::fromLatin1(name)]->setEnabled(s.reportsPerObject);
    adminMenu_->setEnabled(s.administration);
    adminMenu_->menuAction()->setEnabled(s.administration);
}

void TMainForm::ChangeStateApplyBytton(bool enabled)
{
    actions_["MainItem3_1"]->setEnabled(enabled);
    actions_["MainItem3_2"]->setEnabled(enabled);
}

void TMainForm::switchBase()
{
    // Any target other than the two named here leaves the mode unchanged.
    if (switchTarget_ == MenuState::SwitchTarget::ToReference)
        SwitchInterface(InterfaceMode::Ndi);
    else if (switchTarget_ == MenuState::SwitchTarget::ToObjects)
        SwitchInterface(InterfaceMode::Obj_View);
}

// ------------------------------------------------------------------ filter panel

bool TMainForm::filterByDate() const { return byDate_->isChecked(); }
// setChecked emits toggled only when the state changes, so the date editors are also enabled
// directly to stay in step.
void TMainForm::setFilterByDate(bool on) { byDate_->setChecked(on); dateFrom_->setEnabled(on); dateTo_->setEnabled(on); }
bool TMainForm::filterOneExecutor() const { return oneExecutor_->isChecked(); }
void TMainForm::setFilterOneExecutor(bool on) { oneExecutor_->setChecked(on); }
QDate TMainForm::filterDateFrom() const { return dateFrom_->date(); }
QDate TMainForm::filterDateTo() const { return dateTo_->date(); }
void TMainForm::setFilterDates(const QDate& from, const QDate& to) { dateFrom_->setDate(from); dateTo_->setDate(to); }

// ------------------------------------------------------------------ commands

void TMainForm::openBase()
{
    // The object list is entered only after the database opened successfully.
    if (m_.znt && m_.znt->OpenDatabase())
        SwitchInterface(InterfaceMode::Obj_View);
}

void TMainForm::closeBase()
{
    SwitchInterface(InterfaceMode::Clear);
    // The database is closed only when the switch actually reached Clear.
    if (interfaceMode() == InterfaceMode::Clear && m_.znt)
        m_.znt->CloseDatabase();
}

void TMainForm::applyChanges()
{
    // Rows the database refused stay in the cache and keep the flag raised.
    if (m_.znt && m_.znt->ApplyChanges())
        m_.znt->SetChangesPending(m_.objects && m_.objects->hasPendingChanges());
}

// Cancelling clears the pending flag unconditionally, which turns apply and cancel off again.
void TMainForm::cancelChanges()
{
    if (!m_.znt)
        return;
    m_.znt->CancelChanges();
    m_.znt->SetChangesPending(false);
}

void TMainForm::closeAfterLostConnection()
{
    // The editor keeps the appraiser's edits on screen; it is left the
    // ordinary way ("Заблокувати об'єкт", "Закрити БД").
    if (!m_.znt || !m_.znt->isConnected() || interfaceMode() == InterfaceMode::Obj_Edit)
        return;
    // As in closeBase, the database is closed only when the mode really reached Clear.
    SwitchInterface(InterfaceMode::Clear);
    if (interfaceMode() == InterfaceMode::Clear)
        m_.znt->CloseDatabase();
}

void TMainForm::endWithoutQuestions()
{
    // Already in Clear, the window just closes; nothing is cancelled, disconnected or saved.
    if (interfaceMode() != InterfaceMode::Clear) {
        if (m_.znt && interfaceMode() == InterfaceMode::Obj_Edit) {
            m_.znt->CancelChanges(); // nothing unsaved is written
            m_.znt->SetChangesPending(false);
        }
        SwitchInterface(InterfaceMode::Clear);
        // Even when the editor could not be left the ordinary way, the lock
        // and the session go with the connection.
        if (m_.znt)
            m_.znt->Disconnect();
        // When the switch did not reach Clear, the current mode's pane is torn down directly,
        // which also records Clear.
        if (interfaceMode() != InterfaceMode::Clear)
            closeInterface(interfaceMode());
        if (m_.settings)
            m_.settings->SaveParamsView();
    }
    close();
}

void TMainForm::UnLock_Obj_BtnClick()
{
    // The editor is entered only when the list has rows and the current row has an id of 0 or
    // more.
    if (m_.objects && m_.objects->hasListRows() && m_.objects->currentListId() >= 0)
        SwitchInterface(InterfaceMode::Obj_Edit);
}

void TMainForm::Lock_Obj_BtnClick()
{
    SwitchInterface(InterfaceMode::Obj_View);
}

// Finds the program for a tools item name; an unknown name gives an empty string.
QString TMainForm::toolPath(const QString& itemName)
{
    for (const ToolItem& t : kTools)
        if (itemName == QLatin1String(t.name))
            return QString::fromUtf8(t.program);
    return {};
}

// An unknown tag gives an empty name, so OpenHelpDocument's path becomes the docs folder itself.
QString TMainForm::helpFile(int tag)
{
    for (const HelpDocument& d : kHelpDocuments)
        if (d.tag == tag)
            return QString::fromUtf8(d.file);
    return {};
}

void TMainForm::StartTool(const QString& relativePath)
{
    closeBase(); // the tool starts even when the database stayed open
    // The path is relative to the executable's directory, not to the working directory.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(relativePath);
    if (m_.startProgram)
        m_.startProgram(path); // a program that cannot be started is not reported
}

void TMainForm::OpenHelpDocument(int tag)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("docs/") + helpFile(tag));
    // The stop message is shown both when no opener is installed and when the opener reports
    // failure.
    if (!m_.openDocument || !m_.openDocument(path))
        widgets::messages().stop(QStringLiteral("ЗНТ оцінювача"),
                                 QStringLiteral("Виникла помилка ") + QStringLiteral("Не вдалося відкрити документ %1").arg(path));
}

// ------------------------------------------------------------------ window events

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The setup below runs only on the first show; later shows only pass the event to the base
    // class.
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    // Without a settings module the date editors start disabled.
    const bool byDate = m_.settings && m_.settings->viewByDate();
    dateFrom_->setEnabled(byDate);
    dateTo_->setEnabled(byDate);
    switcher_.setMode(InterfaceMode::Clear);
    ChangeMainMenu(InterfaceMode::Clear);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // With no database open, the window closes without questions.
    if (interfaceMode() == InterfaceMode::Clear) {
        event->accept();
        return;
    }
    // An edited object is first taken back to the list mode.
    if (interfaceMode() == InterfaceMode::Obj_Edit)
        Lock_Obj_BtnClick();
    // When the database refuses to close, the close is ignored and the window stays open.
    if (m_.znt && !m_.znt->CloseDatabase()) {
        event->ignore();
        return;
    }
    // View settings are saved only once the close is certain.
    if (m_.settings)
        m_.settings->SaveParamsView();
    event->accept();
}

// ------------------------------------------------------------------ ModeHost

bool TMainForm::objectIsFree() { return m_.objects && m_.objects->ObjectIsFree(); }
// Each hook does nothing, or returns false, when its module is absent.
void TMainForm::closeViewObj() { if (m_.objects) m_.objects->CloseViewObj(); }
bool TMainForm::reOpenViewObj() { return m_.objects && m_.objects->ReOpenViewObj(); }
bool TMainForm::openObjectForEdit() { return m_.objects && m_.objects->OpenObjectForEdit(); }
void TMainForm::closeEditObj() { if (m_.objects) m_.objects->CloseEditObj(); }
// Without a connection module, leaving the editor is always allowed.
bool TMainForm::canLeaveEdit() { return !m_.znt || m_.znt->CanLeaveEdit(); }
bool TMainForm::openDataBaseNdi() { return m_.reference && m_.reference->OpenDataBaseNdi(); }
void TMainForm::closeBaseNdi() { if (m_.reference) m_.reference->CloseBaseNdi(); }

void TMainForm::openInterface(InterfaceMode mode)
{
    // The report toolbar is visible only in the object editor.
    reportBar_->setVisible(mode == InterfaceMode::Obj_Edit);
    switch (mode) {
    case InterfaceMode::Clear:
        filterPanel_->setVisible(true);
        filterPanel_->setEnabled(true);
        panes_->setCurrentWidget(emptyPane_);
        break;
    case InterfaceMode::Obj_View:
        filterPanel_->setVisible(false);
        panes_->setCurrentWidget(objectPane_);
        objectPane_->setEnabled(true);
        // Only the object list's tab is shown while browsing.
        objectPane_->setCurrentIndex(0);
        // Every tab after the list is hidden while browsing.
        for (int i = 1; i < objectPane_->count(); ++i)
            objectPane_->setTabVisible(i, false);
        if (m_.objects) m_.objects->enterViewMode();
        break;
    case InterfaceMode::Obj_Edit:
        filterPanel_->setVisible(false);
        panes_->setCurrentWidget(objectPane_);
        objectPane_->setEnabled(true);
        objectPane_->setCurrentIndex(0);
        // Only the second tab is shown again for editing; the later tabs keep their current
        // visibility.
        if (objectPane_->count() > 1)
            objectPane_->setTabVisible(1, true);
        if (m_.objects) m_.objects->enterEditMode();
        break;
    case InterfaceMode::Ndi:
        filterPanel_->setVisible(false);
        panes_->setCurrentWidget(referencePane_);
        referencePane_->setEnabled(true);
        // Only a reference pane built as a tab widget is reset to its first tab.
        if (auto* tabs = qobject_cast<QTabWidget*>(referencePane_))
            tabs->setCurrentIndex(0);
        break;
    case InterfaceMode::Invalid:
        break;
    }
    // The mode is recorded and the menus updated after the pane is shown, so ChangeMainMenu sees
    // the new mode.
    switcher_.setMode(mode);
    ChangeMainMenu(mode);
}

void TMainForm::closeInterface(InterfaceMode mode)
{
    switch (mode) {
    case InterfaceMode::Clear:
        filterPanel_->setVisible(false);
        break;
    case InterfaceMode::Obj_View:
        if (m_.objects) m_.objects->leaveViewMode();
        break;
    case InterfaceMode::Obj_Edit:
        if (m_.objects) m_.objects->leaveEditMode();
        break;
    case InterfaceMode::Ndi:
    case InterfaceMode::Invalid:
        break;
    }
    // Whatever mode is closed, the window ends on the empty pane, in Clear, with the Clear menus.
    panes_->setCurrentWidget(emptyPane_);
    switcher_.setMode(InterfaceMode::Clear);
    ChangeMainMenu(InterfaceMode::Clear);
}

void TMainForm::showStop(const QString& text)
{
    widgets::messages().stop(QStringLiteral("ЗНТ оцінювача"), text);
}

// ------------------------------------------------------------------ ConnectionClients

bool TMainForm::isEditingObject() const { return interfaceMode() == InterfaceMode::Obj_Edit; }
bool TMainForm::openObjectBase() { return m_.objects && m_.objects->OpenDataBaseObj(); }
// Without an address module the opening goes on as if the directories had opened.
bool TMainForm::openAddressDirectories() { return !m_.addresses || m_.addresses->openDirectories(); }
void TMainForm::prepareReferenceTables() { if (m_.reference) m_.reference->PrepareTables(); }
// The edited object and the list are each closed only when they are open.
void TMainForm::closeEditedObject() { if (m_.objects && m_.objects->isEditOpen()) m_.objects->CloseEditObj(); }
void TMainForm::closeObjectList() { if (m_.objects && m_.objects->isViewOpen()) m_.objects->CloseViewObj(); }
void TMainForm::closeAddressDirectories() { if (m_.addresses) m_.addresses->closeDirectories(); }
// Leaving the editor closes the object and drops its cache: while rows the
// database refused are still pending, the editor stays open (the user may
// correct them or cancel the changes).
bool TMainForm::confirmLeavePage()
{
    return !m_.objects || (m_.objects->ConfirmLeavePage() && !m_.objects->hasPendingChanges());
}
bool TMainForm::saveObjectChanges() { return m_.objects && m_.objects->SaveObjectChanges(); }
void TMainForm::cancelObjectChanges() { if (m_.objects) m_.objects->CancelObjectChanges(); }

void TMainForm::changesPendingChanged(bool pending)
{
    // Pending changes enable apply and cancel and turn workReport_ off; e.g. pending true disables
    // ToolButton8, ToolButton2 and ToolButton9 until the changes are applied or cancelled.
    ChangeStateApplyBytton(pending);
    SetWorkReport(!pending);
    if (m_.objects)
        m_.objects->changesPendingChanged(pending);
}

// The version record, the executors, the object list and the eight address
// directories and pickers; all but the version record report their opening
// to the connection module, so the bar ends full.
int TMainForm::datasetsToOpen() const { return 11; }

void TMainForm::showProgress(int maximum)
{
    progress_->setCaption(kOpenProgressCaption);
    // The bar gets its caption before it is shown with the new maximum.
    progress_->showProgress(maximum);
}

void TMainForm::stepProgress(int step) { progress_->stepProgress(step); }
void TMainForm::hideProgress() { progress_->hideProgress(); }

} // namespace app
