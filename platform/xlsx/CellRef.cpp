/*
 * Converts between spreadsheet column letters and numbers, parses A1-style cell addresses, and
 * scans formula text for cell and row references so their row numbers can be read or rewritten.
 * forEachReference walks a formula, skips quoted text literals, picks up an optional bare or
 * quoted sheet prefix, and calls readReference to read a cell, a cell range or a whole-row range
 * into a RefToken that records where each row number sits in the text. rewriteRows gathers edits
 * at those positions and applies them from the end backwards; largestRowReferenced and
 * shiftRangeList are built on the same walk. Columns run 1..16384 and rows 1..1048576.
 */
#include "platform/xlsx/CellRef.h"

#include <QStringList>

namespace xlsx {

// Letters are read case-insensitively, in base 26 with digits 1..26 and no zero: "AB" is 1*26+2 =
// 28, and "XFD" is 16384. An empty text, more than three letters, a character outside A..Z, or a
// value above 16384 all give 0, which callers take to mean no column.
int columnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= 16384 ? n : 0;
}

// The inverse of columnNumber. One is subtracted before each division because the digits run
// 1..26: 28 gives r = 1, "B", then col = 1, r = 0, "A", so "AB". Zero or a negative number gives
// an empty name.
QString columnName(int col)
{
    QString name;
    while (col > 0) {
        const int r = (col - 1) % 26;
        name.prepend(QChar(u'A' + r));
        col = (col - 1) / 26;
    }
    return name;
}

// The row follows the column, so (5, 28) gives "AB5".
QString cellName(int row, int col) { return columnName(col) + QString::number(row); }

// Accepts forms such as "B7", "$AB$12" and "ab3". The $ markers are optional and dropped, and the
// whole text must be used up.
std::optional<CellAddress> parseCell(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    const int letters = i;
    // Only ASCII letters count, so a non-Latin letter ends the column part and makes the parse
    // fail.
    while (i < n && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int col = columnNumber(text.mid(letters, i - letters));
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    const int digits = i;
    while (i < n && text[i].isDigit())
        ++i;
    // col is 0 when there were no usable letters; i == digits means no row digits; i != n means
    // something follows the row.
    if (col == 0 || i == digits || i != n)
        return std::nullopt;
    bool ok = false;
    const int row = text.mid(digits, i - digits).toInt(&ok);
    // toInt fails on a digit string too long for an int, and rows outside 1..1048576 are refused
    // too.
    if (!ok || row < 1 || row > 1048576)
        return std::nullopt;
    return CellAddress{row, col};
}

namespace {

// The characters that can continue a name; they decide where a reference may start and whether
// text after it makes it part of a longer name.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('\\'); }

// A reference candidate at position i: [$]letters[$]digits, or [$]digits:[$]digits (whole rows).
struct RefToken {
    // A half-open span in the formula text.
    int start = 0, end = 0; // [start, end)
    // Positions and values of the row numbers inside the token.
    struct Row {
        int start, end;
        int value;
        bool absolute;
    };
    // One row for a single cell, two for a range.
    Row rows[2];
    int rowCount = 0;
};

// Reads [$]letters[$]digits. Only a $ before the digits marks the row as absolute, and i moves
// forward only on success. The row value is not range-checked here.
bool readCellPart(const QString& s, int& i, RefToken::Row& row)
{
    const int n = static_cast<int>(s.size());
    int j = i;
    if (j < n && s[j] == QLatin1Char('$'))
        ++j;
    const int l = j;
    while (j < n && s[j].unicode() < 128 && s[j].isLetter())
        ++j;
    if (j == l || columnNumber(s.mid(l, j - l)) == 0)
        return false;
    bool absolute = false;
    if (j < n && s[j] == QLatin1Char('$')) {
        absolute = true;
        ++j;
    }
    const int d = j;
    while (j < n && s[j].isDigit())
        ++j;
    if (j == d)
        return false;
    row = {d, j, s.mid(d, j - d).toInt(), absolute};
    i = j;
    return true;
}

// Reads [$]digits, one side of a whole-row range such as $3:5.
bool readRowPart(const QString& s, int& i, RefToken::Row& row)
{
    const int n = static_cast<int>(s.size());
    int j = i;
    bool absolute = false;
    if (j < n && s[j] == QLatin1Char('$')) {
        absolute = true;
        ++j;
    }
    const int d = j;
    while (j < n && s[j].isDigit())
        ++j;
    if (j == d)
        return false;
    row = {d, j, s.mid(d, j - d).toInt(), absolute};
    i = j;
    return true;
}

// Reads a reference at i (after an optional sheet prefix): a cell, a cell
// range or a row range. Answers false when the text there is no reference.
bool readReference(const QString& s, int i, RefToken& t)
{
    const int n = static_cast<int>(s.size());
    t = {};
    t.start = i;
    int j = i;
    RefToken::Row a{}, b{};
    // A cell is tried first. If a colon follows but no cell comes after it, the token ends after
    // the first cell and the colon is left for the walker to pass over.
    if (readCellPart(s, j, a)) {
        t.rows[t.rowCount++] = a;
        if (j < n && s[j] == QLatin1Char(':')) {
            int k = j + 1;
            if (readCellPart(s, k, b)) {
                t.rows[t.rowCount++] = b;
                j = k;
            }
        }
    } else {
        // A lone number with no colon is not a reference, so plain constants such as 42 are never
        // touched.
        j = i;
        if (!readRowPart(s, j, a) || j >= n || s[j] != QLatin1Char(':'))
            return false;
        int k = j + 1;
        if (!readRowPart(s, k, b))
            return false;
        t.rows[t.rowCount++] = a;
        t.rows[t.rowCount++] = b;
        j = k;
    }
    // A function name (LOG10) or a longer name is no reference.
    if (j < n && (isNameChar(s[j]) || s[j] == QLatin1Char('(') || s[j] == QLatin1Char('!')))
        return false;
    t.end = j;
    return true;
}

// Walks the formula, calling visit(sheet, token) for every reference.
void forEachReference(const QString& s, const std::function<void(const QString&, const RefToken&)>& visit)
{
    // Each loop turn either reports a reference and jumps to its end or moves past what it looked
    // at, so the walk always moves forward.
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        // A doubled quote inside a literal is an escaped quote. A literal left unclosed runs to
        // the end of the formula.
        if (c == QLatin1Char('"')) { // a text literal
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('"')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote.
            ++i;
            continue;
        }
        QString sheet;
        int refStart = i;
        // Inside the quotes, two apostrophes stand for one. The name is a sheet prefix only when
        // "!" follows the closing quote; otherwise the walk goes on after it.
        if (c == QLatin1Char('\'')) { // a quoted sheet name
            int j = i + 1;
            QString name;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        name += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += s[j++];
            }
            if (j + 1 < n && s[j + 1] == QLatin1Char('!')) {
                sheet = name;
                refStart = j + 2;
            } else {
                i = j + 1;
                continue;
            }
        } else if (isNameChar(c) || c == QLatin1Char('$')) {
            // A run that starts right after a name character is skipped whole. For example, in
            // "A1$B2" the "$B2" left after reading A1 is not read as a second reference.
            const bool boundary = i == 0 || !isNameChar(s[i - 1]);
            int j = i;
            while (j < n && (isNameChar(s[j]) || s[j] == QLatin1Char('$')))
                ++j;
            if (!boundary) {
                i = j;
                continue;
            }
            // A bare prefix such as Sheet1!A1; the reference is then read after the "!".
            if (j < n && s[j] == QLatin1Char('!')) {
                sheet = s.mid(i, j - i);
                refStart = j + 1;
            }
        } else {
            ++i;
            continue;
        }
        // Without a prefix, refStart is still i, so the run itself is tried as a reference.
        RefToken t;
        if (readReference(s, refStart, t)) {
            visit(sheet, t);
            i = t.end;
        } else {
            // Skip the name.
            int j = refStart;
            while (j < n && (isNameChar(s[j]) || s[j] == QLatin1Char('$')))
                ++j;
            // Passing over the whole name keeps parts of it, such as the "M10" in "SUM10", from
            // being retried. The i + 1 guarantees progress.
            i = j > i ? j : i + 1;
        }
    }
}

} // namespace

