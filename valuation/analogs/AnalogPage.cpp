/*
 * Builds the analog tab. The upper part holds a sort box, a status line, a choose button and a
 * read-only grid of the candidates in Obj_Params_DSet. The lower part is a scrolling column of
 * folding boxes, one grid for each of the thirteen element groups plus notes and additionals, all
 * from the reference module. AnalogSelection drives the page: its signals set the status text, the
 * sort item and the group captions, and a finished search or a reloaded list shows or hides the
 * parametric columns. The page's own controls call back into the selection through runGuarded, so
 * errors go to the default handler.
 */
#include "valuation/analogs/AnalogPage.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "reference/data/DataNdi.h"
#include "reference/ui/NameColumns.h"
#include "valuation/analogs/AnalogSelection.h"
#include "valuation/data/DataObj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace valuation {
namespace {

using Column = dataset::DatasetModel::Column;

// Name parts of the group boxes ("GroupBox_Obj_Found"), in group order.
const char* const kGroupNames[13] = {"Found", "Wall", "Part", "Overlaps", "Floors", "Roof", "Wnd",
                                     "Doors", "Enge", "Decor_Ext", "Decor_Int", "Elem", "Adds_Enge"};

// List columns that are shown only after a parametric search.
const QStringList kParametricFields = {QStringLiteral("N"), QStringLiteral("K"), QStringLiteral("A_MIN"), QStringLiteral("A"),
                                       QStringLiteral("A_MAX")};

// Every column is read-only. A null title leaves the title empty, and readOnlyGrid then takes the
// caption from the dataset field's label.
Column column(const char* field, const char* title, int width)
{
    Column c;
    c.field = QString::fromLatin1(field);
    if (title) c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = true;
    return c;
}

// Each width is raised to fit its caption in the bold header font plus 16 pixels: a caption 100
// pixels wide in a 70-pixel column gives 116, while a 40-pixel caption leaves 70 as it is.
QTableView* readOnlyGrid(dataset::Dataset* ds, QList<Column> columns, const QString& name, int useTypeName)
{
    auto* grid = new QTableView;
    grid->setObjectName(name);
    // A column is at least as wide as its caption, so that the caption can be read.
    QFont headerFont = grid->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics header(headerFont);
    for (Column& c : columns) {
        const dataset::Field* f = c.title.isEmpty() ? ds->findField(c.field) : nullptr;
        const QString caption = f ? f->label() : c.title;
        c.width = std::max(c.width, header.horizontalAdvance(caption) + 16);
    }
    auto* binder = new dataset::ui::GridBinder(grid, ds, columns, true);
    binder->model()->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height follows the grid font: its line height plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The name-length setting is applied now and again after every reset of the model, so it still
    // holds once the data reloads.
    reference::ChangeLengthName(*grid, useTypeName);
    QObject::connect(binder->model(), &QAbstractItemModel::modelReset, grid,
                     [grid, useTypeName] { reference::ChangeLengthName(*grid, useTypeName); });
    return grid;
}

// A folding box around one grid, named GroupBox_Obj_<part>.
widgets::CollapsibleGroupBox* foldingBox(const QString& title, const QString& part, QTableView* grid)
{
    auto* box = new widgets::CollapsibleGroupBox(title);
    box->setObjectName(QStringLiteral("GroupBox_Obj_") + part);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(grid);
    return box;
}

} // namespace

