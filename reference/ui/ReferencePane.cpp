/*
 * Builds the reference pane as two tabs. The analog base holds the analog list above a tab widget
 * with the element groups, the volume grid and the cost grid. The classifiers tab holds one grid
 * per dataset of the data module. After construction the pane only reacts to the module's signals:
 * analogShown refreshes the group titles and P/S grids, sectionChoiceChanged retitles the analog
 * group, and devalChanged repaints every table. Names of boxes and grids are derived from the
 * dataset names, so each widget's name follows the dataset it shows.
 */
#include "reference/ui/ReferencePane.h"

#include "platform/dataset/Dataset.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "reference/data/DataNdi.h"
#include "reference/ui/NameColumns.h"
#include "reference/ui/PsGridWidget.h"
#include "reference/ui/ReadOnlyGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace reference {
namespace {

// A listed field the dataset lacks still gets a column, measured by its own name.
const QStringList kAnalogColumns = {"CODE", "NAME_FULL", "NAME_SHORT", "PRICE", "VOLUME", "PERIMETER", "AREA",
                                    "FLOORS_NUMBER", "HEIGHT", "PERIMETER_TO_AREA", "MEASUREMENT_NAME_FULL",
                                    "MEASUREMENT_NAME_SHORT"};
const QStringList kElementColumns = {"CODE", "NAME_FULL", "NAME_SHORT", "PRICE", "PERCENTAGE",
                                     "PERCENTAGE_S1", "PERCENTAGE_S2", "PERCENTAGE_S3", "PERCENTAGE_S4"};
const QStringList kNotesColumns = {"CODE", "NAME_FULL", "NAME_SHORT", "PERCENTAGE"};
const QStringList kClassifierColumns = {"CODE", "NAME_FULL", "NAME_SHORT"};
const QStringList kParamsColumns = {"OBJ_TYPE", "OBJ_CODE", "OBJ_SUB_CODE", "NAME_FULL", "NAME_SHORT",
                                    "COMMENTS_FULL", "COMMENTS_SHORT", "N", "K", "A", "A_MIN", "A_MAX", "VOLUME",
                                    "B_PRICE", "T_TYPE", "MEASUREMENT_NAME_FULL", "MEASUREMENT_NAME_SHORT"};

// Each element box shows about seven rows before its grid scrolls.
constexpr int kElementGridHeight = 190;

// "NDI_Found_DSet" → "NDI_Found": the stem the box and grid names share.
QString stemOf(const dataset::Dataset* ds)
{
    // ds must not be null, since it is read at once. A name without the "_DSet" ending comes back
    // unchanged.
    QString stem = ds->name();
    if (stem.endsWith(QLatin1String("_DSet")))
        stem.chop(5);
    return stem;
}

QWidget* page(QWidget* content)
{
    // The page has no parent until a tab, splitter or layout takes it. Every tab and splitter page
    // in the pane gets the same 2-pixel margins.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return page;
}

} // namespace

TReferencePane::TReferencePane(Tdata_ndi_form& ndi, QWidget* parent) : QTabWidget(parent), ndi_(ndi)
{
    setObjectName(QStringLiteral("glPageControl_NDI"));
    addTab(buildAnalogBase(), QStringLiteral("База об'єктів аналогів"));
    addTab(buildClassifiers(), QStringLiteral("Довідники та класифікатори"));
    // Both tabs were added just above, so widget(0) and widget(1) are the pages that
    // buildAnalogBase and buildClassifiers returned.
    widget(0)->setObjectName(QStringLiteral("TabSheet_NDI_Base"));
    widget(1)->setObjectName(QStringLiteral("TabSheet_NDI_Dictionaries"));

    connect(&ndi_, &Tdata_ndi_form::analogShown, this, &TReferencePane::showAnalog);
    connect(&ndi_, &Tdata_ndi_form::sectionChoiceChanged, this, &TReferencePane::showSectionChoice);
    // The period text of the depreciation list changes without new rows.
    connect(&ndi_, &Tdata_ndi_form::devalChanged, this, [this] {
        for (QTableView* grid : findChildren<QTableView*>())
            grid->viewport()->update();
    });
    // This first call shows the current analog before any signal arrives. It needs groupBoxes_,
    // volumeGrid_ and costGrid_, which the build calls above have created.
    showAnalog();
    // The whole pane is passed on, so the name setting (1 unless changed) can only be applied once
    // every grid has been built.
    ChangeLengthName(nameSetting_);
}

