#pragma once
// One column of a dataset: its metadata (type, label, formats, flags), its
// value in the current row, and its reactions (after-change and validate).
// Data fields come from the query; calculated, lookup and internal (client
// only, never sent) fields are added by the owner.

#include "platform/dataset/RowView.h"
#include "platform/dataset/Values.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace dataset {

class Dataset;

class Field {
public:
    enum class Kind { Data, Calculated, Lookup, Internal };

    using ChangeReaction = std::function<void(Field&)>;
    // Throws (DatasetError with a text, or Abort) to refuse the proposed value.
    using Validator = std::function<void(const Field&, const QVariant& proposed)>;
    using DisplayFunction = std::function<QString(const Field&, const RowView&)>;
    using TextParser = std::function<QVariant(const Field&, const QString& text)>;
    using CalcFunction = std::function<QVariant(const RowView&)>;

    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Identity
    const QString& name() const { return name_; }
    Kind kind() const { return kind_; }
    FieldType type() const { return type_; }
    Dataset& dataset() const { return *dataset_; }
    int index() const { return index_; } // position in Dataset::fields()

    // Metadata
    QString label() const { return label_.isEmpty() ? name_ : label_; }
    Field& setLabel(const QString& label) { label_ = label; return *this; }
    const QString& displayFormat() const { return displayFormat_; }
    Field& setDisplayFormat(const QString& format) { displayFormat_ = format; return *this; }
    const QString& editFormat() const { return editFormat_; }
    Field& setEditFormat(const QString& format) { editFormat_ = format; return *this; }
    bool isRequired() const { return required_; }
    Field& setRequired(bool on) { required_ = on; return *this; }
    bool isReadOnly() const { return readOnly_ || kind_ == Kind::Calculated || kind_ == Kind::Lookup; }
    Field& setReadOnly(bool on) { readOnly_ = on; return *this; }
    bool isVisible() const { return visible_; }
    Field& setVisible(bool on) { visible_ = on; return *this; }
    int size() const { return size_; } // characters of a text field; 0 = unlimited
    Field& setSize(int size) { size_ = size; return *this; }
    // Whether generated insert and update statements write this field. By
    // default: a data field that comes from the update table.
    bool isUpdatable() const;
    Field& setUpdatable(bool on) { updatable_ = on; return *this; }
    // Numbers outside [min, max] are refused when set.
    Field& setRange(double min, double max) { min_ = min; max_ = max; return *this; }
    Field& clearRange() { min_.reset(); max_.reset(); return *this; }
    const FormatOptions& formatOptions() const { return options_ ? *options_ : defaultFormatOptions(); }
    Field& setFormatOptions(const FormatOptions& options) { options_ = options; return *this; }

    // Where a data field came from (empty for expressions).
    const QString& originColumn() const { return originColumn_; }
    const QString& originRelation() const { return originRelation_; }
    // Whether the column can be compared in a where clause (not a blob).
    bool isComparable() const { return comparable_; }

    // Text shown for a value (0 → "Закритий", a share 1.2 → "1/2"), and the
    // reading of typed text (the reverse). Without them the type decides.
    Field& setDisplayFunction(DisplayFunction f) { display_ = std::move(f); return *this; }
    Field& setTextParser(TextParser f) { parser_ = std::move(f); return *this; }

    // Value in the current row (NULL when the dataset is closed or empty).
    QVariant value() const;
    // Sets the value in the current row: the dataset must be in edit or
    // insert state (internal fields may also be set while browsing). The
    // value is converted to the field's type; change reactions run after.
    void setValue(const QVariant& value);
    bool isNull() const;
    void clear() { setValue(QVariant()); }
    // The value as last read from the database (NULL for a new row).
    QVariant oldValue() const;

    int asInt() const;          // NULL reads as 0
    qint64 asInt64() const;
    double asDouble() const;
    QString asString() const;   // NULL reads as ""
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBool() const;

    // Text in the current row for display and for editing, and the setter
    // that reads typed text ("" is NULL).
    QString displayText() const;
    QString editText() const;
    void setText(const QString& text);

    // The same for any row.
    QString displayText(const RowView& row) const;
    QString editText(const RowView& row) const;
    // Formats a value of this field without a row (display functions aside).
    QString formatValue(const QVariant& value) const;

    // Reads text into a value of this field's type, or throws DatasetError
    // with the translator's wording.
    QVariant parseText(const QString& text) const;
    // Converts and checks a value as setValue() would, without setting it.
    QVariant checkedValue(const QVariant& value) const;

    // Reactions: after the value changed, and before it is accepted. Both
    // answer an id for remove...().
    int onChange(ChangeReaction reaction);
    void removeChangeReaction(int id);
    int onValidate(Validator validator);
    void removeValidator(int id);
    bool changeReactionsHeld() const;

    // Lookup definition (kind Lookup)
    const QStringList& lookupKeyFields() const { return lookupKeyFields_; }
    Dataset* lookupDataset() const;
    const QStringList& lookupResultKeys() const { return lookupResultKeys_; }
    const QString& lookupResultField() const { return lookupResultField_; }

private:
    friend class Dataset;
    friend class FieldReactionsHold;
    Field(Dataset* dataset, const QString& name, Kind kind, FieldType type);

    void runChangeReactions();
    void runValidators(const QVariant& proposed) const;
    QString defaultDisplayText(const QVariant& value, bool forEdit) const;

    Dataset* dataset_;
    QString name_;
    Kind kind_;
    FieldType type_;
    int index_ = -1;
    int slot_ = -1;          // position in a stored row (data and internal fields)
    bool declared_ = false;  // asked for by the owner before opening
    QString label_, displayFormat_, editFormat_;
    bool required_ = false, readOnly_ = false, visible_ = true;
    std::optional<bool> updatable_;
    int size_ = 0;
    std::optional<double> min_, max_;
    std::optional<FormatOptions> options_;
    QString originColumn_, originRelation_;
    bool comparable_ = true;
    DisplayFunction display_;
    TextParser parser_;
    CalcFunction calc_;
    QStringList lookupKeyFields_;
    QPointer<Dataset> lookupDataset_; // may go before this field does
    QStringList lookupResultKeys_;
    QString lookupResultField_;
    std::vector<std::pair<int, ChangeReaction>> changeReactions_;
    std::vector<std::pair<int, Validator>> validators_;
    int nextReactionId_ = 1;
    int holdCount_ = 0;
};

} // namespace dataset
