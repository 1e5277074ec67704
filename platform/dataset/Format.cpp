/*
 * Formats numbers by simple patterns and reads numbers, whole numbers and dates from typed text,
 * using separators from FormatOptions rather than the system locale. The defaults live in one
 * function-local static; setDefaultFormatOptions() replaces them, and holders of the returned
 * reference see the change. formatNumber() turns a pattern into a NumberPattern and builds the
 * text from it. parseNumber() and parseInteger() both clean the text with normaliseNumberText()
 * first.
 */
#include "platform/dataset/Format.h"

#include <QRegularExpression>
#include <cmath>

namespace dataset {
namespace {

FormatOptions& mutableDefaults()
{
    // Created on first use, so defaults can be read before the program sets them.
    static FormatOptions options;
    return options;
}

struct NumberPattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    // minInteger counts the '0's in the whole part; minFraction and maxFraction count the '0's and
    // '0's plus '#'s after the '.'.
    int minInteger = 0;
    int minFraction = 0;
    int maxFraction = 0;
};

bool isDigitPatternChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Splits "text 0.00 text" into literal prefix, digit part and literal suffix;
// quoted text is literal and loses its quotes.
NumberPattern parsePattern(const QString& pattern)
{
    NumberPattern p;
    QString digits;
    int stage = 0; // 0 prefix, 1 digits, 2 suffix
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const QString literal = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (stage == 1) stage = 2;
            (stage == 0 ? p.prefix : p.suffix) += literal;
            // An unclosed quote takes the rest of the pattern as literal text.
            i = end < 0 ? pattern.size() : end;
            continue;
        }
        // Once the suffix has begun, digit characters are literal: "0.0%0" has the suffix "%0".
        if (stage < 2 && isDigitPatternChar(c)) {
            stage = 1;
            digits += c;
            continue;
        }
        if (stage == 1) stage = 2;
        (stage == 0 ? p.prefix : p.suffix) += c;
    }
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? digits : digits.left(dot);
    const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // Example: with "#,##0.0#", the whole part "#,##0" sets grouping and minInteger 1, and the
    // fraction "0#" gives minFraction 1 and maxFraction 2.
    p.grouping = whole.contains(QLatin1Char(','));
    p.minInteger = static_cast<int>(whole.count(QLatin1Char('0')));
    p.minFraction = static_cast<int>(fraction.count(QLatin1Char('0')));
    p.maxFraction = p.minFraction + static_cast<int>(fraction.count(QLatin1Char('#')));
    return p;
}

QString grouped(const QString& digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits left: "1234567"
        // becomes "1 234 567".
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// Keeps digits, sign, and one kind of decimal mark turned into '.'.
std::optional<QString> normaliseNumberText(const QString& text, const FormatOptions& options)
{
    QString t;
    for (const QChar c : text) {
        // The group separator is skipped only when it cannot be a decimal mark, so a configured
        // '.' or ',' group separator is kept and resolved below.
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || (c == options.groupSeparator && c != options.decimalSeparator
                                                                         && c != QLatin1Char('.') && c != QLatin1Char(',')))
            continue;
        t += c;
    }
    if (t.isEmpty()) return std::nullopt;
    if (options.decimalSeparator != QLatin1Char('.') && options.decimalSeparator != QLatin1Char(','))
        t.replace(options.decimalSeparator, QLatin1Char('.'));
    const bool hasDot = t.contains(QLatin1Char('.'));
    const bool hasComma = t.contains(QLatin1Char(','));
    if (hasDot && hasComma) {
        // Both marks: the last one is the decimal separator, the other groups.
        const bool commaDecimal = t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.'));
        t.remove(commaDecimal ? QLatin1Char('.') : QLatin1Char(','));
        if (commaDecimal) t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (hasComma) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    // Accepts forms such as "5.", ".5" and "1e3"; two dots, as in "1.234.567", fail here.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch()) return std::nullopt;
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    return t;
}

} // namespace

const FormatOptions& defaultFormatOptions() { return mutableDefaults(); }
void setDefaultFormatOptions(const FormatOptions& options) { mutableDefaults() = options; }

QString formatNumber(double value, const QString& pattern, const FormatOptions& options)
{
    if (pattern.isEmpty()) return plainNumber(value, options);
    // Infinity and NaN ignore the pattern.
    if (!std::isfinite(value)) return plainNumber(value, options);
    const NumberPattern p = parsePattern(pattern);
    // QString::number rounds to maxFraction places here, before trailing zeros are trimmed down to
    // minFraction.
    QString text = QString::number(std::fabs(value), 'f', p.maxFraction);
    QString whole = text;
    QString fraction;
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        whole = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    while (fraction.size() > p.minFraction && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    // The zero check stops a sign on values that round to zero: -0.001 with "0.00" gives "0.00".
    const bool zero = !whole.contains(QRegularExpression(QStringLiteral("[1-9]"))) && !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // With no required whole digits, a lone zero is dropped: 0.5 with "#.##" gives ".5".
    if (whole == QLatin1String("0") && p.minInteger == 0) whole.clear();
    while (whole.size() < p.minInteger) whole.prepend(QLatin1Char('0'));
    if (p.grouping) whole = grouped(whole, options.groupSeparator);
    QString number = whole;
    if (!fraction.isEmpty()) number += options.decimalSeparator + fraction;
    if (number.isEmpty()) number = QStringLiteral("0");
    // Example: -1234.5 with "#,##0.00" gives "1234.50", which is grouped to "1 234", and the
    // result is "-1 234.50".
    const QString sign = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    return p.prefix + sign + number + p.suffix;
}

QString plainNumber(double value, const FormatOptions& options)
{
    QString text = QString::number(value, 'g', 15);
    // 15 significant digits avoid noise such as 0.1 showing as 0.10000000000000001; 17 are used
    // only when 15 do not read back as the same double.
    if (QString::number(text.toDouble(), 'g', 17) != QString::number(value, 'g', 17))
        text = QString::number(value, 'g', 17);
    if (options.decimalSeparator != QLatin1Char('.')) text.replace(QLatin1Char('.'), options.decimalSeparator);
    return text;
}

std::optional<double> parseNumber(const QString& text, const FormatOptions& options)
{
    const auto normal = normaliseNumberText(text, options);
    if (!normal) return std::nullopt;
    bool ok = false;
    const double v = normal->toDouble(&ok); // QString::toDouble reads the C form, whatever the locale
    // Overflowing text such as "1e999" is refused instead of giving infinity.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<qint64> parseInteger(const QString& text, const FormatOptions& options)
{
    const auto normal = normaliseNumberText(text, options);
    if (!normal) return std::nullopt;
    bool ok = false;
    const qint64 whole = normal->toLongLong(&ok);
    // Whole-number text is read directly, so large values keep every digit.
    if (ok) return whole;
    const double v = normal->toDouble(&ok);
    // Other forms go through a double: "12.0" and "1e3" are accepted, "1.5" is not, and the 9e18
    // bound keeps the cast within qint64.
    if (!ok || !std::isfinite(v) || std::trunc(v) != v || std::fabs(v) > 9.0e18) return std::nullopt;
    return static_cast<qint64>(v);
}

std::optional<QDate> parseDate(const QString& text, const FormatOptions& options)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QStringList formats{options.dateFormat, QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                              QStringLiteral("yyyy-MM-dd")};
    for (const QString& f : formats) {
        // The configured format is tried first, and the first valid date wins.
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

} // namespace dataset
