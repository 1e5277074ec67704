/*
 * Builds the object-base tab: a read-only list of objects with its toolbar, an edit form for the
 * object being edited, and a bottom row holding the address, seismicity, building-work index and
 * owners. The same widgets serve two modes. enter binds them to the view dataset or to the
 * edited-object dataset, through binders kept in binders_. leave, or the next enter, deletes those
 * binders and empties the edits. Toolbar commands go either to the object list (create, delete,
 * refresh, search) or to hooks set from outside, and whether a hook is set also decides whether
 * its button is enabled.
 */
#include "app/objectbase/ObjectBasePage.h"

#include "addresses/data/DataModuleAddress.h"
#include "addresses/data/DataOwners.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "addresses/ui/OwnersPanel.h"
#include "app/objectbase/ObjectAddress.h"
#include "app/objectbase/ObjectBaseWindows.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/LineEditBinder.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"
#include "valuation/data/DataObj.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace app {
namespace {

// The list's navigator: the list itself is read-only, its insert and delete
// create and delete objects, and its refresh re-reads the list with the filter.
class ObjectListSource : public dataset::ui::DatasetNavigatorSource {
public:
    // page_ does every command; the source only forwards the navigator's Insert, Delete and
    // Refresh to it.
    ObjectListSource(dataset::Dataset* list, ObjectBasePage* page) : DatasetNavigatorSource(list, page), page_(page) {}

    // Modifying is allowed whenever the list is open, even though the grid model is read-only, so
    // Insert and Delete stay usable.
    bool canModify() const override { return dataset() && dataset()->isOpen(); }
    void insert() override { page_->createObject(); }
    void remove() override { page_->deleteObject(); }
    void refresh() override { page_->refreshList(); }

private:
    ObjectBasePage* page_;
};

using addresses::ui::column;

// Makes an auto-raised button with its text beside a standard style icon, reuses the caption as
// the tooltip, and adds it to the bar, which takes ownership.
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// A width of zero or less leaves the minimum width at the widget's default.
QLineEdit* lineEdit(const QString& name, int width = 0)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (width > 0)
        edit->setMinimumWidth(width);
    return edit;
}

// dataset::Abort is passed over silently; any other error becomes a translated stop message under
// the znt caption.
void report(const std::exception& e)
{
    if (dynamic_cast<const dataset::Abort*>(&e))
        return;
    widgets::messages().stop(db::kZntCaption, db::translateApplicationError(dataset::errorText(e)));
}

} // namespace

ObjectBasePage::ObjectBasePage(valuation::Tdata_obj_form& objects, addresses::Tdata_module_address_obj_form& addresses,
                               addresses::TData_Owners& owners, ObjectBaseWindows& windows, QWidget* parent)
    : QWidget(parent), objects_(objects), addresses_(addresses), owners_(owners), windows_(windows)
{
    setObjectName(QStringLiteral("TabSheet_Obj_Base"));
    buildLayout();
    // Runs right after the layout, so every edit starts empty and read-only, and the address
    // button, index and seismicity controls start disabled.
    unbindAll();
}

ObjectBasePage::~ObjectBasePage()
{
    for (const auto& c : follow_)
        disconnect(c);
}

void ObjectBasePage::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    // Button states depend on which hooks are set, so they are recomputed whenever the hooks are
    // replaced.
    updateCommandButtons();
}

void ObjectBasePage::runHook(Hook hook) const
{
    // Hook is a pointer to a member of Hooks. When that member is unset, the click does nothing.
    if (hooks_.*hook)
        (hooks_.*hook)();
}

void ObjectBasePage::connectHook(QToolButton* button, Hook hook)
{
    // The lambda reads hooks_ at click time, so hooks given later through setHooks take effect
    // without reconnecting.
    connect(button, &QToolButton::clicked, this, [this, hook] { runHook(hook); });
}

// ------------------------------------------------------------------ layout

