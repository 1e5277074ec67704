/*
 * Builds the dataset's error objects and the English texts they carry. Each constructor composes
 * its message, which DatasetError keeps both as what() and as a QString. FieldValueError gets its
 * text from valueErrorText, which picks a sentence by what the field expected. errorText reads any
 * exception back as a QString. The messages functions only return texts and throw nothing.
 */
#include "platform/dataset/DatasetError.h"

#include "platform/fb/Error.h"

namespace dataset {

// The text is kept twice: as the std::string behind what(), and as the QString that message()
// returns without converting it back.
DatasetError::DatasetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

QString errorText(const std::exception& error)
{
    // DatasetError is tried before fb::Error, and RowChangedError is caught by the fb::Error
    // branch. Abort and any other exception fall through to what(), read as UTF-8.
    if (const auto* d = dynamic_cast<const DatasetError*>(&error))
        return d->message();
    if (const auto* f = dynamic_cast<const fb::Error*>(&error))
        return f->message();
    return QString::fromUtf8(error.what());
}

namespace {

// The English texts of what(). The application-wide handler shows those of
// the kinds it has no text for after "Виникла помилка ", as it always has.
QString plainNumber(double value) { return QString::number(value, 'g', 15); }

// For example, Range with min 0 and no max, text "150" and label "Qty" gives "150 is not a valid
// value for field 'Qty'. The allowed range is 0 to -".
QString valueErrorText(const QString& text, const QString& label, FieldValueError::Expected expected,
                       const std::optional<double>& min, const std::optional<double>& max)
{
    using Expected = FieldValueError::Expected;
    switch (expected) {
    case Expected::Integer:
        return QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, label);
    case Expected::Date:
        return QStringLiteral("'%1' is not a valid date for field '%2'").arg(text, label);
    case Expected::Range:
        // The typed number is not quoted here, unlike in the other texts. A missing bound prints
        // "-", and plainNumber shows up to 15 significant digits, so 99.5 stays "99.5".
        return QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
            .arg(text, label, min ? plainNumber(*min) : QStringLiteral("-"), max ? plainNumber(*max) : QStringLiteral("-"));
    case Expected::Length:
        return QStringLiteral("'%1' is too long for field '%2' (at most %3 characters)")
            .arg(text, label, max ? plainNumber(*max) : QStringLiteral("-"));
    // Number and Value have no text of their own and take the generic sentence below.
    case Expected::Number:
    case Expected::Value:
        break;
    }
    return QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, label);
}

} // namespace

FieldError::FieldError(const QString& message, QString fieldName, QString label)
    : DatasetError(message), fieldName_(std::move(fieldName)), label_(std::move(label))
{
}

// The label is copied rather than moved into FieldError. The arguments of that call are evaluated
// in no fixed order, so a move could empty it before valueErrorText reads it. text is moved into
// text_ only after the base has been built.
FieldValueError::FieldValueError(QString fieldName, QString label, QString text, Expected expected,
                                 std::optional<double> min, std::optional<double> max)
    : FieldError(valueErrorText(text, label, expected, min, max), std::move(fieldName), label),
      text_(std::move(text)), expected_(expected), min_(min), max_(max)
{
}

// label is copied here for the same reason: it is read by arg() in the same call.
RequiredFieldError::RequiredFieldError(QString fieldName, QString label)
    : FieldError(QStringLiteral("Field '%1' must have a value").arg(label), std::move(fieldName), label)
{
}

// This form covers the whole dataset, with an empty field name and label.
ReadOnlyError::ReadOnlyError(QString datasetName)
    : FieldError(QStringLiteral("Cannot modify a read-only dataset"), {}, {}),
      datasetName_(std::move(datasetName))
{
}

ReadOnlyError::ReadOnlyError(QString datasetName, QString fieldName, QString label)
    : FieldError(QStringLiteral("Field '%1' is read only").arg(label), std::move(fieldName), label),
      datasetName_(std::move(datasetName))
{
}

// Its what() does not name the fields; the owner builds the user's message from keyFields().
KeyViolationError::KeyViolationError(QString datasetName, QStringList keyFields)
    : DatasetError(QStringLiteral("Key violation")),
      datasetName_(std::move(datasetName)), keyFields_(std::move(keyFields))
{
}

namespace messages {

// Each function returns the text only; the caller decides what to throw.
QString notEditing(const QString& datasetName)
{
    return QStringLiteral("Dataset '%1' is not in edit or insert mode").arg(datasetName);
}

QString notOpen(const QString& datasetName)
{
    return QStringLiteral("Cannot perform this operation on a closed dataset '%1'").arg(datasetName);
}

QString emptyDataset(const QString& datasetName)
{
    return QStringLiteral("Cannot perform this operation on an empty dataset '%1'").arg(datasetName);
}

QString fieldNotFound(const QString& fieldName)
{
    return QStringLiteral("Field '%1' not found").arg(fieldName);
}

QString pendingChanges(const QString& datasetName)
{
    return QStringLiteral("Dataset '%1' has pending changes: apply or cancel them first").arg(datasetName);
}

} // namespace messages
} // namespace dataset
