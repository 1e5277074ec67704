#pragma once
// Errors the dataset raises before anything reaches the database. Each says
// its kind (errors::Kind) and carries what a message to the user names (the
// field and its label, the typed text); what() is an English text for logs,
// which nothing decides on.

#include "platform/fb/Error.h"

#include "platform/errors/ErrorKind.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <optional>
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
    errors::Kind kind() const noexcept override { return errors::Kind::Conflict; }

private:
    QString datasetName_;
    QVariantMap key_;
};

// Any refusal of the dataset itself. Its kind is Other; the refusals a user
// can cause by typing or posting are the subclasses below, which carry what
// the user's message names.
class DatasetError : public std::runtime_error, public errors::Classified {
public:
    explicit DatasetError(const QString& message);
    const QString& message() const { return message_; }
    errors::Kind kind() const noexcept override { return errors::Kind::Other; }

private:
    QString message_;
};

// A refusal that concerns one field: its name and its label (the name the
// user sees; the name itself where the field has no label).
class FieldError : public DatasetError {
public:
    FieldError(const QString& message, QString fieldName, QString label);
    const QString& fieldName() const { return fieldName_; }
    const QString& label() const { return label_; }

private:
    QString fieldName_, label_;
};

// A typed text (or a value) that the field does not take, and what it takes.
class FieldValueError : public FieldError {
public:
    enum class Expected {
        Number,  // a number
        Integer, // a whole number
        Date,    // a date (or a date and time)
        Range,   // a number from min() to max() (either may be open)
        Length,  // a text of at most max() characters
        Value,   // what the field's own rule takes (a letter code, a share...)
    };
    FieldValueError(QString fieldName, QString label, QString text, Expected expected,
                    std::optional<double> min = {}, std::optional<double> max = {});
    const QString& text() const { return text_; }
    Expected expected() const { return expected_; }
    const std::optional<double>& min() const { return min_; }
    const std::optional<double>& max() const { return max_; }
    errors::Kind kind() const noexcept override { return errors::Kind::FieldValue; }

private:
    QString text_;
    Expected expected_;
    std::optional<double> min_, max_;
};

class RequiredFieldError : public FieldError {
public:
    RequiredFieldError(QString fieldName, QString label);
    errors::Kind kind() const noexcept override { return errors::Kind::RequiredField; }
};

// A change to a read-only dataset, or to a read-only field (fieldName() is
// empty for the whole dataset).
class ReadOnlyError : public FieldError {
public:
    explicit ReadOnlyError(QString datasetName);
    ReadOnlyError(QString datasetName, QString fieldName, QString label);
    const QString& datasetName() const { return datasetName_; }
    errors::Kind kind() const noexcept override { return errors::Kind::ReadOnly; }

private:
    QString datasetName_;
};

// A posted row whose key another row of the dataset already has.
class KeyViolationError : public DatasetError {
public:
    KeyViolationError(QString datasetName, QStringList keyFields);
    const QString& datasetName() const { return datasetName_; }
    const QStringList& keyFields() const { return keyFields_; }
    errors::Kind kind() const noexcept override { return errors::Kind::UniqueKey; }

private:
    QString datasetName_;
    QStringList keyFields_;
};

// Thrown by a before-reaction (or anyone) to stop the action silently: the
// dataset stays as it was and no message is due.
struct Abort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text of any exception, for handlers that report errors.
QString errorText(const std::exception& error);

namespace messages {
QString notEditing(const QString& datasetName);
QString notOpen(const QString& datasetName);
QString emptyDataset(const QString& datasetName);
QString fieldNotFound(const QString& fieldName);
QString pendingChanges(const QString& datasetName);
} // namespace messages

} // namespace dataset