void ObjectBasePage::buildLayout()
{
    auto* bottom = new QHBoxLayout;
    // Stretch factors 3, 2 and 5 split the bottom row between the address, the seismicity/index
    // column and the owners.
    bottom->addWidget(buildAddressPanel(), 3);
    bottom->addWidget(buildSeismicityAndIndex(), 2);
    ownersPanel_ = new addresses::OwnersPanel(owners_, windows_.ownerEditor);
    bottom->addWidget(ownersPanel_, 5);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    // The list group is item 0, the edit group item 1 and the bottom row item 2. enter() changes
    // item 2's stretch.
    layout_->addWidget(buildListGroup(), 1);
    layout_->addWidget(buildEditGroup());
    layout_->addLayout(bottom);
}

QWidget* ObjectBasePage::buildListGroup()
{
    listGroup_ = new QGroupBox(QStringLiteral("Обєкти оцінки"));
    listGroup_->setObjectName(QStringLiteral("GroupBox_Obj_List"));

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar_Obj_Base"));
    listNavigator_ = new widgets::Navigator;
    listNavigator_->setObjectName(QStringLiteral("Navigator_Obj_Base"));
    using widgets::NavButton;
    listNavigator_->setVisibleButtons(widgets::kMoveButtons | NavButton::Insert | NavButton::Delete | NavButton::Refresh);
    addresses::ui::setDirectoryHints(listNavigator_);
    bar->addWidget(listNavigator_);
    bar->addSeparator();
    editButton_ = toolButton(bar, QStringLiteral("UnLock_Obj_Btn"), QStringLiteral("Редагувати об'єкт"), QStyle::SP_FileDialogContentsView);
    bar->addSeparator();
    exportButton_ = toolButton(bar, QStringLiteral("Export_Obj_Btn"), QStringLiteral("Експорт об'єкту"), QStyle::SP_ArrowUp);
    importButton_ = toolButton(bar, QStringLiteral("Import_Obj_Btn"), QStringLiteral("Імпорт об'єкту"), QStyle::SP_ArrowDown);
    bar->addSeparator();
    titleButton_ = toolButton(bar, QStringLiteral("ToolButton30"), QStringLiteral("Титульна сторінка"), QStyle::SP_FileIcon);
    summaryButton_ = toolButton(bar, QStringLiteral("ToolButtonResultFromView"), QStringLiteral("Зведений акт"), QStyle::SP_FileDialogDetailedView);
    bar->addSeparator();
    searchButton_ = toolButton(bar, QStringLiteral("Serach_Obj_Btn"), QStringLiteral("Пошук"), QStyle::SP_FileDialogContentsView);
    bar->addSeparator();
    summaryByCityButton_ = toolButton(bar, QStringLiteral("ToolButtonActByChif"), QStringLiteral("Зведений акт по населеним пунктам"),
                                      QStyle::SP_FileDialogListView);

    listGrid_ = new QTableView;
    listGrid_->setObjectName(QStringLiteral("DBGrid_Obj_Base"));
    listGrid_->verticalHeader()->setVisible(false);
    listGrid_->verticalHeader()->setDefaultSectionSize(22);
    listGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listBinder_ = new dataset::ui::GridBinder(
        listGrid_, &objects_.Obj_View_Base_DSet,
        {addresses::ui::textColumn("USAGE_FLAG", QStringLiteral("Статус"), 95), // a number shown as a word
         column("ID_OBJ", QStringLiteral("Ідентифікатор"), 115),
         column("OBJ_CODE", QStringLiteral("Реєстр.№"), 85), column("INVENT_CODE", QStringLiteral("Інвентарний номер"), 150),
         column("JUST_CODE", QStringLiteral("№ РПВН"), 85), column("CALCULATION_DATE", QStringLiteral("Дата обчислення"), 135),
         column("INVENT_DATE", QStringLiteral("Дата інвентаризації"), 155), column("EXECUTOR_NAME", QStringLiteral("Виконавець"), 200),
         column("SUPERVISERS_NAME", QStringLiteral("Перевіряюча особа"), 200),
         column("REBUILD_PRICE_ALL", QStringLiteral("Вартість заміщення(грн.)"), 190),
         column("INVENT_PRICE_ALL", QStringLiteral("Інвентар. вартість(грн.)"), 180)},
        true);
    listBinder_->setErrorHandler(addresses::ui::stopMessageHandler());
    // The grid refuses edits; fields are changed only through the edit form in edit mode.
    listBinder_->model()->setReadOnly(true);
    // The executor, the checking person and the prices are painted grey.
    listBinder_->model()->setCellStyle([](const dataset::RowView& row, const dataset::Field& field, int role) -> QVariant {
        // Built once, on first use.
        static const QStringList grey{QStringLiteral("EXECUTOR_NAME"), QStringLiteral("SUPERVISERS_NAME"),
                                      QStringLiteral("REBUILD_PRICE_ALL"), QStringLiteral("INVENT_PRICE_ALL")};
        if (role == Qt::BackgroundRole && grey.contains(field.name()))
            return QColor(0xDC, 0xDC, 0xDC);
        if (role == Qt::ToolTipRole && field.name() == QLatin1String("USAGE_FLAG")) {
            const QString holder = objectbase::lockHolderText(row);
            return holder.isEmpty() ? QVariant() : QVariant(holder);
        }
        return {};
    });
    listSource_ = new ObjectListSource(&objects_.Obj_View_Base_DSet, this);
    listSource_->setErrorHandler(addresses::ui::stopMessageHandler());
    listNavigator_->setSource(listSource_);
    listNavigator_->setHint(widgets::NavButton::Insert, QStringLiteral("Вставити"));

    auto* layout = new QVBoxLayout(listGroup_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(listGrid_);

    // Search is handled here. The six hooked buttons go through one table, so each is wired the
    // same way.
    connect(searchButton_, &QToolButton::clicked, this, &ObjectBasePage::searchObject);
    const std::pair<QToolButton*, Hook> hooked[] = {
        {editButton_, &Hooks::editObject}, {exportButton_, &Hooks::exportObject}, {importButton_, &Hooks::importObject},
        {titleButton_, &Hooks::titlePage}, {summaryButton_, &Hooks::summaryAct}, {summaryByCityButton_, &Hooks::summaryActByCity}};
    for (const auto& [button, hook] : hooked)
        connectHook(button, hook);
    // When the list view is reset, export and import follow whether it now has rows.
    connect(&objects_.Obj_View_Base_DSet, &dataset::Dataset::viewReset, this, &ObjectBasePage::updateCommandButtons);
    return listGroup_;
}

QWidget* ObjectBasePage::buildEditGroup()
{
    editGroup_ = new QGroupBox(QStringLiteral("Редагування об'єкту"));
    editGroup_->setObjectName(QStringLiteral("GroupBox_Obj_Edit"));

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar_Obj_Edit"));
    QToolButton* lock = toolButton(bar, QStringLiteral("Lock_Obj_Btn"), QStringLiteral("Заблокувати об'єкт"), QStyle::SP_DialogSaveButton);
    connectHook(lock, &Hooks::lockObject);

    idEdit_ = lineEdit(QStringLiteral("DBEdit_ID_OBJ"), 120);
    auto* idButton = new QToolButton;
    idButton->setObjectName(QStringLiteral("glSpeedButton1"));
    idButton->setText(QStringLiteral("№"));
    idButton->setToolTip(QStringLiteral("Змінити ідентифікатор"));
    connect(idButton, &QToolButton::clicked, this, &ObjectBasePage::changeIdentifier);
    objCode_ = lineEdit(QStringLiteral("DBEdit_OBJ_CODE"));
    inventCode_ = lineEdit(QStringLiteral("DBEdit_INVENT_CODE"));
    justCode_ = lineEdit(QStringLiteral("DBEdit_JUST_CODE"));
    calcDate_ = lineEdit(QStringLiteral("DBEdit_CALCULATION_DATE"));
    inventDate_ = lineEdit(QStringLiteral("DBEdit_INVENT_DATE"));
    executor_ = lineEdit(QStringLiteral("DBEdit_EXECUTOR_NAME"), 220);
    supervisor_ = lineEdit(QStringLiteral("DBEdit_SUPERVISERS_NAME"), 220);
    auto* supervisorButton = new QToolButton;
    supervisorButton->setObjectName(QStringLiteral("SpeedButton2"));
    supervisorButton->setText(QStringLiteral("..."));
    connect(supervisorButton, &QToolButton::clicked, this, &ObjectBasePage::chooseSupervisor);
    rebuildPrice_ = lineEdit(QStringLiteral("DBEdit_REBUILD_PRICE_ALL"));
    inventPrice_ = lineEdit(QStringLiteral("DBEdit_INVENT_PRICE_ALL"));

    // Four captioned fields a row; a field with a button has it on its right.
    struct Cell {
        QString caption;
        QLineEdit* edit;
        QToolButton* button = nullptr;
    };
    const Cell cells[] = {{QStringLiteral("Ідентифікатор"), idEdit_, idButton},
                          {QStringLiteral("Реєстр.№"), objCode_},
                          {QStringLiteral("Інвентарний номер"), inventCode_},
                          {QStringLiteral("№ РПВН"), justCode_},
                          {QStringLiteral("Дата обчислення"), calcDate_},
                          {QStringLiteral("Дата інвентаризації"), inventDate_},
                          {QStringLiteral("Виконавець"), executor_},
                          {QStringLiteral("Перевіряюча особа"), supervisor_, supervisorButton},
                          {QStringLiteral("Вартість заміщення(грн.)"), rebuildPrice_},
                          {QStringLiteral("Інвентар. вартість(грн.)"), inventPrice_}};
    auto* grid = new QGridLayout;
    // i / 4 gives the row and i % 4 * 2 the label column, so labels sit in even columns and edits
    // in odd ones. For example, i = 7 (Перевіряюча особа) lands in row 1, with its label in column
    // 6 and its edit and button in column 7. The ten cells fill two rows and half of a third.
    for (int i = 0; i < static_cast<int>(std::size(cells)); ++i) {
        const Cell& cell = cells[i];
        const int row = i / 4;
        const int labelColumn = i % 4 * 2;
        grid->addWidget(new QLabel(cell.caption), row, labelColumn);
        if (!cell.button) {
            grid->addWidget(cell.edit, row, labelColumn + 1);
            continue;
        }
        auto* withButton = new QHBoxLayout;
        withButton->setSpacing(2);
        withButton->addWidget(cell.edit, 1);
        withButton->addWidget(cell.button);
        grid->addLayout(withButton, row, labelColumn + 1);
    }
    // Only the odd (edit) columns stretch; labels keep their natural width.
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);

    auto* layout = new QVBoxLayout(editGroup_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addLayout(grid);
    // The Maximum vertical policy keeps the edit group at its size hint, so spare height goes
    // elsewhere.
    editGroup_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return editGroup_;
}

QWidget* ObjectBasePage::buildAddressPanel()
{
    auto* box = new QGroupBox(QStringLiteral("Адреса об'єкту"));
    box->setObjectName(QStringLiteral("GroupBox_Address"));
    region_ = lineEdit(QStringLiteral("DBEdit_REGION_NAME"));
    district_ = lineEdit(QStringLiteral("DBEdit_DISTRICT_NAME"));
    city_ = lineEdit(QStringLiteral("DBEdit_CITY_NAME"));
    street_ = lineEdit(QStringLiteral("DBEdit_STREET_NAME"));
    number_ = lineEdit(QStringLiteral("DBEdit_NUMBER"));
    addressButton_ = new QToolButton;
    addressButton_->setObjectName(QStringLiteral("Address_Btn"));
    addressButton_->setText(QStringLiteral("..."));
    addressButton_->setToolTip(QStringLiteral("Змінити адресу"));
    connect(addressButton_, &QToolButton::clicked, this, &ObjectBasePage::changeAddress);

    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(new QLabel(QStringLiteral("Область")), 0, 0);
    grid->addWidget(region_, 0, 1);
    grid->addWidget(addressButton_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Район")), 1, 0);
    // Rows below the first span the edit and button columns together; only the region row carries
    // the "..." button.
    grid->addWidget(district_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Місто (селищє, село)")), 2, 0);
    grid->addWidget(city_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Вулиця")), 3, 0);
    grid->addWidget(street_, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Номер")), 4, 0);
    grid->addWidget(number_, 4, 1, 1, 2);
    // The empty row 5 takes any extra height, keeping the fields at the top.
    grid->setRowStretch(5, 1);
    return box;
}

QWidget* ObjectBasePage::buildSeismicityAndIndex()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    seismicityGroup_ = new QGroupBox(QStringLiteral("Сейсмічність регіону"));
    seismicityGroup_->setObjectName(QStringLiteral("glGroupBox_Seismicity"));
    seismicity_ = new QButtonGroup(this);
    seismicity_->setExclusive(true);
    auto* boxes = new QVBoxLayout(seismicityGroup_);
    const QString texts[] = {QStringLiteral("До 6 балів включно"), QStringLiteral("7 балів"), QStringLiteral("8 балів")};
    // Ids 1 to 3 are the SEISMICITY_OBJ values that showSeismicity matches, and the value passed
    // to seismicityClicked.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(texts[i]);
        box->setObjectName(QStringLiteral("glCheckBoxBase%1").arg(i + 1));
        seismicity_->addButton(box, i + 1);
        boxes->addWidget(box);
    }
    connect(seismicity_, &QButtonGroup::idClicked, this, &ObjectBasePage::seismicityClicked);

    auto* indexBox = new QGroupBox(QStringLiteral("Індекс зміни будівельно монтажних робіт"));
    indexBox->setObjectName(QStringLiteral("GroupBox_MountKoeff"));
    mountKoeff_ = lineEdit(QStringLiteral("DBEdit_MOUNT_KOEFF"));
    auto* indexLayout = new QVBoxLayout(indexBox);
    indexLayout->addWidget(mountKoeff_);

    layout->addWidget(seismicityGroup_);
    layout->addWidget(indexBox);
    layout->addStretch();
    return column;
}

// ------------------------------------------------------------------ binding

QLineEdit* ObjectBasePage::bindLine(QLineEdit* edit, dataset::Dataset* ds, const QString& field, bool readOnly)
{
    // Each binder is kept in binders_ so that unbindAll can delete it.
    auto* binder = new dataset::ui::LineEditBinder(edit, ds, field);
    binder->setErrorHandler(addresses::ui::stopMessageHandler());
    binder->setReadOnly(readOnly);
    binders_.push_back(binder);
    return edit;
}

void ObjectBasePage::bindCommon(dataset::Dataset* ds, bool editable)
{
    // The address names are read-only in both modes; they change only through the address button.
    // Only the number and the index follow editable.
    bindLine(region_, ds, QStringLiteral("REGION_NAME"), true);
    bindLine(district_, ds, QStringLiteral("DISTRICT_NAME"), true);
    bindLine(city_, ds, QStringLiteral("CITY_NAME"), true);
    bindLine(street_, ds, QStringLiteral("STREET_NAME"), true);
    bindLine(number_, ds, QStringLiteral("NUMBER"), !editable);
    bindLine(mountKoeff_, ds, QStringLiteral("MOUNT_KOEFF"), !editable);
    addressButton_->setEnabled(editable);
    // number_ is enabled in both modes; when browsing, its binder keeps it read-only.
    number_->setEnabled(true);
    mountKoeff_->setEnabled(editable);
    seismicityGroup_->setEnabled(editable);
    followSeismicity(ds);
}

void ObjectBasePage::bindEdited()
{
    dataset::Dataset* ds = &objects_.Obj_Base_DSet;
    // The identifier changes only through the № button and the supervisor only through "...". The
    // executor and the two prices are read-only.
    bindLine(idEdit_, ds, QStringLiteral("ID_OBJ"), true);
    bindLine(objCode_, ds, QStringLiteral("OBJ_CODE"), false);
    bindLine(inventCode_, ds, QStringLiteral("INVENT_CODE"), false);
    bindLine(justCode_, ds, QStringLiteral("JUST_CODE"), false);
    bindLine(calcDate_, ds, QStringLiteral("CALCULATION_DATE"), false);
    bindLine(inventDate_, ds, QStringLiteral("INVENT_DATE"), false);
    bindLine(executor_, ds, QStringLiteral("EXECUTOR_NAME"), true);
    bindLine(supervisor_, ds, QStringLiteral("SUPERVISERS_NAME"), true);
    bindLine(rebuildPrice_, ds, QStringLiteral("REBUILD_PRICE_ALL"), true);
    bindLine(inventPrice_, ds, QStringLiteral("INVENT_PRICE_ALL"), true);
}

void ObjectBasePage::unbindAll()
{
    // Deleting the binders detaches the edits from the datasets. The edits are then emptied and
    // made read-only, so no old value stays visible or editable.
    for (QObject* b : binders_)
        delete b;
    binders_.clear();
    for (QLineEdit* e : {idEdit_, objCode_, inventCode_, justCode_, calcDate_, inventDate_, executor_, supervisor_,
                         rebuildPrice_, inventPrice_, region_, district_, city_, street_, number_, mountKoeff_}) {
        e->clear();
        e->setReadOnly(true);
    }
    for (const auto& c : follow_)
        disconnect(c);
    follow_.clear();
    ownersPanel_->unbind();
    addressButton_->setEnabled(false);
    mountKoeff_->setEnabled(false);
    seismicityGroup_->setEnabled(false);
    // Called from leave(), mode is already None and all three boxes clear. Called from enter(), it
    // runs with the previous mode, and followSeismicity then shows the new dataset.
    showSeismicity();
}

void ObjectBasePage::followSeismicity(dataset::Dataset* ds)
{
    // Earlier connections are cut first, so switching datasets never leaves two sets of followers.
    for (const auto& c : follow_)
        disconnect(c);
    follow_.clear();
    const auto show = [this] { showSeismicity(); };
    follow_.push_back(connect(ds, &dataset::Dataset::currentRowChanged, this, show));
    follow_.push_back(connect(ds, &dataset::Dataset::rowChanged, this, show));
    follow_.push_back(connect(ds, &dataset::Dataset::viewReset, this, show));
    follow_.push_back(connect(ds, &dataset::Dataset::stateChanged, this, show));
    // The edited dataset also repaints when the form emits objectShown.
    if (ds == &objects_.Obj_Base_DSet)
        follow_.push_back(connect(&objects_, &valuation::Tdata_obj_form::objectShown, this, show));
    showSeismicity();
}

void ObjectBasePage::showSeismicity()
{
    // The dataset is chosen by mode_, not by which one is followed. Mode None gives no dataset, so
    // value stays 0.
    const dataset::Dataset* ds = mode_ == Mode::Edit ? &objects_.Obj_Base_DSet
                               : mode_ == Mode::View ? &objects_.Obj_View_Base_DSet
                                                     : nullptr;
    int value = 0;
    if (ds && ds->isOpen() && !ds->isEmpty())
        value = ds->field(QStringLiteral("SEISMICITY_OBJ")).asInt();
    // An exclusive group cannot show "none": switch exclusivity off to clear.
    seismicity_->setExclusive(false);
    // Only the box whose id equals value is checked; 0 or any value outside 1 to 3 leaves all
    // three clear.
    for (int id = 1; id <= 3; ++id)
        seismicity_->button(id)->setChecked(id == value);
    seismicity_->setExclusive(true);
}

int ObjectBasePage::shownSeismicity() const
{
    // checkedId is -1 when no box is checked, and that comes back as 0.
    const int id = seismicity_->checkedId();
    return id > 0 ? id : 0;
}

void ObjectBasePage::updateCommandButtons()
{
    // For example, browsing an empty list leaves edit and search enabled (title and the summaries
    // too, if hooked) while export and import are off. In edit mode, or with no mode, every one of
    // these buttons is off.
    const bool browsing = mode_ == Mode::View;
    const bool rows = browsing && objects_.list.hasRows();
    editButton_->setEnabled(browsing);
    exportButton_->setEnabled(rows && hooks_.exportObject);
    importButton_->setEnabled(rows && hooks_.importObject);
    titleButton_->setEnabled(browsing && hooks_.titlePage);
    summaryButton_->setEnabled(browsing && hooks_.summaryAct);
    summaryByCityButton_->setEnabled(browsing && hooks_.summaryActByCity);
    searchButton_->setEnabled(browsing);
}

QTabWidget* ObjectBasePage::pane() const
{
    // Walks up the parents, since a QTabWidget keeps its pages inside an inner stacked widget
    // rather than as direct children.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    return nullptr;
}

void ObjectBasePage::showTabsFor(Mode mode)
{
    QTabWidget* tabs = pane();
    if (!tabs)
        return;
    tabs->setCurrentIndex(tabs->indexOf(this));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i) == this)
            continue;
        // Browsing shows this tab alone; editing adds the letters (the next tab).
        const bool letters = i == tabs->indexOf(this) + 1;
        tabs->setTabVisible(i, mode == Mode::Edit && letters);
    }
}

