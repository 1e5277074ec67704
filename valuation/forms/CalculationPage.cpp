/*
 * Builds the calculation page from the object form's datasets. A scrolled column holds one folding
 * box per element group, each with a navigator, a "%" button for the groups up to the doors, and a
 * grid bound to that group's dataset; a side panel holds result labels above a read-only
 * extensions grid. Buttons forward to the Hooks given to setHooks, which are read at click time,
 * so hooks set after construction still take effect, and updateButtons enables only the buttons
 * whose hook is set. The object form renames the boxes through calcGroupCaptionChanged and is
 * consulted when a box folds and when focus enters a grid.
 */
#include "valuation/forms/CalculationPage.h"

#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/LabelBinder.h"
#include "platform/dataset/ui/LineEditBinder.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "platform/widgets/Navigator.h"
#include "reference/ui/NameColumns.h"
#include "valuation/data/DataObj.h"
#include "valuation/forms/EllipsisDelegate.h"
#include "valuation/rules/element_groups.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace valuation {
namespace {

using Column = dataset::DatasetModel::Column;

// Name parts of the group boxes and grids ("GroupBox_Obj_Calc_Found"), in group order.
const char* const kGroupNames[13] = {"Found", "Wall", "Part", "Overlaps", "Floors", "Roof", "Wnd",
                                     "Doors", "Enge", "Decor_Ext", "Decor_Int", "Elem", "Adds_Enge"};

// Groups that get the two facing name columns in elementColumns; every other group, the
// engineering group included, has none.
bool hasFacing(int g)
{
    return g == kGroupFoundation || g == kGroupWalls || g == kGroupPartitions || g == kGroupOverlaps || g == kGroupFloors
        || g == kGroupBuildingElements;
}

// Which columns of a group's grid accept typing.
bool typed(int g, const QString& field)
{
    // For doors, building elements and engineering, every column takes typing, names and codes
    // included. For example, in the walls group only WEAR_PERCENTAGE, USER_KOEFF and TECH_NOTES
    // are typed, while the internal decor group also types UNITARY_PRICE and PERCENTAGE_OLD.
    if (g == kGroupDoors || g == kGroupBuildingElements || g == kGroupEngineering) return true;
    if (field == QLatin1String("WEAR_PERCENTAGE") || field == QLatin1String("USER_KOEFF") || field == QLatin1String("TECH_NOTES"))
        return true;
    return g == kGroupDecorInternal && (field == QLatin1String("UNITARY_PRICE") || field == QLatin1String("PERCENTAGE_OLD"));
}

// Twelve columns for a plain group; a facing group adds two more to make 14, and the engineering
// group drops UNITARY_PRICE to make 11. The order here is the grid's column order.
QList<Column> elementColumns(int g)
{
    QList<Column> columns;
    auto add = [&](const char* field, int width) {
        const QString name = QString::fromLatin1(field);
        // The last member gets true for each column that typed() rejects, so that column cannot be
        // typed into.
        columns.append(Column{name, {}, width, {}, !typed(g, name)});
    };
    add("CODE", 80);
    add("NAME_FULL", 300);
    add("NAME_SHORT", 160);
    add("WEAR_PERCENTAGE", 65);
    if (hasFacing(g)) {
        add("FACING_NAME_FULL", 160);
        add("FACING_NAME_SHORT", 110);
    }
    if (g != kGroupEngineering) add("UNITARY_PRICE", 120);
    add("PERCENTAGE_OLD", 110);
    add("USER_KOEFF", 95);
    add("KOEFF", 80);
    add("PERCENTAGE_NEW", 200);
    add("PERCENTAGE_ADD", 160);
    add("WEAR_PERCENTAGE_RES", 190);
    add("TECH_NOTES", 200);
    return columns;
}

// Builds a framed label named after its field and bound to that field of ds, so it follows the
// dataset's current row.
QLabel* valueLabel(dataset::Dataset& ds, const char* field)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("DBText_Calc_") + QString::fromLatin1(field));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(90);
    // A long value (a purpose's name) wraps inside the narrow side panel instead of being cut.
    label->setWordWrap(true);
    // The binder is created with no parent variable kept, so nothing in this file holds on to it.
    new dataset::ui::LabelBinder(label, &ds, QString::fromLatin1(field));
    return label;
}

} // namespace

