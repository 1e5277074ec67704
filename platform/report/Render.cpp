/*
 * Draws prepared pages onto any QPainter and measures text, all in hundredths of a millimetre.
 * paintPage scales the painter from device pixels to these units and hands each item to drawItem,
 * which picks a drawing by item kind and uses layoutFont for text and drawFrame for borders.
 * writePdf and printReport give the device a zero-margin page of the report's size, open one
 * painter, and call paintPage once per page with pixels-per-millimetre taken from the device's
 * resolution. textHeight and textExtent measure with the same cached font and the same padding
 * that drawing uses, so a measured box matches the drawn one.
 */
#include "platform/report/Render.h"

#include "platform/report/ReportError.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>
#include <cmath>

namespace report {

namespace {

// Every millimetre value is multiplied by this before drawing or measuring: 12.5 mm becomes 1250
// units.
constexpr double unitsPerMm = 100.0; // layout unit: a hundredth of a millimetre

// Justify maps to Qt::AlignJustify, and word wrap adds Qt::TextWordWrap, so the same flags serve
// both drawing and measuring.
int alignmentFlags(HAlign h, VAlign v, bool wordWrap)
{
    int flags = 0;
    switch (h) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (v) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

// Scales position and size alike: a rectangle at (10, 20) mm, 30 by 5 mm, becomes (1000, 2000)
// with size 3000 by 500.
QRectF toUnits(const QRectF& mm)
{
    return {mm.x() * unitsPerMm, mm.y() * unitsPerMm, mm.width() * unitsPerMm, mm.height() * unitsPerMm};
}

// The frame is a bitmask, and each set side is drawn as its own line. Square caps reach half a pen
// width past each end, so two sides that meet fill the corner. A width of 0.2 mm gives a 20-unit
// pen.
void drawFrame(QPainter& painter, const QRectF& r, int frame, double widthMm)
{
    if (frame == FrameNone) return;
    QPen pen(Qt::black, widthMm * unitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (frame & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Empty text draws no letters but still draws its frame. Text goes in an inner box shrunk by the
// padding on each side, 60 units across and 25 units down.
void drawItem(QPainter& painter, const PreparedItem& item)
{
    const QRectF r = toUnits(item.rect);
    switch (item.kind) {
    case ObjectKind::Text: {
        if (!item.text.isEmpty()) {
            painter.setFont(layoutFont(item.font));
            painter.setPen(Qt::black);
            const QRectF inner = r.adjusted(textPaddingX * unitsPerMm, textPaddingY * unitsPerMm,
                                            -textPaddingX * unitsPerMm, -textPaddingY * unitsPerMm);
            painter.drawText(inner, alignmentFlags(item.hAlign, item.vAlign, item.wordWrap), item.text);
        }
        drawFrame(painter, r, item.frame, item.frameWidth);
        break;
    }
    // The pen width comes from frameWidth. A 50 by 0 mm box gives a line along its top edge, a 0
    // by 30 mm box gives one down its left edge, and a square box gives a horizontal line, because
    // the test is >=.
    case ObjectKind::Line: {
        QPen pen(Qt::black, item.frameWidth * unitsPerMm);
        painter.setPen(pen);
        // A line runs along its box's longer side.
        if (r.width() >= r.height()) painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
        else painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        break;
    }
    // A rectangle with no frame bits set still draws all four sides.
    case ObjectKind::Rect:
        drawFrame(painter, r, item.frame == FrameNone ? FrameAll : item.frame, item.frameWidth);
        break;
    // If the bytes cannot be decoded, only the frame is drawn. The image keeps its aspect ratio
    // and is anchored at the top-left: a 200 by 100 image in a 3000 by 3000 box fills 3000 by
    // 1500.
    case ObjectKind::Picture: {
        QImage image;
        if (image.loadFromData(item.picture)) {
            const QSizeF scaled = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), scaled), image);
        }
        drawFrame(painter, r, item.frame, item.frameWidth);
        break;
    }
    }
}

} // namespace

// The static cache is keyed by family, size and a style number (bold 1, italic 2, underline 4), so
// each font is built once. The pixel size is in layout units: 10 pt gives 10 × 25.4 / 72 × 100 ≈
// 352.8, rounded to 353 and never below 1. Hinting is turned off so that glyph widths do not snap
// to a device grid.
QFont layoutFont(const FontSpec& spec)
{
    static QHash<QString, QFont> cache;
    const QString key = spec.family + QLatin1Char('|') + QString::number(spec.size) + QLatin1Char('|')
                        + QString::number(int(spec.bold) | int(spec.italic) << 1 | int(spec.underline) << 2);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QFont font(spec.family);
    // A point is 25.4/72 mm.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * 25.4 / 72.0 * unitsPerMm))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    cache.insert(key, font);
    return font;
}

// Empty text still needs one line's height. The layout box is 1e9 units tall, so only its width
// limits the text, and that width is at least 1 unit. Padding adds 0.5 mm to the result.
double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap)
{
    const QFontMetricsF metrics(layoutFont(font));
    const double innerWidth = std::max(1.0, (width - 2 * textPaddingX) * unitsPerMm);
    if (text.isEmpty()) return metrics.height() / unitsPerMm + 2 * textPaddingY;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, innerWidth, 1e9),
                                               alignmentFlags(HAlign::Left, VAlign::Top, wordWrap), text);
    return bounds.height() / unitsPerMm + 2 * textPaddingY;
}

