#include "platform/dataset/DatasetError.h"

#include "platform/fb/Error.h"

namespace dataset {

DatasetError::DatasetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

QString errorText(const std::exception& error)
{
    if (const auto* d = dynamic_cast<const DatasetError*>(&error))
        return d->message();
    if (const auto* f = dynamic_cast<const fb::Error*>(&error))
        return f->message();
    return QString::fromUtf8(error.what());
}

namespace messages {

QString requiredField(const QString& fieldName)
{
    return QStringLiteral("Field '%1' must have a value").arg(fieldName);
}

QString invalidValue(const QString& text, const QString& fieldName)
{
    return QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, fieldName);
}

QString invalidInteger(const QString& text, const QString& fieldName)
{
    return QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, fieldName);
}

QString invalidDate(const QString& text, const QString& fieldName)
{
    return QStringLiteral("'%1' is not a valid date for field '%2'").arg(text, fieldName);
}

QString outOfRange(const QString& value, const QString& fieldName, const QString& min, const QString& max)
{
    return QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
        .arg(value, fieldName, min, max);
}

QString keyViolation() { return QStringLiteral("Key violation"); }

QString readOnlyField(const QString& fieldName)
{
    return QStringLiteral("Field '%1' is read only").arg(fieldName);
}

QString readOnlyDataset() { return QStringLiteral("Cannot modify a read-only dataset"); }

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