CalculationPage::CalculationPage(Tdata_obj_form& obj, QWidget* parent) : QWidget(parent), obj_(obj)
{
    setObjectName(QStringLiteral("TabSheet_Calculation"));
    auto* layout = new QHBoxLayout(this);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* elements = new QGroupBox(QStringLiteral("Конструктивні елементи, види робіт та благоустрою"));
    auto* column = new QVBoxLayout(elements);
    // Each group box is built in index order, so boxes_, grids_ and navigators_ are all filled
    // before the constructor goes on.
    for (int g = 0; g < kElementGroupCount; ++g) column->addWidget(buildGroup(g));
    column->addStretch();
    scroll->setWidget(elements);
    // The stretch factors give the element column four fifths of the width and the side panel one
    // fifth.
    layout->addWidget(scroll, 4);

    auto* side = new QVBoxLayout;
    side->addWidget(buildParameters());
    side->addWidget(buildExtensions(), 1);
    layout->addLayout(side, 1);

    connect(&obj_, &Tdata_obj_form::calcGroupCaptionChanged, this, [this](int g, const QString& caption) {
        // IsElementGroup keeps indices that are not element groups from being used to index the 13
        // entries of boxes_.
        if (IsElementGroup(g)) boxes_[static_cast<std::size_t>(g)]->setTitle(caption);
    });
    // Called with empty hooks, so the "%" and basement buttons start disabled until setHooks
    // supplies their hooks.
    updateButtons();
}

QWidget* CalculationPage::buildGroup(int g)
{
    const auto i = static_cast<std::size_t>(g);
    const QString part = QString::fromLatin1(kGroupNames[g]);
    auto* box = new widgets::CollapsibleGroupBox(obj_.calcGroupCaption(g));
    box->setObjectName(QStringLiteral("GroupBox_Obj_Calc_") + part);
    boxes_[i] = box;
    auto* layout = new QVBoxLayout(box);

    auto* bar = new QHBoxLayout;
    auto* navigator = new widgets::Navigator;
    navigator->setObjectName(QStringLiteral("DBNavigator_Obj_Calc_") + part);
    // The navigator and the grid below it share the group's dataset, so moving or editing in one
    // shows in the other.
    navigator->setSource(new dataset::ui::DatasetNavigatorSource(obj_.groups[i], navigator));
    navigator->setVisibleButtons(widgets::kEditButtons);
    navigators_[i] = navigator;
    bar->addWidget(navigator);
    // Only groups with an index up to kGroupDoors get a "%" button; percent_ stays null for the
    // rest, and updateButtons checks for that.
    if (g <= kGroupDoors) {
        auto* percent = new QToolButton;
        percent->setObjectName(QStringLiteral("PercBtn_") + part);
        percent->setText(QStringLiteral("%"));
        percent->setProperty("tag", g);
        percent->setToolTip(QStringLiteral("Розподіл групи за відсотками кількості"));
        connect(percent, &QToolButton::clicked, this, [this, g] {
            // The hook is looked up at click time, so it may be replaced after this page is built.
            if (hooks_.percentages) hooks_.percentages(g);
        });
        percent_[i] = percent;
        bar->addWidget(percent);
    }
    if (g == kGroupFoundation) bar->addWidget(buildFoundationBar());
    bar->addStretch();
    layout->addLayout(bar);

    auto* grid = new QTableView;
    grid->setObjectName(QStringLiteral("DBGrid_Obj_Calc_") + part);
    auto* binder = new dataset::ui::GridBinder(grid, obj_.groups[i], elementColumns(g));
    binder->applyWidths();
    grid->setMinimumHeight(130);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    // The name columns follow USE_TYPE_NAME through ChangeLengthName, and the two facing columns
    // follow the same setting here. A value of 2 shows FACING_NAME_SHORT and hides the full
    // column; any other value does the reverse. Groups without facing columns get -1 from columnOf
    // and are skipped.
    reference::ChangeLengthName(*grid, obj_.settings().USE_TYPE_NAME);
    // The facing name columns follow the same setting.
    const bool full = obj_.settings().USE_TYPE_NAME != 2;
    dataset::DatasetModel* model = binder->model();
    if (const int c = model->columnOf(QStringLiteral("FACING_NAME_FULL")); c >= 0) grid->setColumnHidden(c, !full);
    if (const int c = model->columnOf(QStringLiteral("FACING_NAME_SHORT")); c >= 0) grid->setColumnHidden(c, full);
    // Selection buttons: code (not for the walls), names and facings.
    for (const char* field : {"CODE", "NAME_FULL", "NAME_SHORT", "FACING_NAME_FULL", "FACING_NAME_SHORT"}) {
        const QString name = QString::fromLatin1(field);
        // For the walls, CODE gets no selection button, so its code column has no "..." button.
        if (g == kGroupWalls && name == QLatin1String("CODE")) continue;
        const int c = model->columnOf(name);
        if (c < 0) continue;
        grid->setItemDelegateForColumn(c, new EllipsisDelegate(
                                              [this, g, name](const QModelIndex&) {
                                                  // The hook is called without a null check because
                                                  // the enabled lambda below turns the delegate's
                                                  // button off while selectionButton is unset. Errors
                                                  // thrown by the hook go to the default handler
                                                  // instead of leaving the delegate.
                                                  dataset::ui::runGuarded([&] { hooks_.selectionButton(g, name); },
                                                                          dataset::ui::defaultErrorHandler());
                                              },
                                              [this] { return static_cast<bool>(hooks_.selectionButton); }, grid));
    }
    // The filter lets eventFilter see focus arriving at any element grid.
    grid->installEventFilter(this);
    grids_[i] = grid;
    layout->addWidget(grid);

    // A folding box posts its group's edit; a refused post unfolds it again.
    connect(box, &widgets::CollapsibleGroupBox::collapsedChanged, this, [this, box, g](bool collapsed) {
        // Folding first asks the object form (which posts the group's edit); when it answers
        // false, the box is unfolded again. If that unfolding signals again, collapsed is false
        // and the handler does nothing more.
        if (collapsed && !obj_.GroupBox_Obj_Calc_Collapsed(g)) box->setCollapsed(false);
    });
    return box;
}