// Empty text needs only its padding across, 1.2 mm. For a 20 mm box the inner width is 1880 units,
// so a single line with a 1500-unit advance returns 15.0 + 1.2 = 16.2 mm. Wrapped text, or text
// with line breaks, takes the bounding-rectangle path instead.
QSizeF textExtent(const QString& text, const FontSpec& font, double width, bool wordWrap)
{
    const QFontMetricsF metrics(layoutFont(font));
    const double padding = 2 * textPaddingX;
    if (text.isEmpty()) return {padding, metrics.height() / unitsPerMm + 2 * textPaddingY};
    const double innerWidth = std::max(1.0, (width - padding) * unitsPerMm);
    // A line without a break in it is only measured across.
    if (!text.contains(QLatin1Char('\n'))) {
        const double across = metrics.horizontalAdvance(text);
        if (across <= innerWidth || !wordWrap)
            return {across / unitsPerMm + padding, metrics.height() / unitsPerMm + 2 * textPaddingY};
    }
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, innerWidth, 1e9),
                                               alignmentFlags(HAlign::Left, VAlign::Top, wordWrap), text);
    return {bounds.width() / unitsPerMm + padding, bounds.height() / unitsPerMm + 2 * textPaddingY};
}

// save and restore leave the caller's painter as it was. At 600 dpi, pixelsPerMm is about 23.62,
// so each unit is scaled by about 0.236.
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(pixelsPerMm / unitsPerMm, pixelsPerMm / unitsPerMm);
    for (const auto& item : page.items) drawItem(painter, item);
    painter.restore();
}

namespace {

// ExactMatch keeps the size as given instead of snapping it to a standard paper size. Zero margins
// make item coordinates count from the paper's corner.
QPageLayout layoutOf(const PageSetup& setup)
{
    const QPageSize size(QSizeF(setup.width, setup.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

// At a resolution of 600, pixelsPerMm is 600 / 25.4 ≈ 23.62. A new page is started before every
// page except the first. A failure to begin or to end the painter throws ReportError.
void writePdf(const PreparedReport& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("tarvex"));
    writer.setPageLayout(layoutOf(report.page));
    QPainter painter;
    if (!painter.begin(&writer)) throw ReportError(QStringLiteral("Не вдалося записати файл %1").arg(path));
    const double pixelsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0) writer.newPage();
        paintPage(painter, report.pages[static_cast<std::size_t>(i)], pixelsPerMm);
    }
    if (!painter.end()) throw ReportError(QStringLiteral("Не вдалося записати файл %1").arg(path));
}

// Full-page mode puts the origin at the paper's corner rather than at the printable area. A
// document name the caller already set is kept.
void printReport(const PreparedReport& report, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(report.page));
    if (printer.docName().isEmpty()) printer.setDocName(report.title);
    int first = 1, last = report.pageCount();
    // A page range is used only when one is chosen with a start above 0, and its end is clipped to
    // the report: with 5 pages, a range of 2 to 9 prints pages 2 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage());
    }
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Не вдалося почати друк"));
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        if (page > first) printer.newPage();
        paintPage(painter, report.pages[static_cast<std::size_t>(page - 1)], pixelsPerMm);
    }
    painter.end();
}

} // namespace report