// ------------------------------------------------------------------ modes

void ObjectBasePage::enterView() { enter(Mode::View); }
void ObjectBasePage::leaveView() { leave(); }
void ObjectBasePage::enterEdit() { enter(Mode::Edit); }
void ObjectBasePage::leaveEdit() { leave(); }

void ObjectBasePage::enter(Mode mode)
{
    // The old binders are deleted first, while mode_ still holds the previous mode.
    unbindAll();
    mode_ = mode;
    const bool editing = mode == Mode::Edit;
    listGroup_->setVisible(!editing);
    editGroup_->setVisible(editing);
    // Browsing gives the room to the list, editing to the address and the owners.
    layout_->setStretch(2, editing ? 1 : 0);
    bindCommon(editing ? &objects_.Obj_Base_DSet : &objects_.Obj_View_Base_DSet, editing);
    if (editing) {
        bindEdited();
        ownersPanel_->showEditedOwners();
    } else {
        ownersPanel_->showListOwners();
    }
    updateCommandButtons();
    showTabsFor(mode);
}

void ObjectBasePage::leave()
{
    mode_ = Mode::None;
    unbindAll();
    updateCommandButtons();
}

// ------------------------------------------------------------------ commands

void ObjectBasePage::createObject()
{
    // ask returns nothing on cancel, and then nothing is created.
    const std::optional<double> id = windows_.newCode.ask();
    if (!id)
        return;
    // A new object starts at the first address codes, the index from settings and the current
    // executor.
    const addresses::FirstAddressCodes first = addresses_.FirstAddress();
    objectbase::NewObject object;
    object.id = *id;
    object.regionCode = first.regionCode;
    object.districtCode = first.districtCode;
    object.cityCode = first.cityCode;
    object.streetCode = first.streetCode;
    object.mountKoeff = objects_.settings().IndexBMR;
    object.executorCode = objects_.znt().CurrentExecutorCode;
    bool shown = false;
    try {
        shown = objects_.list.createObject(object);
    } catch (const std::exception& e) {
        // The rollback's own failure is swallowed, so the creation error is the one reported.
        try { objects_.znt().transaction().rollback(); } catch (const std::exception&) {}
        report(e);
        return;
    }
    updateCommandButtons();
    // The editor opens the list's current object: only when it is the new one.
    if (shown)
        runHook(&Hooks::editObject);
}

