/*
 * Runs a dialog that edits one template file, held in a DesignerModel loaded from the path when
 * the dialog is built. Toolbar actions and the property panel change the model and then call
 * modelChanged, which refreshes the canvas, restarts a delayed fit check and marks the title when
 * there are unsaved changes. showSelection copies the selected object and band into the panel with
 * loading_ set, so that the change signals this fires do not write back into the model. checkFit
 * and preview prepare the current template against the supplied data. Closing asks whether to save
 * when the template has been changed.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/report/DesignCanvas.h"
#include "platform/report/Prepare.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateFile.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// Used in the window title and as the heading of every message box.
const QString caption = QStringLiteral("Редактор шаблону");

// Field items carry "DATASET.FIELD" for the canvas to drop.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only a field under a dataset item can be dragged. Top-level items have no parent and yield
    // no data. For field SUM of dataset ORDERS, the custom type carries "ORDERS.SUM" and the plain
    // text carries "[ORDERS.SUM]". Only the first item is used.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || !items.first()->parent()) return nullptr;
        auto* mime = new QMimeData;
        const QString field = items.first()->parent()->text(0) + QLatin1Char('.') + items.first()->text(0);
        mime->setData(QLatin1String(fieldMimeType), field.toUtf8());
        mime->setText(QStringLiteral("[%1]").arg(field));
        return mime;
    }
};

// Both the add-band menu and the band-kind combo are built from this list. The combo stores each
// kind as item data, so selecting a band looks it up with findData rather than by position.
const std::pair<BandKind, const char*> addableBands[] = {
    {BandKind::ReportTitle, "Заголовок звіту"},  {BandKind::PageHeader, "Верх сторінки"},
    {BandKind::Header, "Заголовок даних"},       {BandKind::GroupHeader, "Заголовок групи"},
    {BandKind::MasterData, "Дані"},              {BandKind::DetailData, "Підлеглі дані"},
    {BandKind::GroupFooter, "Підсумок групи"},   {BandKind::Footer, "Підсумок даних"},
    {BandKind::PageFooter, "Низ сторінки"},      {BandKind::ReportSummary, "Підсумок звіту"},
};

// The step equals the designer grid, so the spin arrows move an object by one grid cell.
QDoubleSpinBox* millimetres(QWidget* parent, double max = 1000)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(DesignerModel::grid);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

} // namespace

// buildUi must run first, because fillFieldList and showSelection use the widgets it creates.
ReportDesigner::ReportDesigner(const QString& templatePath, const ReportData& data, QWidget* parent)
    : QDialog(parent), path_(templatePath), data_(data), model_(loadTemplate(templatePath))
{
    setObjectName(QStringLiteral("frDesigner"));
    setWindowTitle(caption + QStringLiteral(" — ") + QFileInfo(path_).completeBaseName());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildUi();
    fillFieldList();
    showSelection();
    resize(1350, 850);
}

void ReportDesigner::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    QAction* saveAction = bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Зберегти"), this,
                                   [this] { this->save(); });
    saveAction->setShortcut(QKeySequence::Save);
    // Undo is followed by both a refresh and showSelection, so the panel shows the restored
    // values.
    QAction* undo = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Скасувати"), this, [this] {
        model_.undo();
        modelChanged();
        showSelection();
    });
    undo->setShortcut(QKeySequence::Undo);
    bar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Перегляд"), this,
                   [this] { preview(); })
        ->setShortcut(QKeySequence(Qt::Key_F9));
    bar->addSeparator();

    auto* bandMenu = new QMenu(this);
    // The init-capture copies each kind, so every menu action adds its own kind of band.
    for (const auto& [kind, name] : addableBands)
        bandMenu->addAction(QString::fromUtf8(name), this, [this, kind = kind] {
            model_.addBand(kind);
            modelChanged();
            showSelection();
        });
    auto* addBand = new QToolButton(bar);
    addBand->setText(QStringLiteral("Смуга"));
    addBand->setMenu(bandMenu);
    addBand->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(addBand);

    // With no band selected, the negative index is raised to 0 and the object goes into the first
    // band. Nothing is added when there are no bands. A new object is placed at the band's origin,
    // and only text objects get a default text.
    auto addObject = [this](ObjectKind kind) {
        const int band = std::max(0, model_.selection().band);
        if (model_.report().bands.empty()) return;
        model_.addObject(kind, band, QPointF(0, 0), kind == ObjectKind::Text ? QStringLiteral("Текст") : QString());
        modelChanged();
        showSelection();
    };
    bar->addAction(QStringLiteral("Текст"), this, [=] { addObject(ObjectKind::Text); });
    bar->addAction(QStringLiteral("Лінія"), this, [=] { addObject(ObjectKind::Line); });
    bar->addAction(QStringLiteral("Рамка"), this, [=] { addObject(ObjectKind::Rect); });
    // The file is opened before anything is added, so a cancelled dialog or an unreadable file
    // adds no object. The picture bytes are then put into whichever object is selected after the
    // add.
    bar->addAction(QStringLiteral("Малюнок"), this, [this, addObject] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Малюнок"), QString(),
                                                          QStringLiteral("Малюнки (*.png *.jpg *.jpeg)"));
        if (file.isEmpty()) return;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return;
        addObject(ObjectKind::Picture);
        if (const ReportObject* o = model_.selectedObject()) {
            ReportObject changed = *o;
            changed.picture = f.readAll();
            model_.setObject(changed);
            modelChanged();
        }
    });
    bar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Видалити"), this, [this] {
        model_.deleteSelected();
        modelChanged();
        showSelection();
    });
    bar->addSeparator();
    // Close goes through reject, which asks about unsaved changes.
    bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Закрити"), this,
                   &ReportDesigner::reject);

    auto* split = new QSplitter(this);
    fields_ = new FieldTree(split);
    fields_->setHeaderLabel(QStringLiteral("Поля даних"));
    fields_->setDragEnabled(true);
    fields_->setDragDropMode(QAbstractItemView::DragOnly);
    split->addWidget(fields_);

    auto* scroll = new QScrollArea(split);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The canvas is built on model_, and its selection and change signals below refill the panel
    // from that model.
    canvas_ = new DesignCanvas(model_);
    scroll->setWidget(canvas_);
    split->addWidget(scroll);
    split->addWidget(buildProperties());
    split->setStretchFactor(1, 1);
    split->setSizes({230, 800, 320});
    layout->addWidget(split, 1);

    warnings_ = new QListWidget(this);
    warnings_->setObjectName(QStringLiteral("fitWarnings"));
    warnings_->setMaximumHeight(96);
    layout->addWidget(warnings_);
    // Single-shot and restarted by every modelChanged, so a burst of edits triggers one check 300
    // ms after the last edit. It is started here for a first check when the dialog opens.
    fitCheck_ = new QTimer(this);
    fitCheck_->setSingleShot(true);
    fitCheck_->setInterval(300);
    connect(fitCheck_, &QTimer::timeout, this, &ReportDesigner::checkFit);
    fitCheck_->start();

    connect(canvas_, &DesignCanvas::selectionChanged, this, &ReportDesigner::showSelection);
    connect(canvas_, &DesignCanvas::changed, this, [this] { showSelection(); });
}

// The panel is created without a parent. The splitter that buildUi adds it to becomes its parent.
QWidget* ReportDesigner::buildProperties()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);

    objectBox_ = new QGroupBox(QStringLiteral("Об'єкт"), panel);
    auto* of = new QFormLayout(objectBox_);
    text_ = new QPlainTextEdit(objectBox_);
    text_->setMaximumHeight(80);
    text_->setToolTip(QStringLiteral("Текст; вирази в квадратних дужках: [ПОЛЕ], [НАБІР.ПОЛЕ:0.00], [PAGE]"));
    of->addRow(QStringLiteral("Текст"), text_);
    fontFamily_ = new QFontComboBox(objectBox_);
    of->addRow(QStringLiteral("Шрифт"), fontFamily_);
    fontSize_ = new QDoubleSpinBox(objectBox_);
    fontSize_->setRange(4, 72);
    fontSize_->setDecimals(1);
    of->addRow(QStringLiteral("Розмір"), fontSize_);
    auto* styleRow = new QHBoxLayout;
    bold_ = new QCheckBox(QStringLiteral("Жирний"));
    italic_ = new QCheckBox(QStringLiteral("Курсив"));
    underline_ = new QCheckBox(QStringLiteral("Підкр."));
    styleRow->addWidget(bold_);
    styleRow->addWidget(italic_);
    styleRow->addWidget(underline_);
    of->addRow(styleRow);
    hAlign_ = new QComboBox(objectBox_);
    // The combo index is cast straight to and from HAlign, so these items must keep the enum's
    // order. The same holds for the vertical combo and VAlign.
    hAlign_->addItems({QStringLiteral("ліворуч"), QStringLiteral("по центру"), QStringLiteral("праворуч"), QStringLiteral("по ширині")});
    of->addRow(QStringLiteral("Вирівнювання"), hAlign_);
    vAlign_ = new QComboBox(objectBox_);
    vAlign_->addItems({QStringLiteral("вгорі"), QStringLiteral("посередині"), QStringLiteral("внизу")});
    of->addRow(QStringLiteral("По вертикалі"), vAlign_);
    wordWrap_ = new QCheckBox(QStringLiteral("Переносити слова"));
    stretch_ = new QCheckBox(QStringLiteral("Розтягувати за текстом"));
    stretchToBand_ = new QCheckBox(QStringLiteral("До висоти смуги"));
    of->addRow(wordWrap_);
    of->addRow(stretch_);
    of->addRow(stretchToBand_);
    auto* frameRow = new QHBoxLayout;
    frameLeft_ = new QCheckBox(QStringLiteral("Л"));
    frameTop_ = new QCheckBox(QStringLiteral("В"));
    frameRight_ = new QCheckBox(QStringLiteral("П"));
    frameBottom_ = new QCheckBox(QStringLiteral("Н"));
    for (auto* c : {frameLeft_, frameTop_, frameRight_, frameBottom_}) frameRow->addWidget(c);
    of->addRow(QStringLiteral("Рамка"), frameRow);
    // The frame width goes up to 5 mm, in steps of 0.1 with two decimals.
    frameWidth_ = millimetres(objectBox_, 5);
    frameWidth_->setDecimals(2);
    frameWidth_->setSingleStep(0.1);
    of->addRow(QStringLiteral("Товщина лінії"), frameWidth_);
    format_ = new QLineEdit(objectBox_);
    format_->setToolTip(QStringLiteral("Формат чисел або дат: 0.00, #,##0.00, dd.MM.yyyy"));
    of->addRow(QStringLiteral("Формат"), format_);
    x_ = millimetres(objectBox_);
    y_ = millimetres(objectBox_);
    width_ = millimetres(objectBox_);
    height_ = millimetres(objectBox_);
    of->addRow(QStringLiteral("Ліворуч"), x_);
    of->addRow(QStringLiteral("Зверху"), y_);
    of->addRow(QStringLiteral("Ширина"), width_);
    of->addRow(QStringLiteral("Висота"), height_);
    column->addWidget(objectBox_);

    bandBox_ = new QGroupBox(QStringLiteral("Смуга"), panel);
    auto* bf = new QFormLayout(bandBox_);
    bandKind_ = new QComboBox(bandBox_);
    for (const auto& [kind, name] : addableBands) bandKind_->addItem(QString::fromUtf8(name), static_cast<int>(kind));
    bf->addRow(QStringLiteral("Вид"), bandKind_);
    dataset_ = new QComboBox(bandBox_);
    // The combo is editable, so a dataset name can be typed. The empty first entry means no
    // dataset, and bandEdited trims whatever text is there.
    dataset_->setEditable(true);
    dataset_->addItem(QString());
    dataset_->addItems(data_.datasetNames());
    bf->addRow(QStringLiteral("Набір даних"), dataset_);
    bandHeight_ = millimetres(bandBox_);
    bf->addRow(QStringLiteral("Висота"), bandHeight_);
    group_ = new QLineEdit(bandBox_);
    bf->addRow(QStringLiteral("Групувати за"), group_);
    masterField_ = new QLineEdit(bandBox_);
    detailField_ = new QLineEdit(bandBox_);
    bf->addRow(QStringLiteral("Поле головних"), masterField_);
    bf->addRow(QStringLiteral("Поле підлеглих"), detailField_);
    repeat_ = new QCheckBox(QStringLiteral("Повторювати на новій сторінці"));
    printIfEmpty_ = new QCheckBox(QStringLiteral("Друкувати без рядків"));
    newPage_ = new QCheckBox(QStringLiteral("З нової сторінки"));
    bf->addRow(repeat_);
    bf->addRow(printIfEmpty_);
    firstPage_ = new QCheckBox(QStringLiteral("На першій сторінці"));
    bf->addRow(newPage_);
    bf->addRow(firstPage_);
    column->addWidget(bandBox_);
    column->addStretch(1);

    // Every edit goes to the model at once, as one undo step.
    auto onObject = [this] { objectEdited(); };
    auto onBand = [this] { bandEdited(); };
    // Typing in the text box passes true as the typing flag to setObject. Line edits listen to
    // textEdited, which setText does not emit. Every other signal here is stopped by the loading_
    // guard while showSelection fills the panel.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { objectEdited(true); });
    connect(fontFamily_, &QFontComboBox::currentFontChanged, this, onObject);
    for (auto* box : {fontSize_, frameWidth_, x_, y_, width_, height_})
        connect(box, &QDoubleSpinBox::valueChanged, this, onObject);
    for (auto* c : {bold_, italic_, underline_, wordWrap_, stretch_, stretchToBand_, frameLeft_, frameTop_, frameRight_, frameBottom_})
        connect(c, &QCheckBox::toggled, this, onObject);
    for (auto* c : {hAlign_, vAlign_}) connect(c, &QComboBox::currentIndexChanged, this, onObject);
    connect(format_, &QLineEdit::textEdited, this, onObject);
    connect(bandKind_, &QComboBox::currentIndexChanged, this, onBand);
    connect(dataset_, &QComboBox::currentTextChanged, this, onBand);
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, onBand);
    for (auto* e : {group_, masterField_, detailField_}) connect(e, &QLineEdit::textEdited, this, onBand);
    for (auto* c : {repeat_, printIfEmpty_, newPage_, firstPage_}) connect(c, &QCheckBox::toggled, this, onBand);
    return panel;
}

// Dataset and variable rows get only the enabled flag, so they cannot be selected or dragged.
// Field rows keep the default flags. A name whose dataset lookup returns null is skipped.
void ReportDesigner::fillFieldList()
{
    fields_->clear();
    for (const QString& name : data_.datasetNames()) {
        const ReportDataset* ds = data_.dataset(name);
        if (!ds) continue;
        auto* top = new QTreeWidgetItem(fields_, {name});
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString& f : ds->fieldNames()) new QTreeWidgetItem(top, {f});
    }
    auto* vars = new QTreeWidgetItem(fields_, {QStringLiteral("Змінні: [PAGE] [PAGES] [DATE] [LINE]")});
    vars->setFlags(Qt::ItemIsEnabled);
}

// setPlainText clears the editor's cursor and undo history, so the text is set only when it
// differs. When nothing is selected, a box is disabled and keeps its old values.
void ReportDesigner::showSelection()
{
    loading_ = true;
    const ReportObject* o = model_.selectedObject();
    const Band* b = model_.selectedBand();
    objectBox_->setEnabled(o != nullptr);
    bandBox_->setEnabled(b != nullptr);
    if (o) {
        if (text_->toPlainText() != o->text) text_->setPlainText(o->text);
        fontFamily_->setCurrentFont(QFont(o->font.family));
        fontSize_->setValue(o->font.size);
        bold_->setChecked(o->font.bold);
        italic_->setChecked(o->font.italic);
        underline_->setChecked(o->font.underline);
        hAlign_->setCurrentIndex(static_cast<int>(o->hAlign));
        vAlign_->setCurrentIndex(static_cast<int>(o->vAlign));
        wordWrap_->setChecked(o->wordWrap);
        stretch_->setChecked(o->stretch);
        stretchToBand_->setChecked(o->stretchToBand);
        frameLeft_->setChecked(o->frame & FrameLeft);
        frameTop_->setChecked(o->frame & FrameTop);
        frameRight_->setChecked(o->frame & FrameRight);
        frameBottom_->setChecked(o->frame & FrameBottom);
        frameWidth_->setValue(o->frameWidth);
        format_->setText(o->format);
        x_->setValue(o->x);
        y_->setValue(o->y);
        width_->setValue(o->width);
        height_->setValue(o->height);
    }
    if (b) {
        bandKind_->setCurrentIndex(bandKind_->findData(static_cast<int>(b->kind)));
        dataset_->setCurrentText(b->dataset);
        bandHeight_->setValue(b->height);
        group_->setText(b->groupExpression);
        masterField_->setText(b->masterField);
        detailField_->setText(b->detailField);
        repeat_->setChecked(b->repeatOnNewPage);
        printIfEmpty_->setChecked(b->printIfEmpty);
        newPage_->setChecked(b->startNewPage);
        firstPage_->setChecked(b->onFirstPage);
    }
    loading_ = false;
}

// Builds a full copy of the selected object from every widget, so any single change rewrites every
// property. Frame bits come from the four check boxes: left and bottom ticked gives FrameLeft |
// FrameBottom.
void ReportDesigner::objectEdited(bool typing)
{
    const ReportObject* current = model_.selectedObject();
    if (loading_ || !current) return;
    ReportObject o = *current;
    o.text = text_->toPlainText();
    o.font.family = fontFamily_->currentFont().family();
    o.font.size = fontSize_->value();
    o.font.bold = bold_->isChecked();
    o.font.italic = italic_->isChecked();
    o.font.underline = underline_->isChecked();
    o.hAlign = static_cast<HAlign>(hAlign_->currentIndex());
    o.vAlign = static_cast<VAlign>(vAlign_->currentIndex());
    o.wordWrap = wordWrap_->isChecked();
    o.stretch = stretch_->isChecked();
    o.stretchToBand = stretchToBand_->isChecked();
    o.frame = (frameLeft_->isChecked() ? FrameLeft : 0) | (frameTop_->isChecked() ? FrameTop : 0)
              | (frameRight_->isChecked() ? FrameRight : 0) | (frameBottom_->isChecked() ? FrameBottom : 0);
    o.frameWidth = frameWidth_->value();
    o.format = format_->text();
    o.x = x_->value();
    o.y = y_->value();
    o.width = width_->value();
    o.height = height_->value();
    model_.setObject(o, typing);
    modelChanged();
}

// The band kind is read from the item data of the combo, not from its index, so it does not depend
// on the order of the list.
void ReportDesigner::bandEdited()
{
    const Band* current = model_.selectedBand();
    if (loading_ || !current) return;
    Band b = *current;
    b.kind = static_cast<BandKind>(bandKind_->currentData().toInt());
    b.dataset = dataset_->currentText().trimmed();
    b.height = bandHeight_->value();
    b.groupExpression = group_->text();
    b.masterField = masterField_->text();
    b.detailField = detailField_->text();
    b.repeatOnNewPage = repeat_->isChecked();
    b.printIfEmpty = printIfEmpty_->isChecked();
    b.startNewPage = newPage_->isChecked();
    b.onFirstPage = firstPage_->isChecked();
    model_.setBand(b);
    modelChanged();
}

// The trailing asterisk appears exactly while the model reports unsaved changes.
void ReportDesigner::modelChanged()
{
    canvas_->refresh();
    fitCheck_->start();
    const QString title = caption + QStringLiteral(" — ") + QFileInfo(path_).completeBaseName();
    setWindowTitle(model_.isModified() ? title + QStringLiteral(" *") : title);
}

// markSaved comes before modelChanged so that the asterisk leaves the title. On ReportError a
// message is shown and false is returned, which keeps reject from closing.
bool ReportDesigner::save()
{
    try {
        saveTemplate(model_.report(), path_);
        model_.markSaved();
        modelChanged();
        return true;
    } catch (const ReportError& e) {
        widgets::messages().stop(caption, e.message());
        return false;
    }
}

// Prepares the model's current template, unsaved edits included, against the dialog's data.
void ReportDesigner::preview()
{
    try {
        showPreview(prepareReport(model_.report(), data_), this);
    } catch (const ReportError& e) {
        widgets::messages().stop(caption, e.message());
    }
}

// With no datasets, a single note is shown and nothing is prepared. Each overflow becomes one
// line. simplified() collapses line breaks and runs of spaces, so a multi-line source or text fits
// on one list row. An error in preparing is listed instead of the results.
void ReportDesigner::checkFit()
{
    warnings_->clear();
    if (data_.datasetNames().isEmpty()) {
        warnings_->addItem(QStringLiteral("Немає даних, щоб перевірити, чи вміщуються тексти."));
        return;
    }
    try {
        const PreparedReport prepared = prepareReport(model_.report(), data_);
        for (const TextOverflow& o : prepared.overflows) {
            const QString object = o.object.isEmpty() ? QString() : QStringLiteral(", об'єкт «%1»").arg(o.object);
            warnings_->addItem(QStringLiteral("Не вміщується: сторінка %1, смуга «%2»%3, поле %4 — «%5»")
                                   .arg(o.page)
                                   .arg(o.band, object, o.source.simplified(), o.text.simplified()));
        }
        if (prepared.overflows.empty())
            warnings_->addItem(QStringLiteral("Усі тексти вміщуються у свої рамки."));
    } catch (const ReportError& e) {
        warnings_->addItem(QStringLiteral("Звіт не готується: ") + e.message());
    }
}

// Keeps only the lines that start with the same prefix checkFit gives to overflows, so the no-data
// note, the all-fit note and error lines are left out.
QStringList ReportDesigner::fitWarnings() const
{
    QStringList lines;
    for (int i = 0; i < warnings_->count(); ++i)
        if (warnings_->item(i)->text().startsWith(QStringLiteral("Не вміщується"))) lines.append(warnings_->item(i)->text());
    return lines;
}

// Yes closes only if saving succeeds, and No closes without saving. Any other answer leaves the
// dialog open.
void ReportDesigner::reject()
{
    if (model_.isModified()) {
        switch (widgets::messages().confirm(caption, QStringLiteral("Шаблон змінено. Зберегти зміни?"))) {
        case widgets::Answer::Yes:
            if (!save()) return;
            break;
        case widgets::Answer::No: break;
        default: return;
        }
    }
    QDialog::reject();
}

// The dialog lives on the stack for as long as execDialog runs it.
void designTemplate(const QString& templatePath, const ReportData& data, QWidget* parent)
{
    ReportDesigner designer(templatePath, data, parent);
    widgets::execDialog(designer);
}

} // namespace report