QWidget* CalculationPage::buildFoundationBar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    // The left margin sets the height field apart from the foundation's "%" button in the same
    // bar.
    layout->setContentsMargins(12, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Висота фундамента з цоколем(м)")));
    auto* height = new QLineEdit;
    height->setObjectName(QStringLiteral("DBEdit_BASEMENT_HEIGHT"));
    height->setFixedWidth(70);
    // The height field and the letter navigator both work on Obj_Main_DSet, so its Post and Cancel
    // buttons apply to a typed basement height.
    new dataset::ui::LineEditBinder(height, &obj_.Obj_Main_DSet, QStringLiteral("BASEMENT_HEIGHT"));
    layout->addWidget(height);
    auto* letterBar = new widgets::Navigator;
    letterBar->setObjectName(QStringLiteral("DBNavigator_Obj_Calc_Letter"));
    letterBar->setSource(new dataset::ui::DatasetNavigatorSource(&obj_.Obj_Main_DSet, letterBar));
    letterBar->setVisibleButtons(widgets::NavButton::Post | widgets::NavButton::Cancel | widgets::NavButton::Refresh);
    // Refresh is replaced so that it reloads the letters through the object form instead of using
    // the navigator's default action.
    letterBar->setAction(widgets::NavButton::Refresh, [this] { obj_.refreshLetters(); });
    layout->addWidget(letterBar);
    basement_ = new QToolButton;
    basement_->setObjectName(QStringLiteral("Basement_Btn"));
    basement_->setText(QStringLiteral("Підвал"));
    basement_->setToolTip(QStringLiteral("Поправка на підвал у випадку окремої оцінки будинка та підвала."));
    connect(basement_, &QToolButton::clicked, this, [this] {
        if (hooks_.basementCorrection) hooks_.basementCorrection();
    });
    layout->addWidget(basement_);
    return bar;
}

