#pragma once
// Drawing prepared pages. One painter routine serves the preview, the printer
// and the PDF writer, so that all three show the same page. Text is laid out
// in hundredths of a millimetre with pixel-sized fonts, which makes its
// measure independent of the device's resolution.

#include "platform/report/PreparedReport.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPrinter;

namespace report {

// Inner spacing between a text's frame and its letters, in millimetres.
inline constexpr double textPaddingX = 0.6;
inline constexpr double textPaddingY = 0.25;

QFont layoutFont(const FontSpec& spec);
// The height in millimetres that the text needs in a box of the given width.
double textHeight(const QString& text, const FontSpec& font, double width, bool wordWrap);
// The box the text needs when laid out in a box of the given width, padding
// included: its widest line (wider than the box when a word cannot be
// broken) and its height, in millimetres.
QSizeF textExtent(const QString& text, const FontSpec& font, double width, bool wordWrap);

// Paints the page with its top-left corner at the painter's origin.
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm);

// Writes every page to a PDF file. Throws ReportError when it cannot.
void writePdf(const PreparedReport& report, const QString& path);
// Prints every page, or the pages of the printer's range, on a set-up printer.
void printReport(const PreparedReport& report, QPrinter& printer);

} // namespace report
