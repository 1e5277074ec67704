/*
 * Builds the letters page: a navigator and grid over the module's letter dataset, a measurements
 * group and a characteristics form, with each edit and label bound to a field of that same
 * dataset. The constructor builds every widget first and only then calls followLetter, which uses
 * the captions, labels and buttons the build steps made. After that the module drives the page:
 * letterShown reruns followLetter, and objectOpened binds the depreciation combo and then does the
 * same. Button clicks, the building-name column and keys in the price edit hand off to the
 * module's actions, most of them inside runGuarded so an error goes to the default handler.
 */
#include "valuation/forms/LetterPage.h"

#include "platform/dataset/ui/ComboBoxBinder.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/LabelBinder.h"
#include "platform/dataset/ui/LineEditBinder.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/Navigator.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/DataObj.h"
#include "valuation/forms/ChoiceBoxes.h"
#include "valuation/forms/EllipsisDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace valuation {
namespace {

using Column = dataset::DatasetModel::Column;

// The letter column takes no character that the letter may not contain.
class LetterCodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base delegate chooses the editor for the cell's data. Only a QLineEdit gets the
        // character filter; any other editor passes through unchanged.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Accepts up to 30 characters, none of them an apostrophe, double quote, @, #, $, &,
            // *, %, | or space. For example "2a" can be typed, but the space in "2 a" is refused.
            // The pattern is static, so it is built once and shared by all editors.
            static const QRegularExpression allowed(QStringLiteral("[^'\"@#$&*%| ]{0,30}"));
            line->setValidator(new QRegularExpressionValidator(allowed, line));
            // The length cap repeats the pattern's limit of 30, so the edit also stops at 30
            // characters when text is set without typing.
            line->setMaxLength(30);
        }
        return editor;
    }
};

// A key typed in the kind-of-letter column is discarded: the kind comes from
// the building name.
class KindColumnKeys : public QObject {
public:
    // The filter is parented to the grid, so it lives exactly as long as the grid it watches.
    KindColumnKeys(QTableView* grid, int column) : QObject(grid), grid_(grid), column_(column) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The filter eats only key presses that carry text, and only while the current cell is in
        // the watched column. Navigation keys with no text, such as the arrows, still move through
        // the grid. Returning true stops the press before the grid can act on it, for example by
        // opening an editor.
        return grid_->currentIndex().column() == column_ && !key->text().isEmpty();
    }

private:
    QTableView* grid_;
    int column_;
};

// A flat box keeps its title and drops the frame, so a group whose check boxes are hidden shows
// only a caption.
QGroupBox* captionOnlyGroup(const QString& title)
{
    auto* box = new QGroupBox(title);
    box->setFlat(true);
    return box;
}

} // namespace

LetterPage::LetterPage(Tdata_obj_form& obj, QWidget* parent) : QWidget(parent), obj_(obj)
{
    setObjectName(QStringLiteral("TabSheet_Letters"));
    auto* layout = new QVBoxLayout(this);
    // The grid takes two shares of the height and the lower row three. In that row, measurements
    // and characteristics split the width evenly.
    layout->addWidget(buildLetterList(), 2);
    auto* lower = new QHBoxLayout;
    lower->addWidget(buildMeasurements(), 1);
    lower->addWidget(buildCharacteristics(), 1);
    layout->addLayout(lower, 3);
    // Each letter the module shows reruns the caption swap, the visibility changes and the box
    // values.
    connect(&obj_, &Tdata_obj_form::letterShown, this, &LetterPage::followLetter);
    // On open, the depreciation combo is bound before followLetter so its lookup is ready when the
    // page refreshes. Without a reference module the binding is skipped.
    connect(&obj_, &Tdata_obj_form::objectOpened, this, [this] {
        bindDevaluation();
        followLetter();
    });
    // Called once here so the page matches the current letter before any signal arrives. It must
    // stay after the build calls, because followLetter dereferences the captions, labels and
    // buttons they create.
    followLetter();
}

// ------------------------------------------------------------------ the letters