AnalogPage::AnalogPage(AnalogSelection& selection, Tdata_obj_form& obj, QWidget* parent)
    : QWidget(parent), selection_(selection), obj_(obj)
{
    setObjectName(QStringLiteral("TabSheet_Analogs"));
    auto* layout = new QVBoxLayout(this);
    // Stretch factors 2 and 3 give the list two fifths of the height and the element groups three
    // fifths.
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(buildList());
    split->addWidget(buildElements());
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);

    // These connections use status_, sort_ and boxes_, which exist only once buildList and
    // buildElements have run above.
    connect(&selection_, &AnalogSelection::statusTextChanged, status_, &QLabel::setText);
    connect(&selection_, &AnalogSelection::searchFinished, this, &AnalogPage::showParametricColumns);
    connect(&selection_, &AnalogSelection::sortItemChanged, this, [this](int item) {
        // The blocker keeps setCurrentIndex from raising currentIndexChanged, which would
        // otherwise call Sort_ComboBoxChange again for a change the selection made itself.
        const QSignalBlocker block(sort_);
        sort_->setCurrentIndex(item);
    });
    connect(&selection_, &AnalogSelection::analogGroupCaptionChanged, this,
            [this](int g, const QString& caption) { boxes_[static_cast<std::size_t>(g)]->setTitle(caption); });
    // Until the selection has a status text, the page shows kNoAnalogYetText.
    status_->setText(selection_.statusText().isEmpty() ? kNoAnalogYetText : selection_.statusText());
    // The parametric columns start out as the selection already says, so a page built after a
    // search shows them too.
    showParametricColumns(selection_.parametricSearch());
}

QWidget* AnalogPage::buildList()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Відсортувати за :")));
    sort_ = new QComboBox;
    sort_->setObjectName(QStringLiteral("Sort_ComboBox"));
    sort_->addItems(AnalogSelection::sortItemTexts());
    sort_->setCurrentIndex(selection_.sortItem());
    // Sort_ComboBoxChange returns the item really in effect; if it throws, shown stays at the
    // picked item. When the two differ, e.g. the person picks 2 and 0 comes back, the box returns
    // to 0 under a blocker without a second call.
    connect(sort_, &QComboBox::currentIndexChanged, this, [this](int item) {
        int shown = item;
        dataset::ui::runGuarded([&] { shown = selection_.Sort_ComboBoxChange(item); }, dataset::ui::defaultErrorHandler());
        if (shown != sort_->currentIndex()) {
            const QSignalBlocker block(sort_);
            sort_->setCurrentIndex(shown);
        }
    });
    bar->addWidget(sort_);
    bar->addSpacing(24);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("StatusText"));
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    bar->addWidget(status_);
    bar->addStretch();
    choose_ = new QPushButton(QStringLiteral("Обрати аналог"));
    choose_->setObjectName(QStringLiteral("ChooseBtn"));
    connect(choose_, &QPushButton::clicked, this,
            [this] { dataset::ui::runGuarded([this] { selection_.ChooseBtnClick(); }, dataset::ui::defaultErrorHandler()); });
    bar->addWidget(choose_);
    layout->addLayout(bar);

    // The columns that decide the choice (deviation, volume, cost) come right
    // after the name, so that a 1366-pixel screen shows them without scrolling.
    const QList<Column> columns = {
        column("CODE", "Код", 90),
        column("NAME_FULL", "Назва", 220),
        column("NAME_SHORT", "Назва", 160),
        column("COMMENTS_FULL", "Матеріал стін", 140),
        column("COMMENTS_SHORT", "Матеріал стін", 110),
        column("DELTA_V", nullptr, 90),
        column("C_VOLUME", nullptr, 90),
        column("C_PRICE", nullptr, 100),
        column("MEASUREMENT_NAME_FULL", "Одиниця виміру", 110),
        column("MEASUREMENT_NAME_SHORT", "Одиниця виміру", 80),
        column("N", "Приведена кільк. поверхів", 110),
        column("K", "K", 70),
        column("A_MIN", "A_min", 70),
        column("A", "A", 70),
        column("A_MAX", "A_max", 70),
    };
    grid_ = readOnlyGrid(&obj_.Obj_Params_DSet, columns, QStringLiteral("DBGrid_Obj_Params"), obj_.settings().USE_TYPE_NAME);
    // Column visibility is applied again after every reset of the list's model, so the parametric
    // columns keep following the selection when the candidates reload.
    connect(grid_->model(), &QAbstractItemModel::modelReset, this,
            [this] { showParametricColumns(selection_.parametricSearch()); });
    layout->addWidget(grid_, 1);
    return box;
}

