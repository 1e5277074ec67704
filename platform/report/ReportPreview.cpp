/*
 * Shows a prepared report page by page inside a scroll area, with zoom, page navigation, find,
 * print, save and open all driven from one tool bar. showPage is the one place that moves the
 * current page: it clamps the index, hands the page to the view, re-marks the last find hit, then
 * reapplies the zoom and syncs the page spin box. Zoom is kept as a mode plus a percentage and
 * turned into a scale factor by applyZoom, which also runs on every viewport resize through the
 * event filter. The find position (hitPage_, hitItem_) survives page changes and is reset only
 * when another file is opened or a search fails.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/PageView.h"
#include "platform/report/ReportError.h"
#include "platform/report/Render.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"

#include <QAction>
#include <QEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

const QString caption = QStringLiteral("Попередній перегляд");
// Fixed zoom steps listed after the two fitted modes; each combo item stores its number as item
// data, so the activated handler and setZoom look it up by value rather than by index.
constexpr int percents[] = {25, 50, 75, 100, 150, 200, 300};

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent) : QDialog(parent), report_(std::move(report))
{
    setObjectName(QStringLiteral("frReportPreview"));
    setWindowTitle(report_.title.isEmpty() ? caption : caption + QStringLiteral(" — ") + report_.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildUi();
    resize(1000, 800);
    // Must come after buildUi, since showPage uses view_, pageBox_ and the zoom widgets it
    // creates.
    showPage(0);
}

void ReportPreview::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    // Adds a tool bar action with a standard icon, shortcut and handler; slot is passed to connect
    // unchanged, so it may be a member function pointer or a lambda.
    auto add = [&](QStyle::StandardPixmap icon, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    zoomBox_ = new QComboBox(bar);
    zoomBox_->addItem(QStringLiteral("Ціла сторінка"));
    zoomBox_->addItem(QStringLiteral("По ширині"));
    for (int p : percents) zoomBox_->addItem(QStringLiteral("%1%").arg(p), p);
    // Index 1 is page width, matching the initial zoomMode_, so the combo and the applied zoom
    // agree before any user choice.
    zoomBox_->setCurrentIndex(1);
    zoomBox_->setToolTip(QStringLiteral("Масштаб"));
    // Uses activated, which fires only on user choice, so setCurrentIndex inside setZoom does not
    // loop back here; index 0 and 1 are the fitted modes, later indices carry their percent as
    // item data.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0) setZoom(ZoomMode::WholePage);
        else if (index == 1) setZoom(ZoomMode::PageWidth);
        else setZoom(ZoomMode::Percent, zoomBox_->itemData(index).toInt());
    });
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    add(QStyle::SP_DialogOpenButton, QStringLiteral("Відкрити"), QKeySequence::Open, &ReportPreview::onOpen);
    add(QStyle::SP_DialogSaveButton, QStringLiteral("Зберегти"), QKeySequence::Save, &ReportPreview::onSave);
    add(QStyle::SP_FileIcon, QStringLiteral("Друк"), QKeySequence::Print, &ReportPreview::print);
    bar->addSeparator();
    bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QString(), this, [this] { showPage(0); })
        ->setToolTip(QStringLiteral("Перша сторінка"));
    QAction* prior = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QString(), this,
                                    [this] { showPage(page_ - 1); });
    prior->setToolTip(QStringLiteral("Попередня сторінка"));
    prior->setShortcut(QKeySequence(Qt::Key_PageUp));
    pageBox_ = new QSpinBox(bar);
    pageBox_->setMinimum(1);
    // The guard skips the echo when the value already matches page_, so typing the current page
    // does not redraw it.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != page_) showPage(v - 1);
    });
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(bar);
    bar->addWidget(pageCountLabel_);
    QAction* next = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QString(), this,
                                   [this] { showPage(page_ + 1); });
    next->setToolTip(QStringLiteral("Наступна сторінка"));
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    // On an empty report this asks for page -1, which showPage handles before it clamps.
    bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QString(), this,
                   [this] { showPage(report_.pageCount() - 1); })
        ->setToolTip(QStringLiteral("Остання сторінка"));
    bar->addSeparator();
    findEdit_ = new QLineEdit(bar);
    findEdit_->setObjectName(QStringLiteral("findText"));
    findEdit_->setPlaceholderText(QStringLiteral("Знайти текст"));
    findEdit_->setClearButtonEnabled(true);
    // Wide enough for an owner's full name or a fourteen-digit sum, with
    // room for the clear button.
    const int typed = findEdit_->fontMetrics().horizontalAdvance(QStringLiteral("Петренко Іван Михайлович, 12"));
    // The extra 48 pixels leave room for the clear button; the maximum caps growth at twice the
    // sample text's width.
    findEdit_->setMinimumWidth(typed + 48);
    findEdit_->setMaximumWidth(2 * typed);
    connect(findEdit_, &QLineEdit::returnPressed, this, &ReportPreview::onFind);
    bar->addWidget(findEdit_);
    add(QStyle::SP_FileDialogContentsView, QStringLiteral("Знайти"), QKeySequence(Qt::Key_F3), &ReportPreview::onFind);
    bar->addSeparator();
    add(QStyle::SP_DialogHelpButton, QStringLiteral("Довідка"), QKeySequence::HelpContents, [this] {
        widgets::messages().information(
            caption, QStringLiteral("PgUp, PgDn — сторінки; F3 — знайти далі; Ctrl+P — друк; Ctrl+S — зберегти "
                                    "(PDF або файл звіту .txp); Ctrl+O — відкрити збережений звіт; Esc — закрити."));
    });
    // No shortcut is set here; Esc still closes through QDialog's own key handling.
    add(QStyle::SP_DialogCloseButton, QStringLiteral("Закрити"), QKeySequence(), &ReportPreview::accept);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Created without a parent; setWidget gives the scroll area ownership of it.
    view_ = new PageView;
    scroll_->setWidget(view_);
    // Resizes of the viewport, not of the dialog, drive the fitted zoom modes, so the filter
    // watches the viewport.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);
}

void ReportPreview::showPage(int page)
{
    // With no pages the view gets a null page, the spin box shows 1 and the label shows 0; zoom is
    // not reapplied.
    if (report_.pageCount() == 0) {
        page_ = 0;
        view_->setPage(nullptr, report_.page);
        updateNavigation();
        return;
    }
    // Out-of-range requests from the Next and Prior buttons land on the edge: with 4 pages, Next
    // from index 3 asks for 4 and stays at 3.
    page_ = std::clamp(page, 0, report_.pageCount() - 1);
    view_->setPage(&report_.pages[static_cast<std::size_t>(page_)], report_.page);
    // Re-marks the last find hit only when it lies on the page being shown.
    if (hitPage_ == page_ && hitItem_ >= 0)
        view_->setMark(report_.pages[static_cast<std::size_t>(page_)].items[static_cast<std::size_t>(hitItem_)].rect);
    // Zoom is applied after setPage so the fitted modes use the new page.
    applyZoom();
    updateNavigation();
}

void ReportPreview::updateNavigation()
{
    // Blocks valueChanged so setting the spin box does not call showPage again.
    const QSignalBlocker block(pageBox_);
    // The minimum is 1, so the maximum is kept at 1 or more even for an empty report.
    pageBox_->setMaximum(std::max(1, report_.pageCount()));
    pageBox_->setValue(page_ + 1);
    pageCountLabel_->setText(QStringLiteral(" з %1 ").arg(report_.pageCount()));
}

void ReportPreview::setZoom(ZoomMode mode, int percent)
{
    zoomMode_ = mode;
    percent_ = percent;
    const QSignalBlocker block(zoomBox_);
    if (mode == ZoomMode::WholePage) zoomBox_->setCurrentIndex(0);
    else if (mode == ZoomMode::PageWidth) zoomBox_->setCurrentIndex(1);
    else if (int i = zoomBox_->findData(percent); i >= 0) zoomBox_->setCurrentIndex(i);
    applyZoom();
}

double ReportPreview::zoom() const { return view_->zoom(); }

void ReportPreview::applyZoom()
{
    // Divides out the current zoom to get the 100% scale, so the result does not depend on the
    // zoom already set.
    const double dpmm = view_->pixelsPerMm() / view_->zoom(); // screen pixels per mm at 100%
    // Leaves 30 pixels each way for the scroll bars and the page's surrounding margin.
    const QSize room = scroll_->viewport()->size() - QSize(30, 30);
    const double widthZoom = room.width() / (report_.page.pageWidth() * dpmm);
    const double heightZoom = room.height() / (report_.page.pageHeight() * dpmm);
    // Example: a 210 mm page, an 830-pixel-wide viewport and 3.78 px/mm give 800 / 793.8 ≈ 1.008
    // for page width; whole page takes the smaller of the width and height factors.
    switch (zoomMode_) {
    case ZoomMode::WholePage: view_->setZoom(std::min(widthZoom, heightZoom)); break;
    case ZoomMode::PageWidth: view_->setZoom(widthZoom); break;
    case ZoomMode::Percent: view_->setZoom(percent_ / 100.0); break;
    }
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) applyZoom();
    return QDialog::eventFilter(watched, event);
}

bool ReportPreview::findNext(const QString& text)
{
    if (text.isEmpty() || report_.pageCount() == 0) return false;
    const int pages = report_.pageCount();
    // Continues from the item after the last hit; without a previous hit it starts at the top of
    // the shown page.
    int page = hitPage_ >= 0 ? hitPage_ : page_;
    int item = hitPage_ >= 0 ? hitItem_ + 1 : 0;
    // Runs one pass more than there are pages, so the starting page is scanned again from its
    // first item after wrapping, which finds items before the previous hit and a single match
    // again.
    for (int visited = 0; visited <= pages; ++visited) {
        const auto& items = report_.pages[static_cast<std::size_t>(page)].items;
        for (; item < static_cast<int>(items.size()); ++item) {
            if (items[static_cast<std::size_t>(item)].text.contains(text, Qt::CaseInsensitive)) {
                hitPage_ = page;
                hitItem_ = item;
                showPage(page);
                const QRectF r = items[static_cast<std::size_t>(item)].rect;
                // Converts the item's vertical centre from millimetres to view pixels and scrolls
                // it into view with a 100-pixel margin.
                scroll_->ensureVisible(0, static_cast<int>(r.center().y() * view_->pixelsPerMm()), 0, 100);
                return true;
            }
        }
        // Wraps from the last page to the first; later pages start at their first item.
        page = (page + 1) % pages;
        item = 0;
    }
    // No match anywhere clears the hit, so the next search restarts from the shown page.
    hitPage_ = hitItem_ = -1;
    return false;
}

void ReportPreview::onFind()
{
    if (!findNext(findEdit_->text()))
        widgets::messages().information(caption, QStringLiteral("Текст \"%1\" не знайдено").arg(findEdit_->text()));
}

void ReportPreview::saveTo(const QString& path)
{
    // The extension is compared case-insensitively; any other name is written in the engine's own
    // format.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) writePdf(report_, path);
    else savePrepared(report_, path);
}

void ReportPreview::openFile(const QString& path)
{
    // If loading throws, report_ and the find position are left as they were.
    report_ = loadPrepared(path);
    hitPage_ = hitItem_ = -1;
    setWindowTitle(report_.title.isEmpty() ? caption : caption + QStringLiteral(" — ") + report_.title);
    showPage(0);
}

void ReportPreview::onOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Відкрити звіт"), QString(),
                                                      QStringLiteral("Звіт (*%1)").arg(QLatin1String(preparedExtension)));
    if (path.isEmpty()) return;
    try {
        openFile(path);
    } catch (const ReportError& e) {
        widgets::messages().stop(caption, e.message());
    }
}

void ReportPreview::onSave()
{
    QString filter;
    const QString pdf = QStringLiteral("Документ PDF (*.pdf)");
    const QString own = QStringLiteral("Звіт (*%1)").arg(QLatin1String(preparedExtension));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Зберегти звіт"), report_.title, pdf + QStringLiteral(";;") + own, &filter);
    if (path.isEmpty()) return;
    // The suffix follows the chosen filter rather than the typed name; it is appended only when
    // missing, so "a.PDF" stays as typed under the PDF filter.
    const QString suffix = filter == own ? QString::fromLatin1(preparedExtension) : QStringLiteral(".pdf");
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
    try {
        saveTo(path);
    } catch (const ReportError& e) {
        widgets::messages().stop(caption, e.message());
    }
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report_.title);
    // Offers every page as the default range; at least 1 is kept so an empty report still gives a
    // valid range.
    printer.setFromTo(1, std::max(1, report_.pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, report_.pageCount()));
    if (widgets::execDialog(dialog) != QDialog::Accepted) return;
    try {
        printReport(report_, printer);
    } catch (const ReportError& e) {
        widgets::messages().stop(caption, e.message());
    }
}

void showPreview(const PreparedReport& report, QWidget* parent)
{
    // The dialog takes its report by value, so the preview works on a copy of the caller's report.
    ReportPreview preview(report, parent);
    widgets::execDialog(preview);
}

} // namespace report