QWidget* LetterPage::buildLetterList()
{
    auto* box = new QGroupBox(QStringLiteral("Будівлі та споруди об'єкта оцінки"));
    auto* layout = new QVBoxLayout(box);
    navigator_ = new widgets::Navigator;
    navigator_->setObjectName(QStringLiteral("DBNavigator_Obj_Main"));
    auto* source = new dataset::ui::DatasetNavigatorSource(&obj_.Obj_Main_DSet, navigator_);
    navigator_->setSource(source);
    navigator_->setVisibleButtons(widgets::kAllButtons);
    // Refresh is routed to the module's letter reload.
    navigator_->setAction(widgets::NavButton::Refresh, [this] { obj_.refreshLetters(); });
    layout->addWidget(navigator_);

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid_Obj_Main"));
    // The delegate and filter calls below address columns 0, 1 and 3, which are OBJ_SUB_CODE,
    // NAME_OBJECT and B_TYPE by their place in this list. Reordering the list means changing those
    // numbers too.
    const QList<Column> columns = {
        {QStringLiteral("OBJ_SUB_CODE"), {}, 60},
        {QStringLiteral("NAME_OBJECT"), {}, 220, {}, true},
        {QStringLiteral("PURPOSE_CODE"), {}, 170, {}, true, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("B_TYPE"), {}, 170, {}, true, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("DATE_OF_BUILDING"), {}, 90},
        {QStringLiteral("DEVAL_KOEFF"), QStringLiteral("Коефіцієнт знецінення"), 300, {}, true, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("WEAR_PERCENTAGE"), {}, 70},
        {QStringLiteral("FLOORS_FACT"), QStringLiteral("Кільк. поверхів (одиниць)"), 110},
        {QStringLiteral("ANALOG_CODE_SUM"), {}, 110, {}, true},
        {QStringLiteral("REBUILD_PRICE"), QStringLiteral("Вартість заміщення(грн.)"), 130, {}, true},
        {QStringLiteral("INVENT_PRICE"), QStringLiteral("Інвентаризаційна вартість(грн.)"), 130, {}, true},
    };
    auto* binder = new dataset::ui::GridBinder(grid_, &obj_.Obj_Main_DSet, columns);
    grid_->setItemDelegateForColumn(0, new LetterCodeDelegate(grid_));
    // The building-name column gets the "..." button only while the module has a building-name
    // dialog. The row index is unused because chooseBuildingName takes no row.
    grid_->setItemDelegateForColumn(1, new EllipsisDelegate(
                                            [this](const QModelIndex&) {
                                                dataset::ui::runGuarded([this] { obj_.chooseBuildingName(); },
                                                                        dataset::ui::defaultErrorHandler());
                                            },
                                            [this] { return static_cast<bool>(obj_.dialogs().buildingName); }, grid_));
    grid_->setWordWrap(false);
    // Typed keys are ignored in column 3 (B_TYPE). The filter sits on the grid, which also owns
    // it.
    grid_->installEventFilter(new KindColumnKeys(grid_, 3));
    grid_->horizontalHeader()->setStretchLastSection(true);
    binder->applyWidths();
    layout->addWidget(grid_);
    return box;
}

// ------------------------------------------------------------------ measurements

QLineEdit* LetterPage::boundEdit(const char* field)
{
    auto* edit = new QLineEdit;
    const QString name = QString::fromLatin1(field);
    edit->setObjectName(QStringLiteral("DBEdit_") + name);
    new dataset::ui::LineEditBinder(edit, &obj_.Obj_Main_DSet, name);
    // Only the first edit made for a field is registered. AREA_FLOOR_1 is bound twice in the
    // measurements, and edit("AREA_FLOOR_1") returns the base-area edit, because that one is built
    // first.
    if (!edits_.contains(name)) edits_.insert(name, edit);
    return edit;
}

QLabel* LetterPage::boundLabel(const char* field)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(field));
    // Labels show values the user does not type, so they are not registered. The panel frame and
    // the 90-pixel minimum width keep an empty value visible as a box.
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(90);
    new dataset::ui::LabelBinder(label, &obj_.Obj_Main_DSet, QString::fromLatin1(field));
    return label;
}

QLabel* LetterPage::addCaption(const QString& key, const QString& text)
{
    auto* label = new QLabel(text);
    // A repeated key replaces the earlier label. followLetter looks up FLOORS_FACT, PRICE and
    // CALC_PRICE here and depends on all three existing, because value() gives nullptr for a
    // missing key.
    captions_.insert(key, label);
    return label;
}

