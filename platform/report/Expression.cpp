/*
 * Parses report expressions and bracketed text templates into trees and evaluates them against an
 * EvalScope. parseText splits text into literal runs and [expression:format] parts. Each
 * expression goes through a recursive-descent Parser whose levels, loosest first, are or, and,
 * not, comparison, + and -, * and /, unary minus, and primaries. evaluate walks the tree and asks
 * the scope for fields, variables, sums and counts. Conversion is loose: text becomes a number
 * with either decimal mark, and any value is true unless it is zero or empty. valueText and
 * formatNumber produce the display text, with a comma decimal mark and no-break-space grouping.
 */
#include "platform/report/Expression.h"

#include "platform/report/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace report {

// type decides which members are used. args holds one operand for Unary, two for Binary, and the
// arguments for Call.
struct ExprNode {
    enum class Type { Literal, Field, Variable, Call, Unary, Binary };
    Type type = Type::Literal;
    QVariant literal;
    QString dataset, name; // Field: dataset (maybe empty) and field; Variable/Call: name
    QString op;            // Unary, Binary
    std::vector<ExprPtr> args;
};

namespace {

// Callers pass the name upper-cased, so variable names are matched case-insensitively.
bool isVariableName(const QString& upper)
{
    return upper == QLatin1String("PAGE") || upper == QLatin1String("PAGES") || upper == QLatin1String("DATE")
           || upper == QLatin1String("TIME") || upper == QLatin1String("LINE");
}

// Reads s_ from pos_ onward. Each parse method skips leading spaces itself and throws ReportError
// at the first error.
class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}

    ExprPtr parseAll()
    {
        ExprPtr e = parseOr();
        skipSpace();
        // Text left after a complete expression is an error, so "a b" fails at "b".
        if (pos_ < s_.size()) fail(QStringLiteral("зайвий текст"));
        return e;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("Помилка у виразі звіту \"%1\": %2").arg(s_, what));
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }

    bool eat(const QString& token)
    {
        skipSpace();
        // Matching is case-insensitive, and the token is consumed only when it matches.
        if (s_.mid(pos_, token.size()).compare(token, Qt::CaseInsensitive) != 0) return false;
        // Word operators must not swallow the start of a name ("order").
        if (token[0].isLetter()) {
            const int end = pos_ + static_cast<int>(token.size());
            if (end < s_.size() && (s_[end].isLetterOrNumber() || s_[end] == QLatin1Char('_'))) return false;
        }
        pos_ += static_cast<int>(token.size());
        return true;
    }

    static ExprPtr binary(const QString& op, ExprPtr a, ExprPtr b)
    {
        auto n = std::make_shared<ExprNode>();
        n->type = ExprNode::Type::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    ExprPtr parseOr()
    {
        // Each binary level loops, which builds left-associative trees: a or b or c becomes (a or
        // b) or c.
        ExprPtr e = parseAnd();
        while (eat(QStringLiteral("or"))) e = binary(QStringLiteral("or"), e, parseAnd());
        return e;
    }

    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (eat(QStringLiteral("and"))) e = binary(QStringLiteral("and"), e, parseNot());
        return e;
    }

    ExprPtr parseNot()
    {
        // not recurses into its operand and binds looser than comparison, so not a = b means not
        // (a = b).
        if (eat(QStringLiteral("not"))) {
            auto n = std::make_shared<ExprNode>();
            n->type = ExprNode::Type::Unary;
            n->op = QStringLiteral("not");
            n->args = {parseNot()};
            return n;
        }
        return parseComparison();
    }

    ExprPtr parseComparison()
    {
        ExprPtr e = parseAdditive();
        // Two-character operators are tried first, so "<=" is never read as "<" then "=". Only one
        // comparison is taken, so in a = b = c the leftover "= c" makes parseAll fail.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            const QString token = QString::fromLatin1(op);
            if (eat(token)) return binary(token, e, parseAdditive());
        }
        return e;
    }

    ExprPtr parseAdditive()
    {
        ExprPtr e = parseMultiplicative();
        for (;;) {
            if (eat(QStringLiteral("+"))) e = binary(QStringLiteral("+"), e, parseMultiplicative());
            else if (eat(QStringLiteral("-"))) e = binary(QStringLiteral("-"), e, parseMultiplicative());
            else return e;
        }
    }

    ExprPtr parseMultiplicative()
    {
        ExprPtr e = parseUnary();
        for (;;) {
            if (eat(QStringLiteral("*"))) e = binary(QStringLiteral("*"), e, parseUnary());
            else if (eat(QStringLiteral("/"))) e = binary(QStringLiteral("/"), e, parseUnary());
            else return e;
        }
    }

    ExprPtr parseUnary()
    {
        // Unary minus binds tighter than * and /, so -a*b is (-a)*b.
        if (eat(QStringLiteral("-"))) {
            auto n = std::make_shared<ExprNode>();
            n->type = ExprNode::Type::Unary;
            n->op = QStringLiteral("-");
            n->args = {parseUnary()};
            return n;
        }
        return parsePrimary();
    }

    QString name()
    {
        skipSpace();
        // A double-quoted name may hold any characters; otherwise a name is a run of letters,
        // digits and underscores.
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"')) return quoted(QLatin1Char('"'));
        const int start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == QLatin1Char('_'))) ++pos_;
        if (pos_ == start) fail(QStringLiteral("очікується ім'я"));
        return s_.mid(start, pos_ - start);
    }

    QString quoted(QChar quote)
    {
        ++pos_; // opening quote
        QString text;
        for (;;) {
            if (pos_ >= s_.size()) fail(QStringLiteral("незакритий текст"));
            if (s_[pos_] == quote) {
                // A doubled quote character puts one quote into the text, so 'it''s' reads as
                // it's.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == quote) { // doubled quote
                    text += quote;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return text;
            }
            text += s_[pos_++];
        }
    }

    ExprPtr parsePrimary()
    {
        skipSpace();
        if (pos_ >= s_.size()) fail(QStringLiteral("вираз обірвався"));
        const QChar c = s_[pos_];
        auto n = std::make_shared<ExprNode>();
        if (c == QLatin1Char('(')) {
            ++pos_;
            ExprPtr inner = parseOr();
            if (!eat(QStringLiteral(")"))) fail(QStringLiteral("очікується )"));
            return inner;
        }
        if (c == QLatin1Char('\'')) {
            n->literal = quoted(QLatin1Char('\''));
            return n;
        }
        // Digits and dots are read greedily and must convert as a whole, so "1.2.3" fails. A comma
        // cannot be a decimal mark here because it separates arguments.
        if (c.isDigit() || c == QLatin1Char('.')) {
            const int start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.'))) ++pos_;
            bool ok = false;
            n->literal = s_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok) fail(QStringLiteral("неправильне число"));
            return n;
        }
        const QString first = name();
        skipSpace();
        // A name followed by "(" is a call, upper-cased so function names ignore case; "f()" has
        // no arguments.
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('(')) {
            ++pos_;
            n->type = ExprNode::Type::Call;
            n->name = first.toUpper();
            if (!eat(QStringLiteral(")"))) {
                do n->args.push_back(parseOr());
                while (eat(QStringLiteral(",")));
                if (!eat(QStringLiteral(")"))) fail(QStringLiteral("очікується )"));
            }
            return n;
        }
        // A dot after a name gives dataset.field, and both parts keep their case as written.
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.')) {
            ++pos_;
            n->type = ExprNode::Type::Field;
            n->dataset = first;
            n->name = name();
            return n;
        }
        if (isVariableName(first.toUpper())) {
            n->type = ExprNode::Type::Variable;
            n->name = first.toUpper();
            return n;
        }
        // Any other bare name becomes a field with an empty dataset.
        n->type = ExprNode::Type::Field;
        n->name = first;
        return n;
    }

    const QString& s_;
    int pos_ = 0;
};

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    // Bool counts as numeric, so true adds and compares as 1.
    case QMetaType::Bool: return true;
    default: return false;
    }
}

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

