#include "platform/xlsx/TextLayout.h"


#include <algorithm>
#include <cmath>

namespace xlsx {
namespace {

// Average advances in ems: Times New Roman takes 0.45 to 0.5 for mixed
// Ukrainian text, DejaVu Serif 0.55, capitals 0.65 to 0.75; bold about a
// tenth more.
constexpr double kAdvance = 0.5;
constexpr double kCapitalAdvance = 0.72;
constexpr double kBoldFactor = 1.1;
// The room a cell leaves between its text and its borders, in points.
constexpr double kCellPadding = 4;
// Line spacing in ems (Times New Roman 1.15, DejaVu Serif 1.16), and what a
// row adds above and below its lines.
constexpr double kLineSpacing = 1.17;
constexpr double kRowPadding = 2.5;

double charWidth(QChar c, const CellFont& font)
{
    const double em = c.isUpper() ? kCapitalAdvance : kAdvance;
    return em * font.size * (font.bold ? kBoldFactor : 1.0);
}

// Lays the words out greedily, a space before each but the first on its
// line; a word wider than the line is broken wherever the line ends; a line
// end starts a new line.
int layoutLines(QStringView text, double width, const CellFont& font)
{
    const double space = charWidth(QLatin1Char(' '), font);
    int lines = 1;
    double used = 0; // on the current line
    double word = 0; // of the word being read
    auto placeWord = [&] {
        if (word == 0)
            return;
        if (used > 0 && used + space + word <= width) {
            used += space + word;
        } else {
            if (used > 0)
                ++lines;
            if (word <= width) {
                used = word;
            } else { // broken: whole lines of it, and what is left starts the next
                const int full = static_cast<int>(std::floor(word / width));
                lines += full - 1;
                used = word - full * width;
                if (used > 0)
                    ++lines;
                else
                    used = width;
            }
        }
        word = 0;
    };
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            placeWord();
        } else if (c == QLatin1Char('\n')) {
            placeWord();
            ++lines;
            used = 0;
        } else {
            word += charWidth(c, font);
        }
    }
    placeWord();
    return lines;
}

} // namespace

double columnWidthPoints(double characters)
{
    // Seven pixels a character of the default font and five of margin, at 96 pixels an inch.
    return characters > 0 ? (characters * 7 + 5) * 0.75 : 0;
}

double textWidthPoints(const QString& text, const CellFont& font)
{
    double w = 0;
    for (QChar c : text)
        w += charWidth(c, font);
    return w;
}

int wrappedLines(const QString& text, double widthPoints, const CellFont& font)
{
    const double width = std::max(widthPoints - kCellPadding, font.size);
    // Most texts are short: one line, however wide their letters.
    if (text.size() * kCapitalAdvance * font.size * kBoldFactor <= width && !text.contains(QLatin1Char('\n')))
        return 1;
    return layoutLines(text, width, font);
}

double rowHeightForLines(int lines, const CellFont& font)
{
    return std::max(lines, 1) * font.size * kLineSpacing + kRowPadding;
}

} // namespace xlsx