QWidget* TReferencePane::buildAnalogBase()
{
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(buildAnalogList());

    analogTabs_ = new QTabWidget;
    analogTabs_->setObjectName(QStringLiteral("glPageControl_NDI_Analog"));
    analogTabs_->addTab(buildElementColumn(), QStringLiteral("Конструктивні елементи, види робіт та благоустрою"));
    // Both P/S grids start empty; showAnalog fills them or hides them.
    volumeGrid_ = new PsGridWidget(QStringLiteral("StringGrid_NDI_V"));
    costGrid_ = new PsGridWidget(QStringLiteral("StringGrid_NDI_P"));
    analogTabs_->addTab(page(volumeGrid_), QStringLiteral("Будівельні об'єми в залежності від P/S"));
    analogTabs_->addTab(page(costGrid_), QStringLiteral("Вартості 1 м3 об'єму в залежності від P/S"));
    splitter->addWidget(analogTabs_);
    // Extra height is shared 2 to 3 between the analog list and the analog tabs.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    return page(splitter);
}

QWidget* TReferencePane::buildAnalogList()
{
    // The initial caption holds only until the first sectionChoiceChanged, which replaces it with
    // the choice's caption.
    analogGroup_ = new QGroupBox(kAnalogGroupInitialCaption);
    analogGroup_->setObjectName(QStringLiteral("GroupBox_NDI_Main"));

    analogList_ = new ReadOnlyGrid(ndi_.Main_DataSet, kAnalogColumns, QStringLiteral("DBGrid_NDI_Main"));
    filterButton_ = new QToolButton;
    filterButton_->setObjectName(QStringLiteral("ToolButton_Filter"));
    filterButton_->setText(QStringLiteral("Фільтрування"));
    filterButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // filterAction_ is read at click time, so setFilterAction may come after construction. Until
    // then the button does nothing.
    connect(filterButton_, &QToolButton::clicked, this, [this] {
        if (filterAction_)
            filterAction_();
    });
    analogList_->insertToolWidget(filterButton_);

    auto* layout = new QVBoxLayout(analogGroup_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(analogList_);
    return analogGroup_;
}

QWidget* TReferencePane::buildElementColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("ScrollBox_NDI_Elements"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    const auto& names = elementGroupNames();
    const auto addBox = [&](dataset::Dataset* ds, const QString& title, const QStringList& fields) {
        auto* box = new widgets::CollapsibleGroupBox(title, column);
        box->setObjectName(QStringLiteral("GroupBox_") + stemOf(ds));
        // Each box and its grid share the dataset's stem, e.g. "GroupBox_NDI_Found" and
        // "DBGrid_NDI_Found".
        auto* grid = new ReadOnlyGrid(ds, fields, QStringLiteral("DBGrid_") + stemOf(ds), box);
        grid->setFixedHeight(kElementGridHeight);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(4, 2, 4, 4);
        boxLayout->addWidget(grid);
        layout->addWidget(box);
        return box;
    };
    // Index g ties together the box in groupBoxes_, the dataset from groupDatasets() and the
    // default title from elementGroupNames(). showAnalog depends on this shared order.
    for (int g = 0; g < kElementGroupCount; ++g)
        groupBoxes_[std::size_t(g)] = addBox(ndi_.groupDatasets()[std::size_t(g)], names[std::size_t(g)], kElementColumns);
    // The notes box is renamed from its stem-based name and is not kept in groupBoxes_, so
    // showAnalog never retitles it.
    addBox(ndi_.Notes_DataSet, QStringLiteral("Примітки"), kNotesColumns)->setObjectName(QStringLiteral("GroupBox_NDI_Notes"));
    // The stretch keeps the boxes packed at the top when they are collapsed or take less than the
    // full height.
    layout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScrollBox_NDI"));
    // The column follows the scroll area's width. Its height, the sum of the fixed-height grids
    // and their boxes, decides when the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    return scroll;
}

QWidget* TReferencePane::buildClassifiers()
{
    classifierTabs_ = new QTabWidget;
    classifierTabs_->setObjectName(QStringLiteral("glPageControl_NDI_Dictionaries"));
    // Tabs appear in the order of the calls below, with the dictionary tab inserted second.
    const auto addTab = [this](dataset::Dataset* ds, const QStringList& fields, const QString& title) {
        classifierTabs_->addTab(page(new ReadOnlyGrid(ds, fields, QStringLiteral("DBGrid_") + stemOf(ds))), title);
    };
    addTab(ndi_.Types_DataSet, kClassifierColumns, QStringLiteral("Розділи"));
    classifierTabs_->addTab(buildDictionaryTab(), QStringLiteral("Конструктивні елементи"));
    addTab(ndi_.Measurement_Units_DataSet, kClassifierColumns, QStringLiteral("Одиниці виміру"));
    addTab(ndi_.Additionals_Dictionary_DataSet, kClassifierColumns, QStringLiteral("Прибудови"));
    addTab(ndi_.NDI_DataSet_tbl3, kParamsColumns, QStringLiteral("Таблиця 3"));
    addTab(ndi_.NDI_DataSet_tbl3_a, kParamsColumns, QStringLiteral("Таблиця 3а"));
    addTab(ndi_.NDI_DataSet_tbl3other, kParamsColumns, QStringLiteral("Таблиця 3 додат."));
    addTab(ndi_.NDI_Seismicity_DataSet, {"CODE", "NAME", "SEISMICITY_6", "SEISMICITY_7", "SEISMICITY_8"},
           QStringLiteral("Сейсмічність"));
    addTab(ndi_.NDI_Devaluation_DataSet, {"CODE", "NAME", "KOEFF", "MIN_YEAR", "MAX_YEAR"}, QStringLiteral("Знецінення"));
    addTab(ndi_.NDI_Materials_DataSet, kClassifierColumns, QStringLiteral("Матеріали"));
    addTab(ndi_.NDI_Facing_DSet, {"CODE", "NAME_FULL", "NAME_SHORT", "PRICE"}, QStringLiteral("Облицювання"));
    return page(classifierTabs_);
}

QWidget* TReferencePane::buildDictionaryTab()
{
    const auto box = [](const QString& title, const QString& name, QWidget* content) {
        auto* group = new QGroupBox(title);
        group->setObjectName(name);
        auto* layout = new QVBoxLayout(group);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(content);
        return group;
    };
    // Element groups sit above the elements themselves in one vertical splitter, each in its own
    // titled box.
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(box(QStringLiteral("Групи конструктивних елементів"), QStringLiteral("GroupBox_Dictionary_Groups"),
                            new ReadOnlyGrid(ndi_.Elements_Dictionary_Group_DataSet,
                                             {"CODE", "CONSTR_CODE", "NAME_FULL", "NAME_SHORT"},
                                             QStringLiteral("DBGrid_Elements_Dictionary_Group"))));
    splitter->addWidget(box(QStringLiteral("Конструктивні елементи"), QStringLiteral("GroupBox_Dictionary_Elements"),
                            new ReadOnlyGrid(ndi_.Elements_Dictionary_DataSet,
                                             {"CODE", "CONSTR_CODE", "NAME_FULL", "NAME_SHORT", "PRICE_MIN", "PRICE_MAX",
                                              "MEASUREMENT_NAME_FULL", "MEASUREMENT_NAME_SHORT", "MATERIALS_NAME_FULL",
                                              "MATERIALS_NAME_SHORT"},
                                             QStringLiteral("DBGrid_Elements_Dictionary"))));
    return page(splitter);
}

void TReferencePane::showAnalog()
{
    // An empty caption from the current analog falls back to the group's default name, so a box
    // never shows a blank title.
    const AnalogView& view = ndi_.currentAnalog();
    const auto& names = elementGroupNames();
    for (int g = 0; g < kElementGroupCount; ++g) {
        const QString& caption = view.captions[std::size_t(g)];
        groupBoxes_[std::size_t(g)]->setTitle(caption.isEmpty() ? names[std::size_t(g)] : caption);
    }
    // A grid the analog lacks is nullopt, which hides and disables that widget.
    volumeGrid_->showGrid(view.volumeGrid);
    costGrid_->showGrid(view.costGrid);
}

void TReferencePane::showSectionChoice()
{
    analogGroup_->setTitle(ndi_.sectionChoice().caption());
}

void TReferencePane::ChangeLengthName(int useTypeName)
{
    // The setting is stored before it is applied, so nameSetting() already answers the new value
    // while the grids change.
    nameSetting_ = useTypeName;
    reference::ChangeLengthNameIn(*this, useTypeName);
}

} // namespace reference
