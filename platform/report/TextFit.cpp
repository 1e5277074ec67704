/*
 * Picks the font size and box height for a text. fitText measures the text at the template size
 * first. Only when that overflows and the size is above minimumFontSize does it bisect between the
 * two for the largest size that fits. A stretching box never fails on height, and its height
 * becomes the measured one when that is taller.
 */
#include "platform/report/TextFit.h"

#include "platform/report/Render.h"

#include <algorithm>

namespace report {

namespace {

// Measures are in hundredths of a millimetre; this much overhang is rounding.
constexpr double tolerance = 0.05;

struct Attempt {
    QSizeF extent;
    bool fits = false;
};

Attempt tryAt(const QString& text, FontSpec font, double size, double width, double height, bool wordWrap,
              bool stretch)
{
    font.size = size;
    Attempt a;
    a.extent = textExtent(text, font, width, wordWrap);
    const bool fitsWidth = a.extent.width() <= width + tolerance;
    // A stretching box grows to its text, so only the width can fail it.
    const bool fitsHeight = stretch || a.extent.height() <= height + tolerance;
    a.fits = fitsWidth && fitsHeight;
    return a;
}

} // namespace

TextFit fitText(const QString& text, const FontSpec& font, double width, double height, bool wordWrap, bool stretch)
{
    TextFit fit{font.size, height, true};
    if (text.isEmpty())
        return fit;
    Attempt at = tryAt(text, font, font.size, width, height, wordWrap, stretch);
    // When the template size is at or below the minimum, the search range is empty and the text
    // keeps its size even if it overflows.
    const double smallest = std::min(font.size, minimumFontSize);
    if (!at.fits && smallest < font.size) {
        // The largest size that fits, to a quarter of a point.
        double low = smallest, high = font.size;
        Attempt atLow = tryAt(text, font, low, width, height, wordWrap, stretch);
        if (atLow.fits) {
            // From 10 pt the 4.5 pt gap halves five times to about 0.14 pt, so it takes five
            // measurements after the two ends.
            while (high - low > 0.25) {
                const double middle = (low + high) / 2;
                Attempt m = tryAt(text, font, middle, width, height, wordWrap, stretch);
                if (m.fits) {
                    low = middle;
                    atLow = m;
                } else {
                    high = middle;
                }
            }
        }
        // If even the smallest size overflows, that size is kept and the result is marked as not
        // fitting.
        fit.fontSize = low;
        at = atLow;
    }
    fit.fits = at.fits;
    if (stretch)
        fit.height = std::max(height, at.extent.height());
    return fit;
}

} // namespace report