// refersTo chooses references by sheet name, which is empty for unprefixed references. change gets
// each row number with its absolute flag and returns the new number. Unchanged rows make no edit,
// and with no edits the formula comes back as it was.
QString rewriteRows(const QString& formula, const std::function<bool(const QString&)>& refersTo,
                    const std::function<int(const RowPart&)>& change)
{
    struct Edit {
        int start, end, value;
    };
    std::vector<Edit> edits;
    forEachReference(formula, [&](const QString& sheet, const RefToken& t) {
        if (!refersTo(sheet))
            return;
        for (int k = 0; k < t.rowCount; ++k) {
            const int v = change({t.rows[k].value, t.rows[k].absolute});
            if (v != t.rows[k].value)
                edits.push_back({t.rows[k].start, t.rows[k].end, v});
        }
    });
    if (edits.empty())
        return formula;
    QString out = formula;
    // The edits are in text order. Replacing from the last one keeps the earlier offsets valid
    // when a new number has a different length, as when 9 becomes 11.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        out.replace(it->start, it->end - it->start, QString::number(it->value));
    return out;
}

// Gives 0 when no reference on a chosen sheet is found.
int largestRowReferenced(const QString& formula, const std::function<bool(const QString&)>& refersTo)
{
    int largest = 0;
    forEachReference(formula, [&](const QString& sheet, const RefToken& t) {
        if (!refersTo(sheet))
            return;
        for (int k = 0; k < t.rowCount; ++k)
            largest = std::max(largest, t.rows[k].value);
    });
    return largest;
}

// Every sheet counts. Rows at or after at move by by, absolute ones too: shifting "A5:B9" at 6 by
// 2 gives "A5:B11".
QString shiftRangeList(const QString& ranges, int at, int by)
{
    return rewriteRows(ranges, [](const QString&) { return true; },
                       [&](const RowPart& r) { return r.row >= at ? r.row + by : r.row; });
}

} // namespace xlsx