QWidget* LetterPage::buildMeasurements()
{
    // Kept as a member because followLetter hides the whole group for a structure.
    measurements_ = new QGroupBox(QStringLiteral("Результати вимірювань"));
    measurements_->setObjectName(QStringLiteral("GroupBox_Measurements"));
    auto* columns = new QHBoxLayout(measurements_);
    auto* typed = new QFormLayout;
    struct Row {
        const char* field;
        const char* caption;
    };
    // The left column holds the typed values. Each row's edit is bound to the field named first in
    // its pair.
    for (const Row& r : {Row{"VOLUME", "Об'єм будівлі (м3) (*)"}, Row{"PERIMETER", "Периметр будівлі (м) (*)"},
                         Row{"AREA_FLOOR_1", "Площа основи будівлі (м2) (*)"}, Row{"AREA_BASEMENT", "Площа підвалу (м2)"},
                         Row{"AREA_GROUND_FLOOR", "Площа цокольного поверху (м2)"}, Row{"AREA_FLOOR_1", "Площа 1-го поверху (м2)"},
                         Row{"AREA_FLOOR_2", "Площа 2-го поверху (м2)"}, Row{"AREA_FLOOR_3", "Площа 3-го поверху (м2)"},
                         Row{"AREA_FLOOR_4", "Площа 4-го поверху (м2)"}, Row{"AREA_GARRET", "Площа мансарди (м2)"},
                         Row{"AREA_OTHER", "Інші площі (м2)"}})
        typed->addRow(QString::fromUtf8(r.caption), boundEdit(r.field));
    columns->addLayout(typed);
    auto* computed = new QFormLayout;
    // The right column holds read-only labels for the derived figures: total area, the P/S ratio,
    // reduced floors, heights, K and A.
    for (const Row& r : {Row{"AREA_ALL", "Загальна площа (м2)"}, Row{"PS", "Відношення P/S"},
                         Row{"N", "Приведена кількість поверхів"}, Row{"H", "Розрахункова висота будівлі"},
                         Row{"H_F", "Розрахункова висота поверху"}, Row{"K", "K"}, Row{"A", "A"}})
        computed->addRow(QString::fromUtf8(r.caption), boundLabel(r.field));
    columns->addLayout(computed);
    return measurements_;
}

// ------------------------------------------------------------------ choices and prices