QWidget* CalculationPage::buildExtensions()
{
    auto* box = new QGroupBox(QStringLiteral("У тому числі"));
    auto* layout = new QVBoxLayout(box);
    extensions_ = new QTableView;
    extensions_->setObjectName(QStringLiteral("DBGrid_Obj_Adds"));
    const QList<Column> columns = {
        {QStringLiteral("NAME_FULL"), {}, 140, {}, true}, {QStringLiteral("NAME_SHORT"), {}, 100, {}, true},
        {QStringLiteral("VOLUME"), {}, 70, {}, true},     {QStringLiteral("PERIMETER"), {}, 70, {}, true},
        {QStringLiteral("AREA"), {}, 70, {}, true},       {QStringLiteral("FLOORS_NUMBER"), {}, 70, {}, true},
        {QStringLiteral("HEIGHT"), {}, 60, {}, true},     {QStringLiteral("PERIMETER_TO_AREA"), {}, 60, {}, true},
    };
    // Every column is marked read-only and the model is also set read-only, so the extensions can
    // only be viewed.
    auto* binder = new dataset::ui::GridBinder(extensions_, &obj_.Obj_Adds_DSet, columns, true);
    binder->model()->setReadOnly(true);
    binder->applyWidths();
    reference::ChangeLengthName(*extensions_, obj_.settings().USE_TYPE_NAME);
    layout->addWidget(extensions_);
    return box;
}

QWidget* CalculationPage::buildParameters()
{
    auto* box = new QGroupBox(QStringLiteral("Параметри об'єкта оцінки"));
    box->setObjectName(QStringLiteral("GroupBox_Obj_Calc_Parameters"));
    auto* grid = new QGridLayout(box);
    dataset::Dataset& letters = obj_.Obj_Main_DSet;
    dataset::Dataset& object = obj_.Obj_Base_DSet;
    int row = 0;
    // Fills one row per call: caption in column 0 and value in column 1, with the rows numbered in
    // call order.
    auto add = [&](QLabel* caption, QLabel* value) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    auto text = [](const char* caption) { return new QLabel(QString::fromUtf8(caption)); };
    add(text("Літер"), valueLabel(letters, "OBJ_SUB_CODE"));
    add(text("Призначення"), valueLabel(letters, "PURPOSE_CODE"));
    add(text("Рік побудови"), valueLabel(letters, "DATE_OF_BUILDING"));
    add(text("Об'єкт аналог"), valueLabel(letters, "ANALOG_CODE_SUM"));
    add(text("Реєстровий №"), valueLabel(object, "REESTR_CODE"));
    add(text("Дата обчислення"), valueLabel(object, "CALCULATION_DATE"));
    add(text("Об'єм будівлі (м3)"), valueLabel(letters, "VOLUME"));
    add(text("Периметр будівлі (м)"), valueLabel(letters, "PERIMETER"));
    add(text("Площа основи будівлі (м2)"), valueLabel(letters, "AREA_FLOOR_1"));
    add(text("Факт. кількість поверхів"), valueLabel(letters, "FLOORS_FACT"));
    // The two price captions are kept so that setPriceCaptions can rename them later; the other
    // captions stay fixed.
    priceCaption_ = text("Вартість м3(грн.)");
    add(priceCaption_, valueLabel(letters, "PRICE"));
    calcPriceCaption_ = text("Вартість 1м3 з урах. поправок(грн.)");
    add(calcPriceCaption_, valueLabel(letters, "CALC_PRICE"));
    add(text("Вартість заміщення(грн.)"), valueLabel(letters, "REBUILD_PRICE"));
    add(text("% зносу"), valueLabel(letters, "WEAR_PERCENTAGE"));
    add(text("Інвентаризаційна вартість(грн.)"), valueLabel(letters, "INVENT_PRICE"));
    return box;
}

void CalculationPage::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    // Re-enables the buttons to match which hooks are now set.
    updateButtons();
}

void CalculationPage::updateButtons()
{
    // Entries for groups past the doors are null and are skipped.
    for (QToolButton* percent : percent_)
        if (percent) percent->setEnabled(static_cast<bool>(hooks_.percentages));
    if (basement_) basement_->setEnabled(static_cast<bool>(hooks_.basementCorrection));
}

void CalculationPage::setPriceCaptions(const QString& price, const QString& calcPrice)
{
    priceCaption_->setText(price);
    calcPriceCaption_->setText(calcPrice);
}

bool CalculationPage::eventFilter(QObject* watched, QEvent* event)
{
    // Entering an element grid posts the first open edit of the groups.
    if (event->type() == QEvent::FocusIn) {
        // Only the element grids count; focus arriving at the extensions grid or anywhere else
        // does not post. The event is still passed on, so the grid gets its focus as usual.
        for (QTableView* grid : grids_) {
            if (watched != grid) continue;
            obj_.DBGrid_Obj_Calc_ElementsEnter();
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace valuation