QWidget* AnalogPage::buildElements()
{
    reference::Tdata_ndi_form* ndi = &selection_.referenceModule();
    const int names = obj_.settings().USE_TYPE_NAME;
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column_ = new QVBoxLayout(content);
    const QList<Column> elementColumns = {column("CODE", "Код", 90), column("NAME_FULL", "Назва", 320),
                                          column("NAME_SHORT", "Назва", 200), column("PRICE", "Вартість од.(грн)", 110),
                                          column("PERCENTAGE", "Питома вага(%)", 110)};
    // Thirteen groups: g indexes kGroupNames, groupDatasets(), boxes_ and groupGrids_ alike, so
    // those orders must match.
    for (int g = 0; g < 13; ++g) {
        const auto i = static_cast<std::size_t>(g);
        const QString part = QString::fromLatin1(kGroupNames[g]);
        QTableView* grid = readOnlyGrid(ndi->groupDatasets()[i], elementColumns,
                                        QStringLiteral("DBGrid_Obj_") + part, names);
        grid->setMinimumHeight(110);
        // The caption comes from the selection now and changes later through
        // analogGroupCaptionChanged.
        boxes_[i] = foldingBox(selection_.analogGroupCaption(g), part, grid);
        groupGrids_[i] = grid;
        column_->addWidget(boxes_[i]);
    }
    // The notes and additionals boxes are not kept in boxes_, so their captions stay fixed.
    column_->addWidget(foldingBox(QStringLiteral("Примітки"), QStringLiteral("Notes"),
                                  readOnlyGrid(ndi->Notes_DataSet,
                                               {column("CODE", "Код", 90), column("NAME_FULL", "Назва", 320),
                                                column("NAME_SHORT", "Назва", 200), column("PERCENTAGE", "Питома вага(%)", 110)},
                                               QStringLiteral("DBGrid_Obj_Notes"), names)));
    column_->addWidget(foldingBox(
        QStringLiteral("У тому числі"), QStringLiteral("Additionals"),
        readOnlyGrid(ndi->Additionals_DataSet,
                     {column("NAME_FULL", "Назва", 200), column("NAME_SHORT", "Назва", 140), column("VOLUME", "Об'єм(м3)", 80),
                      column("PERIMETER", "Периметр(м)", 80), column("AREA", "Площа(м2)", 80),
                      column("FLOORS_NUMBER", "Кількість поверхів", 110), column("HEIGHT", "Висота(м)", 70),
                      column("PERIMETER_TO_AREA", "P/S", 60)},
                     QStringLiteral("DBGrid_Obj_Additionals"), names)));
    // The stretch keeps the boxes packed at the top when some of them are folded.
    column_->addStretch();
    scroll->setWidget(content);
    return scroll;
}

void AnalogPage::setColumnShown(const QString& field, bool shown)
{
    // If the grid's model is not a DatasetModel, or the field has no column in it, nothing
    // changes.
    const auto* model = qobject_cast<const dataset::DatasetModel*>(grid_->model());
    if (!model) return;
    if (const int c = model->columnOf(field); c >= 0) grid_->setColumnHidden(c, !shown);
}

// USE_TYPE_NAME 2 picks the short names. For example, with shown false and the setting 2, N
// through A_MAX and both wall-material columns are hidden, and only MEASUREMENT_NAME_SHORT remains
// of the unit pair.
void AnalogPage::showParametricColumns(bool shown)
{
    for (const QString& field : kParametricFields) setColumnShown(field, shown);
    const bool shortNames = obj_.settings().USE_TYPE_NAME == 2;
    // The wall-material pair appears only after a parametric search, and then only one column of
    // it at a time.
    setColumnShown(QStringLiteral("COMMENTS_FULL"), shown && !shortNames);
    setColumnShown(QStringLiteral("COMMENTS_SHORT"), shown && shortNames);
    // One unit column: the full or the short name, as the display setting says.
    setColumnShown(QStringLiteral("MEASUREMENT_NAME_FULL"), !shortNames);
    setColumnShown(QStringLiteral("MEASUREMENT_NAME_SHORT"), shortNames);
}

} // namespace valuation