void ObjectBasePage::deleteObject()
{
    try {
        objects_.list.deleteCurrent();
    } catch (const std::exception& e) {
        report(e);
    }
    // Buttons are recomputed even after a failure.
    updateCommandButtons();
}

void ObjectBasePage::refreshList()
{
    // The current id is stored before the reopen; with no rows, the previously stored
    // LastActiveViewObject is kept.
    if (objects_.list.hasRows())
        objects_.LastActiveViewObject = objects_.list.currentId();
    objects_.list.ReOpenViewObj();
    updateCommandButtons();
}

void ObjectBasePage::searchObject()
{
    // A closed list opens no dialog.
    if (!objects_.list.isOpen())
        return;
    widgets::execDialog(windows_.search);
}

bool ObjectBasePage::changeAddress()
{
    // The editor is handed over as a lambda on windows_. The result tells whether the address was
    // actually written.
    return changeEditedObjectAddress(objects_, &owners_, [this](const addresses::AddressValues& input, double id) {
        return windows_.addressEditor.choose(input, id);
    });
}

void ObjectBasePage::changeIdentifier()
{
    // Owner links are posted before the form's own identifier handler runs.
    owners_.postLinks();
    objects_.glSpeedButton1Click();
}

void ObjectBasePage::chooseSupervisor()
{
    // As for the identifier, owner links are posted before the form's handler.
    owners_.postLinks();
    objects_.SpeedButton2Click();
}

void ObjectBasePage::seismicityClicked(int value)
{
    // Clicks made when not in edit mode are ignored; in those modes the group is also disabled by
    // bindCommon or unbindAll.
    if (mode_ != Mode::Edit)
        return;
    try {
        objects_.glCheckBoxBaseClick(value);
    } catch (const std::exception& e) {
        report(e);
    }
    // The boxes are re-read from the field after every edit-mode click, so a refused or failed
    // change shows the stored value again.
    showSeismicity();
}

} // namespace app
