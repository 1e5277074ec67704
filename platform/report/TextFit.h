#pragma once
// How a text takes its box. A box that may stretch grows downwards to the
// text's height; a box that wraps breaks the text at spaces; whatever still
// does not fit is set in a smaller size, down to minimumFontSize. A text
// that does not fit even then is reported, never silently cut: the engine
// lists it with the prepared report, and the designer shows the list.

#include "platform/report/Template.h"

#include <QString>

namespace report {

// No act text is set smaller than this, in points: below it a printed
// figure is no longer readable without a magnifier.
inline constexpr double minimumFontSize = 5.5;

struct TextFit {
    double fontSize = 0; // the size the text is set in
    double height = 0;   // the box's height in millimetres (grown when it stretches)
    bool fits = true;    // false: the text overflows its box even at the smallest size
};

// width and height are the box's, in millimetres, padding included.
TextFit fitText(const QString& text, const FontSpec& font, double width, double height, bool wordWrap, bool stretch);

} // namespace report
