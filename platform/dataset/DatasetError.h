#pragma once
// Errors the dataset raises before anything reaches the database. Their texts
// are the ones the program's error translators look for (case-sensitive
// substring tests), so they are built here and nowhere else.

#include "platform/fb/Error.h"

#include <QString>
#include <QVariantMap>
#include <exception>
#include <stdexcept>

namespace dataset {

// An update or delete found no row with the key and the values as read: the
// row is gone, or another workstation changed it since this one read it.
// Carries the dataset and the row's key values as read (field name → value)
// so that the owner can name the row in its message.
class RowChangedError : public fb::Error {
public:
    RowChangedError(const QString& message, QString datasetName, QVariantMap key)
        : fb::Error(message), datasetName_(std::move(datasetName)), key_(std::move(key)) {}
    const QString& datasetName() const { return datasetName_; }
    const QVariantMap& key() const { return key_; }

private:
    QString datasetName_;
    QVariantMap key_;
};

class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Thrown by a before-reaction (or anyone) to stop the action silently: the
// dataset stays as it was and no message is due.
struct Abort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text of any exception, for handlers that report errors.
QString errorText(const std::exception& error);

namespace messages {
// "Field 'NAME' must have a value"
QString requiredField(const QString& fieldName);
// "'abc' is not a valid value for field 'NAME'"
QString invalidValue(const QString& text, const QString& fieldName);
// "'abc' is not a valid integer value for field 'NAME'"
QString invalidInteger(const QString& text, const QString& fieldName);
// "'abc' is not a valid date for field 'NAME'"
QString invalidDate(const QString& text, const QString& fieldName);
// "95.5 is not a valid value for field 'NAME'. The allowed range is 0 to 95"
QString outOfRange(const QString& value, const QString& fieldName, const QString& min, const QString& max);
// "Key violation"
QString keyViolation();
// "Field 'NAME' is read only"
QString readOnlyField(const QString& fieldName);
// "Cannot modify a read-only dataset"
QString readOnlyDataset();
QString notEditing(const QString& datasetName);
QString notOpen(const QString& datasetName);
QString emptyDataset(const QString& datasetName);
QString fieldNotFound(const QString& fieldName);
QString pendingChanges(const QString& datasetName);
} // namespace messages

} // namespace dataset
