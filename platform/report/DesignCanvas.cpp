/*
 * Draws and edits a report template at 1.25 times its real size. Painting lays out band captions
 * and bottom lines, then draws the objects of every band through paintPage, then marks the
 * selection. A mouse press picks the resize handle, a band's lower edge or an object, and moves
 * apply grid-snapped steps to the DesignerModel as one undo step per drag. Arrow keys move or
 * resize by one grid step, and a dropped field becomes a text object. The model works in
 * millimetres, and toMm and toPixels convert through pixelsPerMm.
 */
#include "platform/report/DesignCanvas.h"

#include "platform/report/Render.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace report {

namespace {

// The handle is a square of this side centred on the selected object's bottom-right corner.
constexpr double handleSize = 1.6; // mm

// Builds the caption as the kind's name, then ": dataset" and " [group]" when set. For example, a
// MasterData band on OBJ reads "Дані: OBJ". A kind missing from the table gives an empty name.
QString bandCaption(const Band& b)
{
    static const QHash<BandKind, QString> names{
        {BandKind::ReportTitle, QStringLiteral("Заголовок звіту")},
        {BandKind::PageHeader, QStringLiteral("Верх сторінки")},
        {BandKind::Header, QStringLiteral("Заголовок даних")},
        {BandKind::GroupHeader, QStringLiteral("Заголовок групи")},
        {BandKind::MasterData, QStringLiteral("Дані")},
        {BandKind::DetailData, QStringLiteral("Підлеглі дані")},
        {BandKind::GroupFooter, QStringLiteral("Підсумок групи")},
        {BandKind::Footer, QStringLiteral("Підсумок даних")},
        {BandKind::PageFooter, QStringLiteral("Низ сторінки")},
        {BandKind::ReportSummary, QStringLiteral("Підсумок звіту")},
    };
    QString text = names.value(b.kind);
    if (!b.dataset.isEmpty()) text += QStringLiteral(": ") + b.dataset;
    if (!b.groupExpression.isEmpty()) text += QStringLiteral(" [") + b.groupExpression + QLatin1Char(']');
    return text;
}

// Copies the object's display properties and takes its rectangle in millimetres from the caller.
PreparedItem itemFor(const ReportObject& o, const QRectF& rect)
{
    PreparedItem it;
    it.kind = o.kind;
    it.rect = rect;
    it.text = o.text;
    it.font = o.font;
    it.hAlign = o.hAlign;
    it.vAlign = o.vAlign;
    it.wordWrap = o.wordWrap;
    it.frame = o.frame;
    it.frameWidth = o.frameWidth;
    it.picture = o.picture;
    return it;
}

} // namespace

DesignCanvas::DesignCanvas(DesignerModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    resize(sizeHint());
}

double DesignCanvas::pixelsPerMm() const
{
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // At 96 dpi this is 96 / 25.4 * 1.25, about 4.72 pixels per millimetre.
    return dpi / 25.4 * 1.25;
}

QPointF DesignCanvas::toMm(const QPointF& p) const { return p / pixelsPerMm(); }
QPointF DesignCanvas::toPixels(const QPointF& mm) const { return mm * pixelsPerMm(); }

QSize DesignCanvas::sizeHint() const
{
    const double k = pixelsPerMm();
    // The +1 covers the fraction that the int cast drops; a 210 mm page at 4.72 gives 991.2, so
    // 992.
    return {static_cast<int>(model_.report().page.pageWidth() * k) + 1, static_cast<int>(model_.designHeight() * k) + 1};
}

void DesignCanvas::refresh()
{
    // Resized first because a change of band heights or page size changes sizeHint.
    resize(sizeHint());
    update();
}

