/*
 * Reads, writes, formats and checks one column's value through its owning Dataset, which holds the
 * rows and the current row id. Reading goes from value() to the as...() converters. Display and
 * edit text come from a display function if set; otherwise lookup fields ask the other dataset and
 * other fields use formats. Typed text goes through parseText() and checkedValue() into
 * setValue(). Change reactions and validators share one id counter, and both are run from a copy
 * of their list.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/Dataset.h"

namespace dataset {

Field::Field(Dataset* dataset, const QString& name, Kind kind, FieldType type)
    : dataset_(dataset), name_(name), kind_(kind), type_(type)
{
}

Dataset* Field::lookupDataset() const { return lookupDataset_; }

bool Field::isUpdatable() const
{
    // Only data fields are ever written; an explicit setUpdatable() choice overrides the origin
    // check that follows.
    if (kind_ != Kind::Data) return false;
    if (updatable_) return *updatable_;
    if (originColumn_.isEmpty()) return false;
    const QString table = dataset_->updateTable();
    QString unquoted = table;
    // A quoted table name matches the origin exactly once the quotes are stripped, so "Orders" in
    // quotes matches Orders but not ORDERS. An unquoted name matches regardless of case. A lone
    // quote character fails the size test and is compared unquoted.
    if (unquoted.startsWith(QLatin1Char('"')) && unquoted.endsWith(QLatin1Char('"')) && unquoted.size() >= 2)
        return originRelation_ == unquoted.mid(1, unquoted.size() - 2);
    return originRelation_.compare(unquoted, Qt::CaseInsensitive) == 0;
}

// ---- Values in the current row ----------------------------------------

QVariant Field::value() const { return dataset_->cellValue(dataset_->currentRowId(), *this); }

void Field::setValue(const QVariant& value) { dataset_->setFieldValue(*this, value); }

bool Field::isNull() const { return isNullValue(value()); }

QVariant Field::oldValue() const { return dataset_->originalValue(dataset_->currentRowId(), *this); }

int Field::asInt() const { return static_cast<int>(asInt64()); }

qint64 Field::asInt64() const
{
    const QVariant v = value();
    if (isNullValue(v)) return 0;
    // Doubles round to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3.
    if (v.typeId() == QMetaType::Double) return std::llround(v.toDouble());
    // Text is read with this field's separators; unreadable text such as "abc" gives 0, not an
    // error.
    if (v.typeId() == QMetaType::QString) return parseInteger(v.toString(), formatOptions()).value_or(0);
    return v.toLongLong();
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (isNullValue(v)) return 0.0;
    // With the default options, "1,5" reads as 1.5, and unreadable text gives 0.0.
    if (v.typeId() == QMetaType::QString) return parseNumber(v.toString(), formatOptions()).value_or(0.0);
    return v.toDouble();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v)) return {};
    // Text fields return the stored string as is; other types go through the display format.
    if (type_ == FieldType::String) return v.toString();
    return formatValue(v);
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (isNullValue(v)) return {};
    // The time part is dropped.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) return parseDate(v.toString(), formatOptions()).value_or(QDate());
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v)) return {};
    // A plain date becomes that day at midnight.
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

bool Field::asBool() const
{
    const QVariant v = value();
    if (isNullValue(v)) return false;
    // A string that cannot be converted to a boolean reads as false.
    if (v.typeId() == QMetaType::QString) return convertValue(v, FieldType::Boolean).value_or(QVariant(false)).toBool();
    return v.toBool();
}

// ---- Text -------------------------------------------------------------

QString Field::defaultDisplayText(const QVariant& v, bool forEdit) const
{
    if (isNullValue(v)) return {};
    const FormatOptions& o = formatOptions();
    const QString& format = forEdit ? editFormat_ : displayFormat_;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Whole numbers print in full unless a format is set; only then do they pass through a
        // double to use the pattern.
        return format.isEmpty() ? QString::number(v.toLongLong()) : formatNumber(v.toDouble(), format, o);
    case QMetaType::Double:
    case QMetaType::Float:
        // With an empty format, formatNumber falls back to the shortest exact form.
        return formatNumber(v.toDouble(), format, o);
    case QMetaType::QDate:
        return v.toDate().toString(format.isEmpty() ? o.dateFormat : format);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!format.isEmpty()) return dt.toString(format);
        // A timestamp at midnight reads as a plain date.
        return dt.time() == QTime(0, 0) ? dt.date().toString(o.dateFormat) : dt.toString(o.dateTimeFormat);
    }
    case QMetaType::QTime:
        return v.toTime().toString(format.isEmpty() ? o.timeFormat : format);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Так") : QStringLiteral("Ні");
    case QMetaType::QByteArray:
        // Edit text for binary data is empty, so there is no placeholder text to type over.
        return forEdit ? QString() : QStringLiteral("(двійкові дані)");
    default:
        return v.toString();
    }
}

QString Field::formatValue(const QVariant& value) const { return defaultDisplayText(value, false); }

QString Field::displayText(const RowView& row) const
{
    if (!row.isValid()) return {};
    // A display function takes precedence over everything below, including the lookup.
    if (display_) return display_(*this, row);
    if (kind_ == Kind::Lookup && lookupDataset_) {
        const Dataset* other = lookupDataset_;
        // A lookup shows the other dataset's text for its value (its format
        // and display function included).
        QVariantList key;
        // The key values are taken from this row in the order of lookupKeyFields_ and matched
        // position by position against lookupResultKeys_ in the other dataset.
        for (const QString& name : lookupKeyFields_) key << row.value(name);
        const RowId found = other->lookupRow(lookupResultKeys_, key);
        // A negative row id means no match, so the cell shows empty.
        if (found < 0) return {};
        if (const Field* result = other->findField(lookupResultField_))
            return result->displayText(RowView(other, found));
        return {};
    }
    // This also covers a lookup whose dataset has been destroyed, since the QPointer is then null.
    return defaultDisplayText(row.value(*this), false);
}

QString Field::editText(const RowView& row) const
{
    if (!row.isValid()) return {};
    if (display_) return display_(*this, row);
    // Edit text has no lookup branch and uses the edit format instead of the display format.
    return defaultDisplayText(row.value(*this), true);
}

QString Field::displayText() const { return displayText(dataset_->currentRow()); }
QString Field::editText() const { return editText(dataset_->currentRow()); }

QVariant Field::parseText(const QString& text) const
{
    // A custom parser's result is still converted and checked against length and range.
    if (parser_) return checkedValue(parser_(*this, text));
    // Text fields keep their spaces; only a fully empty string becomes NULL.
    if (type_ == FieldType::String) return checkedValue(text.isEmpty() ? QVariant() : QVariant(text));
    const QString trimmed = text.trimmed();
    // Other types are trimmed, so input made only of blanks also becomes NULL.
    return checkedValue(trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
}

void Field::setText(const QString& text) { setValue(parseText(text)); }

QVariant Field::checkedValue(const QVariant& value) const
{
    using Expected = FieldValueError::Expected;
    const auto converted = convertValue(value, type_, formatOptions());
    // The value as the user gave it; only a refused value needs it.
    const auto refused = [&](Expected expected, std::optional<double> min = {}, std::optional<double> max = {}) {
        return FieldValueError(name(), label(), value.toString(), expected, min, max);
    };
    if (!converted) {
        // The error kind follows the type: whole-number types report Integer, date types report
        // Date, other numbers report Number, and anything else reports Value.
        if (isWholeNumber(type_)) throw refused(Expected::Integer);
        if (type_ == FieldType::Date || type_ == FieldType::DateTime) throw refused(Expected::Date);
        if (isNumeric(type_)) throw refused(Expected::Number);
        throw refused(Expected::Value);
    }
    const QVariant& v = *converted;
    // NULL skips the length and range checks; required fields are not checked here.
    if (isNullValue(v)) return v;
    // The length is counted as QString::size(), and a size of 0 means no limit.
    if (type_ == FieldType::String && size_ > 0 && v.toString().size() > size_)
        throw refused(Expected::Length, std::nullopt, static_cast<double>(size_));
    if (isNumeric(type_) && (min_ || max_)) {
        const double d = v.toDouble();
        // Both bounds are inclusive: with a range of 0 to 100, 100 passes and 100.5 is refused.
        if ((min_ && d < *min_) || (max_ && d > *max_)) throw refused(Expected::Range, min_, max_);
    }
    return v;
}

// ---- Reactions --------------------------------------------------------

int Field::onChange(ChangeReaction reaction)
{
    // Change reactions and validators draw ids from one counter, so an id never names both kinds.
    const int id = nextReactionId_++;
    changeReactions_.emplace_back(id, std::move(reaction));
    return id;
}

void Field::removeChangeReaction(int id)
{
    // An unknown id removes nothing.
    changeReactions_.erase(std::remove_if(changeReactions_.begin(), changeReactions_.end(),
                                          [id](const auto& e) { return e.first == id; }),
                           changeReactions_.end());
}

int Field::onValidate(Validator validator)
{
    const int id = nextReactionId_++;
    validators_.emplace_back(id, std::move(validator));
    return id;
}

void Field::removeValidator(int id)
{
    validators_.erase(std::remove_if(validators_.begin(), validators_.end(), [id](const auto& e) { return e.first == id; }),
                      validators_.end());
}

// Reactions are held while a FieldReactionsHold raises holdCount_, or while the dataset holds
// field-change events.
bool Field::changeReactionsHeld() const { return holdCount_ > 0 || dataset_->isHeld(Event::FieldChange); }

void Field::runChangeReactions()
{
    if (changeReactions_.empty() || changeReactionsHeld()) return;
    // The list is copied so that a reaction may add or remove reactions safely; one removed during
    // the loop still runs this time.
    const auto list = changeReactions_;
    for (const auto& e : list) e.second(*this);
}

void Field::runValidators(const QVariant& proposed) const
{
    if (validators_.empty()) return;
    const auto list = validators_;
    // A validator refuses by throwing, which stops the later validators and reaches the caller.
    for (const auto& e : list) e.second(*this, proposed);
}

} // namespace dataset