QWidget* LetterPage::buildCharacteristics()
{
    auto* box = new QGroupBox(QStringLiteral("Характеристики будівлі"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Рік побудови"), boundEdit("DATE_OF_BUILDING"));
    // The combo gets its data binding only in bindDevaluation, once an object opens and the
    // reference module is there. Until then it has no binding.
    devaluation_ = new QComboBox;
    devaluation_->setObjectName(QStringLiteral("DBComboBox_DEVAL_CODE"));
    form->addRow(QStringLiteral("Період знецінення"), devaluation_);
    form->addRow(QStringLiteral("% зносу"), boundEdit("WEAR_PERCENTAGE"));
    form->addRow(addCaption(QStringLiteral("FLOORS_FACT"), kFloorsCaption), boundEdit("FLOORS_FACT"));

    // The work method and the building type come from the defaults at post:
    // their groups show only their captions.
    work_ = new ChoiceBoxes(this);
    auto* workGroup = captionOnlyGroup(QStringLiteral("Спосіб здійснення робіт"));
    auto* workLayout = new QVBoxLayout(workGroup);
    // Values 1 and 2 are what the module receives through glCheckBoxMain1Click and what
    // showChoices reads back from BUILD_TYPE.
    for (auto [value, text] : {std::pair{1, "Підрядний спосіб здійснення робіт"}, std::pair{2, "Господарський спосіб здійснення робіт"}}) {
        auto* check = new QCheckBox(QString::fromUtf8(text));
        // The box is hidden but still registered, so showChoices keeps setting it from the data
        // while only the group caption shows.
        check->setVisible(false);
        workLayout->addWidget(check);
        work_->add(check, value);
    }
    // The chosen value goes straight to the module. The page itself writes nothing to the dataset.
    work_->setOnChosen([this](int v) { obj_.glCheckBoxMain1Click(v); });
    form->addRow(workGroup);

    finish_ = new ChoiceBoxes(this);
    auto* finishGroup = new QGroupBox(QStringLiteral("Рівень оздоблення споруди"));
    finishGroup->setObjectName(QStringLiteral("GroupBox_Decorations"));
    auto* finishLayout = new QHBoxLayout(finishGroup);
    // Finish levels 1 to 3 go to glCheckBoxMain2Click and are read back from DECORATIONS. Unlike
    // the work and type groups, these boxes stay visible.
    for (auto [value, text] : {std::pair{1, "Просте оздоблення"}, std::pair{2, "Поліпшене оздоблення"}, std::pair{3, "Високоякісне оздоблення"}}) {
        auto* check = new QCheckBox(QString::fromUtf8(text));
        finishLayout->addWidget(check);
        finish_->add(check, value);
    }
    finish_->setOnChosen([this](int v) {
        dataset::ui::runGuarded([&] { obj_.glCheckBoxMain2Click(v); }, dataset::ui::defaultErrorHandler());
    });
    form->addRow(finishGroup);

    material_ = new ChoiceBoxes(this);
    auto* materialGroup = captionOnlyGroup(QStringLiteral("Тип будівлі"));
    auto* materialLayout = new QVBoxLayout(materialGroup);
    // Values 1 and 2 go to glCheckBoxMain3Click and are read back from MATERIAL_OBJ.
    for (auto [value, text] : {std::pair{1, "Цегляна або прирівняна до неї будівля"}, std::pair{2, "Панельна будівля"}}) {
        auto* check = new QCheckBox(QString::fromUtf8(text));
        check->setVisible(false);
        materialLayout->addWidget(check);
        material_->add(check, value);
    }
    material_->setOnChosen([this](int v) { obj_.glCheckBoxMain3Click(v); });
    form->addRow(materialGroup);

    // The price: typed for a building, chosen from the dictionary for a structure.
    auto* priceRow = new QHBoxLayout;
    QLineEdit* price = boundEdit("PRICE");
    // The page filters this edit's keys itself. For a structure, eventFilter turns typing into the
    // price choice.
    price->installEventFilter(this);
    priceRow->addWidget(price);
    // The unit label is bound like the others, but followLetter shows it only for a structure.
    unit_ = new QLabel;
    unit_->setObjectName(QStringLiteral("DBText_MEASUREMENT_UNITS_NAME_SHORT"));
    new dataset::ui::LabelBinder(unit_, &obj_.Obj_Main_DSet, QStringLiteral("MEASUREMENT_UNITS_NAME_SHORT"));
    priceRow->addWidget(unit_);
    priceButton_ = new QToolButton;
    priceButton_->setObjectName(QStringLiteral("SpeedButton1_Price"));
    priceButton_->setText(QStringLiteral("..."));
    priceButton_->setToolTip(QStringLiteral("Вибір вартості одиниці споруди"));
    // Without the element selection form there is nothing to choose from.
    priceButton_->setEnabled(static_cast<bool>(obj_.dialogs().element));
    connect(priceButton_, &QToolButton::clicked, this, [this] {
        dataset::ui::runGuarded([this] { obj_.SpeedButton1_PriceClick(); }, dataset::ui::defaultErrorHandler());
    });
    priceRow->addWidget(priceButton_);
    form->addRow(addCaption(QStringLiteral("PRICE"), kPriceCaption), priceRow);

    // A USE_TYPE_NAME of 2 selects the short dictionary name; any other value selects the full
    // one. The choice is made once here, so a later change to the setting does not rebind the
    // label.
    const bool full = obj_.settings().USE_TYPE_NAME != 2;
    // The caption and label are shown only for a structure (see followLetter).
    structureNameCaption_ = new QLabel(QStringLiteral("Назва споруди :"));
    structureName_ = new QLabel;
    structureName_->setObjectName(QStringLiteral("DBText_StructureName"));
    structureName_->setWordWrap(true);
    new dataset::ui::LabelBinder(structureName_, &obj_.Obj_Main_DSet,
                                 full ? QStringLiteral("ELEMENTS_DICTIONARY_NAME_FULL") : QStringLiteral("ELEMENTS_DICTIONARY_NAME_SHORT"));
    form->addRow(structureNameCaption_, structureName_);

    form->addRow(QStringLiteral("Зведений коефіціент"), boundLabel("SUM_KOEFF"));
    // The caption is registered because followLetter swaps it between the per-m3 wording and the
    // per-unit wording.
    form->addRow(addCaption(QStringLiteral("CALC_PRICE"), kCalcPriceCaption), boundLabel("CALC_PRICE"));
    form->addRow(QStringLiteral("Вартість заміщення(грн.)"), boundLabel("REBUILD_PRICE"));
    form->addRow(QStringLiteral("Інвентаризаційна вартість(грн.)"), boundLabel("INVENT_PRICE"));

    nameButton_ = new QToolButton;
    nameButton_->setObjectName(QStringLiteral("BtnBuildingName"));
    nameButton_->setText(QStringLiteral("Назва будівлі..."));
    // Set from the dialog's presence here, and again on each followLetter.
    nameButton_->setEnabled(static_cast<bool>(obj_.dialogs().buildingName));
    connect(nameButton_, &QToolButton::clicked, this, [this] {
        dataset::ui::runGuarded([this] { obj_.chooseBuildingName(); }, dataset::ui::defaultErrorHandler());
    });
    form->addRow(QStringLiteral("Назва, призначення, вид будівлі"), nameButton_);
    return box;
}

void LetterPage::bindDevaluation()
{
    reference::Tdata_ndi_form* ndi = obj_.referenceModule();
    // Without the reference module the combo stays unbound, and the next objectOpened tries again.
    if (!ndi) return;
    // A binder found among the combo's children is reused, so a later open only refreshes the
    // lookup and does not add another binder on DEVAL_CODE.
    auto* binder = devaluation_->findChild<dataset::ui::ComboBoxBinder*>();
    if (!binder) binder = new dataset::ui::ComboBoxBinder(devaluation_, &obj_.Obj_Main_DSet, QStringLiteral("DEVAL_CODE"));
    // The periods read "name     coefficient" while an object is edited.
    binder->setLookup(ndi->NDI_Devaluation_DataSet, QStringLiteral("CODE"), QStringLiteral("KOEFF"));
}

// ------------------------------------------------------------------ following the letter

void LetterPage::followLetter()
{
    const bool structure = obj_.letterIsStructure();
    // For a structure the three captions switch to per-unit wording, for example "Вартість
    // м3(грн.)" becomes "Вартість одиниці (грн.)". The unit label, price button and structure name
    // appear, and the measurements group hides. A building gets the reverse.
    captions_.value(QStringLiteral("FLOORS_FACT"))->setText(structure ? kUnitsCaption : kFloorsCaption);
    captions_.value(QStringLiteral("PRICE"))->setText(structure ? kUnitPriceCaption : kPriceCaption);
    captions_.value(QStringLiteral("CALC_PRICE"))->setText(structure ? kUnitCalcPriceCaption : kCalcPriceCaption);
    unit_->setVisible(structure);
    priceButton_->setVisible(structure);
    // Both enabled states are refreshed from the module's dialogs on every call, not only at
    // construction.
    priceButton_->setEnabled(static_cast<bool>(obj_.dialogs().element));
    nameButton_->setEnabled(static_cast<bool>(obj_.dialogs().buildingName));
    structureNameCaption_->setVisible(structure);
    structureName_->setVisible(structure);
    measurements_->setVisible(!structure);
    // Last, so the boxes follow the same letter the captions were set for.
    showChoices();
}

void LetterPage::showChoices()
{
    const dataset::Dataset& letters = obj_.Obj_Main_DSet;
    auto valueOf = [&](const char* field) -> std::optional<int> {
        // With no letter (the dataset closed or empty), all three groups get nullopt, so no field
        // is read without a current record.
        if (!letters.isOpen() || letters.isEmpty()) return std::nullopt;
        return optionalInt(letters.value(QString::fromLatin1(field)));
    };
    work_->showValue(valueOf("BUILD_TYPE"));
    finish_->showValue(valueOf("DECORATIONS"));
    material_->showValue(valueOf("MATERIAL_OBJ"));
}

bool LetterPage::eventFilter(QObject* watched, QEvent* event)
{
    // In the price of a structure any key but F2 opens the price choice.
    if (watched == edits_.value(QStringLiteral("PRICE")) && event->type() == QEvent::KeyPress && obj_.letterIsStructure()
        && obj_.dialogs().element) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // F2 passes, and so do Tab and Backtab, so focus can leave the field. Any other key opens
        // the price choice and is consumed. For example, pressing 5 in a structure's price opens
        // the choice, and the 5 never reaches the edit.
        if (key->key() != Qt::Key_F2 && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            dataset::ui::runGuarded([this] { obj_.SpeedButton1_PriceClick(); }, dataset::ui::defaultErrorHandler());
            return true;
        }
    }
    // Every other event gets the base handling, which does not stop it.
    return QWidget::eventFilter(watched, event);
}

} // namespace valuation
