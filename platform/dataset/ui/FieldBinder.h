#pragma once
// What every data-aware widget shares: it shows one field of a dataset's
// current row, follows the dataset as it moves and changes, is read-only
// when the data cannot be changed, and writes what the person chose, putting
// the dataset into edit first.

#include "platform/dataset/Dataset.h"
#include "platform/dataset/ui/UiErrors.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace dataset::ui {

// Each binder is a child of its widget and shows the value as soon as it is
// made (subclasses call refresh() at the end of their constructor).
class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(Dataset* dataset, const QString& fieldName, QWidget* widget);
    ~FieldBinder() override;

    Dataset* dataset() const { return dataset_; }
    const QString& fieldName() const { return fieldName_; }
    Field* field() const; // null while the dataset lacks the field
    QWidget* widget() const { return widget_; }

    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Whether the widget may change the field (beside the data's own rules).
    void setReadOnly(bool on);

    // Shows the current value again.
    void refresh();

protected:
    // Shows the field's value (null field: the dataset is closed or empty).
    virtual void show(const Field* field) = 0;
    // Whether the widget refuses input now.
    virtual void applyReadOnly(bool readOnly) = 0;
    bool canWrite() const;
    // Writes a value (or typed text) if it differs from the field's; the
    // dataset goes into edit first. False when refused (the widget then shows
    // the field's value again).
    bool write(const QVariant& value);
    bool writeText(const QString& text);
    // Puts the dataset into edit as the person starts typing.
    bool beginEdit();
    bool guarded(const std::function<void()>& action);
    // Typed text not yet written: the dataset asks for it before a post or
    // before it leaves the row. A refusal stops the post (the error has been
    // reported by then).
    virtual bool flushPending() { return true; }

private:
    void follow();

    QPointer<Dataset> dataset_;
    QString fieldName_;
    QPointer<QWidget> widget_;
    ErrorHandler errorHandler_;
    bool readOnly_ = false;
    bool showing_ = false;
    int editorId_ = 0;
};

} // namespace dataset::ui