bool truth(const QVariant& v)
{
    if (isText(v)) return !v.toString().isEmpty();
    return toNumber(v) != 0.0;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    // Two texts are compared as display text, case-insensitively, so '10' sorts before '9'.
    if ((isText(a) || isText(b)) && !(isNumeric(a) && isNumeric(b))) {
        const bool aNum = isNumeric(a) || a.isNull(), bNum = isNumeric(b) || b.isNull();
        if (!(aNum && bNum)) return QString::compare(valueText(a, {}), valueText(b, {}), Qt::CaseInsensitive);
    }
    // A date on the left side compares by date-time order, with the right side converted the same
    // way. Otherwise both sides become numbers, and null counts as 0.
    if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = toNumber(a), y = toNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QVariant callFunction(const ExprNode& n, const EvalScope& scope)
{
    // Arguments are evaluated only when asked for, so IIF evaluates its condition and only the
    // chosen branch. An argument that is missing throws ReportError.
    auto arg = [&](std::size_t i) {
        if (i >= n.args.size())
            throw ReportError(QStringLiteral("Функції %1 бракує аргументу").arg(n.name));
        return evaluate(n.args[i], scope);
    };
    if (n.name == QLatin1String("FORMAT")) return valueText(arg(0), arg(1).toString());
    if (n.name == QLatin1String("IIF")) return truth(arg(0)) ? arg(1) : arg(2);
    if (n.name == QLatin1String("SUM")) {
        if (n.args.empty()) throw ReportError(QStringLiteral("Функції SUM бракує аргументу"));
        // SUM hands the scope its unevaluated argument tree rather than a value.
        return scope.sum(n.args[0]);
    }
    if (n.name == QLatin1String("COUNT")) return scope.count();
    if (n.name == QLatin1String("UPPER")) return valueText(arg(0), {}).toUpper();
    if (n.name == QLatin1String("TRIM")) return valueText(arg(0), {}).trimmed();
    // An unknown function fails only when it is evaluated, not when it is parsed.
    throw ReportError(QStringLiteral("Невідома функція у виразі звіту: %1").arg(n.name));
}

QVariant binaryValue(const ExprNode& n, const EvalScope& scope)
{
    const QString& op = n.op;
    // and and or short-circuit through the C++ operators and yield bool.
    if (op == QLatin1String("and")) return truth(evaluate(n.args[0], scope)) && truth(evaluate(n.args[1], scope));
    if (op == QLatin1String("or")) return truth(evaluate(n.args[0], scope)) || truth(evaluate(n.args[1], scope));
    const QVariant a = evaluate(n.args[0], scope), b = evaluate(n.args[1], scope);
    if (op == QLatin1String("+")) {
        // When either side is text, + joins display texts, so 'No ' + 5 gives "No 5".
        if (isText(a) || isText(b)) return valueText(a, {}) + valueText(b, {});
        return toNumber(a) + toNumber(b);
    }
    if (op == QLatin1String("-")) return toNumber(a) - toNumber(b);
    if (op == QLatin1String("*")) return toNumber(a) * toNumber(b);
    if (op == QLatin1String("/")) {
        // Dividing by zero gives 0.
        const double divisor = toNumber(b);
        return divisor == 0.0 ? QVariant(0.0) : QVariant(toNumber(a) / divisor); // a report never shows infinity
    }
    const int c = compareValues(a, b);
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String(">")) return c > 0;
    if (op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
}

// Splits "expr:format" at the first colon outside quotes and brackets.
void splitFormat(const QString& inside, QString& expression, QString& format)
{
    // A colon inside quotes or parentheses belongs to the expression, as in FORMAT(d, 'hh:mm').
    // Without a top-level colon, the format is empty.
    int depth = 0;
    QChar quote;
    for (int i = 0; i < inside.size(); ++i) {
        const QChar c = inside[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(':') && depth == 0) {
            expression = inside.left(i);
            format = inside.mid(i + 1);
            return;
        }
    }
    expression = inside;
    format.clear();
}

QString generalNumber(double v)
{
    // Whole numbers under 1e15 print without decimals. Other numbers get up to six decimals, with
    // trailing zeros dropped and a comma mark: 2.5 gives "2,5" and 1/3 gives "0,333333".
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace

ExprPtr parseExpression(const QString& source) { return Parser(source).parseAll(); }

QVariant evaluate(const ExprPtr& e, const EvalScope& scope)
{
    const ExprNode& n = *e;
    switch (n.type) {
    case ExprNode::Type::Literal: return n.literal;
    case ExprNode::Type::Field: return scope.field(n.dataset, n.name);
    case ExprNode::Type::Variable: return scope.variable(n.name);
    case ExprNode::Type::Call: return callFunction(n, scope);
    case ExprNode::Type::Unary: {
        const QVariant v = evaluate(n.args[0], scope);
        if (n.op == QLatin1String("not")) return !truth(v);
        return -toNumber(v);
    }
    case ExprNode::Type::Binary: return binaryValue(n, scope);
    }
    return {};
}

QString naturalFormat(const ExprPtr& e, const EvalScope& scope)
{
    // Only a plain field reference has a natural format.
    if (e->type != ExprNode::Type::Field) return {};
    return scope.fieldFormat(e->dataset, e->name);
}

ParsedText parseText(const QString& text)
{
    ParsedText parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A lone "]" outside an expression stays ordinary text.
        if (c == QLatin1Char('[') && i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += c; // "[[" is a bracket in the text
            i += 2;
            continue;
        }
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the closing bracket, skipping quoted texts.
        int j = i + 1;
        // Quotes inside the brackets may hold "]" without closing the expression.
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char(']')) {
                break;
            }
        }
        if (j >= text.size())
            throw ReportError(QStringLiteral("Незакрита дужка [ у тексті звіту: %1").arg(text));
        if (!literal.isEmpty()) {
            parts.push_back({literal, nullptr, {}});
            literal.clear();
        }
        TextPart part;
        QString expression;
        // [Total:#,##0.00] gives the expression Total and the format #,##0.00.
        splitFormat(text.mid(i + 1, j - i - 1), expression, part.format);
        part.expression = parseExpression(expression);
        parts.push_back(std::move(part));
        i = j + 1;
    }
    if (!literal.isEmpty()) parts.push_back({literal, nullptr, {}});
    return parts;
}

