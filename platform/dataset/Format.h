#pragma once
// Turning values into text and text into values without the locale: the
// separators are given (a dot for decimals unless the program says
// otherwise), so a grid shows the same on every machine.

#include <QDate>
#include <QString>
#include <optional>

namespace dataset {

struct FormatOptions {
    QChar decimalSeparator = QLatin1Char('.');
    QChar groupSeparator = QLatin1Char(' ');
    QString dateFormat = QStringLiteral("dd.MM.yyyy");
    QString timeFormat = QStringLiteral("hh:mm:ss");
    QString dateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
};

// The options every field uses unless it is told otherwise. The program sets
// them once at start; the default is the locale-independent form above.
const FormatOptions& defaultFormatOptions();
void setDefaultFormatOptions(const FormatOptions& options);

// Formats a number by a pattern such as "0.00", "#,##0.00", "0.####",
// "#0.0000" or "0.00%": '0' is a digit always shown, '#' a digit shown when
// needed, ',' in the whole part asks for thousands groups, '.' places the
// decimal separator; text around the digits (or in quotes) is kept as it is.
// An empty pattern gives the shortest exact form.
QString formatNumber(double value, const QString& pattern, const FormatOptions& options = defaultFormatOptions());

// The shortest text that reads back as the same double ("0.1", "12", "1e+20").
QString plainNumber(double value, const FormatOptions& options = defaultFormatOptions());

// Reads a number typed by a person: blanks and the group separator are
// ignored, a dot or a comma (or the configured separator) is the decimal
// separator when the text has one kind only; "1,234.50" reads as 1234.5.
std::optional<double> parseNumber(const QString& text, const FormatOptions& options = defaultFormatOptions());
// A whole number: "12", "+12", "-3", also "12.0"; not "1.5".
std::optional<qint64> parseInteger(const QString& text, const FormatOptions& options = defaultFormatOptions());
// "dd.MM.yyyy" (also one-digit day and month, two-digit years are refused),
// ISO "yyyy-MM-dd", and the configured date format.
std::optional<QDate> parseDate(const QString& text, const FormatOptions& options = defaultFormatOptions());

} // namespace dataset
