#pragma once
// Expressions embedded in template texts: "Літера [OBJ_SUB_CODE]",
// "[IBQuery_OBJ.REBUILD_PRICE_ALL:#,##0.00] грн", "Сторінка [PAGE] з [PAGES]".
//
// Inside the brackets: numbers, 'texts', fields (FIELD of the band's dataset,
// or DATASET.FIELD), the variables PAGE, PAGES, DATE, TIME and LINE (the row's
// number within its band), + - * / with brackets, comparisons (= <> < > <= >=),
// and, or, not, and the functions FORMAT(value, 'pattern'), IIF(test, a, b),
// SUM(expression) and COUNT() over the rows of the band's group or dataset,
// UPPER(text), TRIM(text). A format after a colon applies to the value.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

struct ExprNode;
using ExprPtr = std::shared_ptr<const ExprNode>;

// What names resolve against while a band is being prepared.
class EvalScope {
public:
    virtual ~EvalScope() = default;
    // dataset empty: the band's own dataset. Throws ReportError naming the
    // field when it does not exist.
    virtual QVariant field(const QString& dataset, const QString& field) const = 0;
    virtual QString fieldFormat(const QString& dataset, const QString& field) const { return {}; }
    // PAGE, PAGES, DATE, TIME, LINE; invalid QVariant when unknown.
    virtual QVariant variable(const QString& name) const = 0;
    // Evaluates e once for every row of the band's aggregate range and calls sum.
    virtual QVariant sum(const ExprPtr& e) const = 0;
    virtual int count() const = 0;
};

ExprPtr parseExpression(const QString& source); // throws ReportError
QVariant evaluate(const ExprPtr& e, const EvalScope& scope);
// The format a field carries when the expression is that field alone.
QString naturalFormat(const ExprPtr& e, const EvalScope& scope);

// A template text split into literal parts and expressions.
struct TextPart {
    QString literal;
    ExprPtr expression; // null for a literal part
    QString format;
};
using ParsedText = std::vector<TextPart>;

ParsedText parseText(const QString& text); // throws ReportError
// objectFormat applies to expressions that carry no format of their own.
QString expandText(const ParsedText& parts, const EvalScope& scope, const QString& objectFormat);

// Number and date formatting of this engine (decimal comma, space between
// thousands): "0.00", "#,##0.00", "0.00;-0.00; " (positive;negative;zero),
// "dd.MM.yyyy".
QString formatNumber(double value, const QString& pattern);
QString valueText(const QVariant& value, const QString& format);
double toNumber(const QVariant& value);

} // namespace report