QRectF DesignCanvas::handleRect(const QRectF& r) const
{
    return {r.right() - handleSize / 2, r.bottom() - handleSize / 2, handleSize, handleSize};
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double k = pixelsPerMm();
    const Template& t = model_.report();
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);

    // Margins.
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    const double left = t.page.marginLeft * k, right = (t.page.pageWidth() - t.page.marginRight) * k;
    p.drawLine(QPointF(left, 0), QPointF(left, height()));
    p.drawLine(QPointF(right, 0), QPointF(right, height()));

    PreparedPage objects;
    const Selection& sel = model_.selection();
    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b) {
        const Band& band = t.bands[static_cast<std::size_t>(b)];
        const double top = model_.bandTop(b);
        // The caption strip lies just above the band's top, captionHeight tall, across the whole
        // width.
        const QRectF caption(0, (top - DesignerModel::captionHeight) * k, width(), DesignerModel::captionHeight * k);
        p.fillRect(caption, sel.isBand() && sel.band == b ? QColor(120, 160, 230) : QColor(215, 228, 245));
        p.setPen(Qt::black);
        QFont f = font();
        f.setPointSizeF(8);
        p.setFont(f);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(band));
        p.setPen(QPen(QColor(120, 160, 230), 1, Qt::DotLine));
        const double bottom = (top + band.height) * k;
        p.drawLine(QPointF(0, bottom), QPointF(width(), bottom));
        for (int o = 0; o < static_cast<int>(band.objects.size()); ++o)
            objects.items.push_back(itemFor(band.objects[static_cast<std::size_t>(o)], model_.objectRect(b, o)));
    }
    // Texts without a frame get a faint outline so that they can be found.
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    // Drawn before paintPage, so each object's own drawing lies over its outline.
    for (const auto& it : objects.items)
        if (it.kind == ObjectKind::Text && it.frame == FrameNone)
            p.drawRect(QRectF(it.rect.topLeft() * k, it.rect.size() * k));
    paintPage(p, objects, k);

    if (sel.isObject()) {
        const QRectF r = model_.objectRect(sel.band, sel.object);
        p.setPen(QPen(QColor(0, 90, 220), 1.5));
        p.setBrush(Qt::NoBrush);
        // The selection frame sits one pixel outside the object's rectangle.
        p.drawRect(QRectF(r.topLeft() * k, r.size() * k).adjusted(-1, -1, 1, 1));
        const QRectF h = handleRect(r);
        p.fillRect(QRectF(h.topLeft() * k, h.size() * k), QColor(0, 90, 220));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    pressMm_ = toMm(event->position());
    // applied_ holds the snapped offset already given to the model during this drag; a new press
    // starts it at zero.
    applied_ = {};
    dragStarted_ = false;
    drag_ = Drag::None;
    const Selection& current = model_.selection();
    // The handle is tested first, so a press on it resizes even where it overlaps another object
    // or a band edge.
    if (current.isObject() && handleRect(model_.objectRect(current.band, current.object)).contains(pressMm_)) {
        drag_ = Drag::Resize;
        return;
    }
    // The lower edge of a band drags its height.
    for (int b = 0; b < static_cast<int>(model_.report().bands.size()); ++b) {
        const double bottom = model_.bandTop(b) + model_.report().bands[static_cast<std::size_t>(b)].height;
        // The press must be within 0.8 mm of the lower edge and not on an object.
        if (std::abs(pressMm_.y() - bottom) < 0.8 && model_.hit(pressMm_).object < 0) {
            // Object -1 selects the band itself.
            model_.select({b, -1});
            drag_ = Drag::BandHeight;
            emit selectionChanged();
            update();
            return;
        }
    }
    model_.select(model_.hit(pressMm_));
    // A press on a band or on empty space selects it but starts no drag.
    drag_ = model_.selection().isObject() ? Drag::Move : Drag::None;
    emit selectionChanged();
    update();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF total = toMm(event->position()) - pressMm_;
    // The total offset is rounded to whole grid steps: a total of 1.4 grids gives 1 grid, and 1.6
    // gives 2.
    const QPointF wanted(std::round(total.x() / DesignerModel::grid) * DesignerModel::grid,
                         std::round(total.y() / DesignerModel::grid) * DesignerModel::grid);
    // Only the part not yet applied goes to the model; with 2 grids wanted and 1 applied, the step
    // is 1 grid.
    const QPointF step = wanted - applied_;
    if (step.isNull()) return;
    // The undo step opens at the first real movement, so a click without movement records nothing.
    if (!dragStarted_) {
        model_.beginChange(); // the whole drag is one undo step
        dragStarted_ = true;
    }
    if (drag_ == Drag::Move) model_.moveSelectedUntracked(step.x(), step.y());
    else if (drag_ == Drag::Resize) model_.resizeSelectedUntracked(step.x(), step.y());
    else model_.resizeSelectedUntracked(0, step.y());
    applied_ = wanted;
    refresh();
    emit changed();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    const double step = DesignerModel::grid;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
        model_.deleteSelected();
        refresh();
        emit selectionChanged();
        emit changed();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    // A negative band means nothing is selected.
    if (model_.selection().band < 0) return;
    // Shift resizes whatever is selected, band or object.
    if (event->modifiers() & Qt::ShiftModifier) model_.resizeSelected(dx, dy);
    else if (model_.selection().isObject()) model_.moveSelected(dx, dy);
    else if (dy != 0) model_.moveSelected(0, dy); // a band moves up or down the list
    refresh();
    emit changed();
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Only data carrying a field of fieldMimeType is accepted.
    if (event->mimeData()->hasFormat(QLatin1String(fieldMimeType))) event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // The drop is allowed only over a band.
    if (model_.bandAt(toMm(event->position())) >= 0) event->acceptProposedAction();
    else event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event)
{
    const QPointF mm = toMm(event->position());
    const int b = model_.bandAt(mm);
    if (b < 0) return;
    const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(fieldMimeType)));
    // The part before the first dot: "OBJ.NAME" gives "OBJ".
    const QString dataset = field.section(QLatin1Char('.'), 0, 0);
    const Band& band = model_.report().bands[static_cast<std::size_t>(b)];
    // A field of the band's own dataset needs no dataset name.
    const QString text = band.dataset.compare(dataset, Qt::CaseInsensitive) == 0
                             ? QStringLiteral("[%1]").arg(field.section(QLatin1Char('.'), 1))
                             : QStringLiteral("[%1]").arg(field);
    // x is taken from the left margin, and y from the band's top, clamped at 0 so a drop above the
    // top lands on its first line.
    const QPointF onBand(mm.x() - model_.report().page.marginLeft, std::max(0.0, mm.y() - model_.bandTop(b)));
    model_.addObject(ObjectKind::Text, b, onBand, text);
    event->acceptProposedAction();
    refresh();
    emit selectionChanged();
    emit changed();
}

} // namespace report