QString expandText(const ParsedText& parts, const EvalScope& scope, const QString& objectFormat)
{
    QString out;
    for (const auto& part : parts) {
        if (!part.expression) {
            out += part.literal;
            continue;
        }
        // The part's own format wins, then the object's format, then the field's natural format.
        QString format = part.format;
        if (format.isEmpty()) format = objectFormat;
        if (format.isEmpty()) format = naturalFormat(part.expression, scope);
        out += valueText(evaluate(part.expression, scope), format);
    }
    return out;
}

double toNumber(const QVariant& value)
{
    // Text is trimmed and may use a comma decimal mark, so " 3,5 " gives 3.5. Unparseable text
    // gives 0.
    if (!value.isValid() || value.isNull()) return 0.0;
    if (isText(value)) {
        QString s = value.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s.toDouble();
    }
    return value.toDouble();
}

QString formatNumber(double value, const QString& pattern)
{
    // The first section formats values; a non-empty second section serves negatives without a
    // minus sign, and a third section is returned verbatim for values that round to zero.
    const QStringList sections = pattern.split(QLatin1Char(';'));
    QString section = sections.value(0);
    bool negativeSign = value < 0;
    // Counts the placeholders after the first dot, with minimum set to the position of the last
    // "0": "0.0#" gives 2 decimals with at least 1.
    const auto decimalsOf = [](const QString& p, int& minimum) {
        minimum = 0;
        const int dot = p.indexOf(QLatin1Char('.'));
        if (dot < 0) return 0;
        int count = 0;
        for (int i = dot + 1; i < p.size() && (p[i] == QLatin1Char('0') || p[i] == QLatin1Char('#')); ++i) {
            ++count;
            if (p[i] == QLatin1Char('0')) minimum = count;
        }
        return count;
    };
    int minimumDecimals = 0;
    // Decimals always come from the first section, even when the negative section is used.
    const int decimals = decimalsOf(section, minimumDecimals);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    // A value that rounds to zero loses its minus sign: -0.004 with "0.00" gives "0,00".
    if (rounded == 0.0) {
        negativeSign = false;
        if (sections.size() >= 3) return sections[2];
    } else if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        negativeSign = false;
    }
    // The prefix is the text before the first placeholder and the suffix the text after the last
    // one, so "#,##0.00 kg" keeps " kg".
    const int first = static_cast<int>(section.indexOf(QRegularExpression(QStringLiteral("[#0,.]"))));
    if (first < 0) return section; // a pattern without digits is plain text
    int last = first;
    for (int i = first; i < section.size(); ++i)
        if (QStringLiteral("#0,.").contains(section[i])) last = i;
    const QString prefix = section.left(first), suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    // Grouping is on when a comma appears before the dot in the body.
    const bool grouping = body.left(body.indexOf(QLatin1Char('.')) < 0 ? body.size() : body.indexOf(QLatin1Char('.')))
                              .contains(QLatin1Char(','));

    QString digits = QString::number(rounded, 'f', decimals);
    QString integer = digits, fraction;
    if (const int dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        integer = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    while (fraction.size() > minimumDecimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    const QString integerPattern = body.section(QLatin1Char('.'), 0, 0);
    // With no "0" in the integer pattern, a zero integer part is dropped, so 0.5 with "#.00" gives
    // ",50".
    if (integer == QLatin1String("0") && !integerPattern.contains(QLatin1Char('0'))) integer.clear();
    if (grouping) {
        // Inserts a no-break space every three digits from the right: 1234.5 with "#,##0.00" gives
        // "1 234,50".
        for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3) integer.insert(i, QChar(0x00A0));
    }
    QString out = prefix + (negativeSign ? QStringLiteral("-") : QString()) + integer;
    if (!fraction.isEmpty()) out += QLatin1Char(',') + fraction;
    return out + suffix;
}

QString valueText(const QVariant& value, const QString& format)
{
    // Invalid and null values show as empty text.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    case QMetaType::QTime: return value.toTime().toString(format.isEmpty() ? QStringLiteral("hh:mm") : format);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("Так") : QStringLiteral("Ні");
    default: break;
    }
    if (isNumeric(value)) return format.isEmpty() ? generalNumber(value.toDouble()) : formatNumber(value.toDouble(), format);
    const QString text = value.toString();
    // Text is formatted as a number when the format has a "#" or "0" and the whole text parses as
    // a number: "12,5" with "0.00" gives "12,50". Otherwise the text is shown as it is.
    if (!format.isEmpty() && format.contains(QRegularExpression(QStringLiteral("^[^#0]*[#0]")))) {
        bool ok = false;
        QString s = text.trimmed();
        const double d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) return formatNumber(d, format);
    }
    return text;
}

} // namespace report
