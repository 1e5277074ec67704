/*
 * Draws one prepared page on a grey background with a shadowed white sheet, scaled by the screen's
 * logical DPI times the zoom. setPage and setZoom both resize the widget to sizeHint and repaint.
 * setMark highlights a rectangle given in millimetres, measured from the sheet's corner.
 */
#include "platform/report/PageView.h"

#include "platform/report/Render.h"

#include <QPainter>
#include <QScreen>

namespace report {

namespace {
constexpr int pageGap = 12; // pixels of grey around the page
}

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPage(const PreparedPage* page, const PageSetup& setup)
{
    page_ = page;
    setup_ = setup;
    mark_ = QRectF();
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    // The zoom is held between 0.1 and 8.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    resize(sizeHint());
    update();
}

double PageView::pixelsPerMm() const
{
    // At 96 dpi and zoom 1 this gives about 3.78 pixels per millimetre, so a 210 mm wide page
    // takes about 793 pixels plus the two gaps.
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    return dpi / 25.4 * zoom_;
}

QSize PageView::sizeHint() const
{
    const double k = pixelsPerMm();
    return {static_cast<int>(setup_.pageWidth() * k) + 2 * pageGap, static_cast<int>(setup_.pageHeight() * k) + 2 * pageGap};
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    const double k = pixelsPerMm();
    const QRectF paper(pageGap, pageGap, setup_.pageWidth() * k, setup_.pageHeight() * k);
    painter.fillRect(paper.translated(3, 3), QColor(70, 70, 70));
    painter.fillRect(paper, Qt::white);
    if (!page_) return;
    painter.translate(paper.topLeft());
    // The mark is filled before paintPage runs, so the page's text stays on top of the highlight.
    if (!mark_.isNull()) {
        const QRectF m(mark_.x() * k, mark_.y() * k, mark_.width() * k, mark_.height() * k);
        painter.fillRect(m, QColor(255, 230, 120));
    }
    paintPage(painter, *page_, k);
}

} // namespace report
