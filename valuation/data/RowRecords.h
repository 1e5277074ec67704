#pragma once
// Reading the rows of the object's datasets into the records the valuation
// rules compute on, and writing what the rules changed back into the row
// being edited. The rules are the only place where a figure is computed;
// this file only carries values across.
//
// Columns are resolved to fields once per opening of their dataset (a field
// object lives as long as its dataset delivers that column), so walking many
// rows costs no name look-ups.

#include "platform/dataset/Dataset.h"
#include "valuation/rules/records.h"

#include <optional>
#include <vector>

namespace valuation {

// NULL and text that is no number read as an empty value. A number kept as
// a number is read in place (walks over many rows call these per value).
std::optional<double> convertedDouble(const QVariant& value);
std::optional<int> convertedInt(const QVariant& value);
inline std::optional<double> optionalDouble(const QVariant& value)
{
    if (const double* held = dataset::heldValue<double>(value)) return *held;
    if (dataset::heldTypeId(value) == QMetaType::UnknownType) return std::nullopt; // NULL as read
    return convertedDouble(value);
}
inline std::optional<int> optionalInt(const QVariant& value)
{
    if (const int* held = dataset::heldValue<int>(value)) return *held;
    if (dataset::heldTypeId(value) == QMetaType::UnknownType) return std::nullopt;
    return convertedInt(value);
}
QVariant variantOf(const std::optional<double>& value);
QVariant variantOf(const std::optional<int>& value);

// The letter columns of Obj_Main_DSet (OBJECTS_VIEW) the rules use.
class LetterColumns {
public:
    void resolve(const dataset::Dataset& letters);
    bool isResolved() const { return purpose_ != nullptr; }

    LetterRecord read(const dataset::RowView& row) const;

    // Writes into the current row (which must be in edit) every column whose
    // value differs between before and after. Field reactions are the
    // caller's to hold.
    void writeChanges(dataset::Dataset& letters, const LetterRecord& before, const LetterRecord& after) const;

private:
    struct Text {
        dataset::Field* field = nullptr;
        std::string LetterRecord::*member = nullptr;
    };
    struct Whole {
        dataset::Field* field = nullptr;
        std::optional<int> LetterRecord::*member = nullptr;
    };
    struct Number {
        dataset::Field* field = nullptr;
        std::optional<double> LetterRecord::*member = nullptr;
    };
    dataset::Field* purpose_ = nullptr;
    std::vector<Text> texts_;
    std::vector<Whole> wholes_;
    std::vector<Number> numbers_;
};

// The element columns of one element dataset (any OBJ_ELEMS_* view).
class ElementColumns {
public:
    void resolve(const dataset::Dataset& elements);
    bool isResolved() const { return !numbers_.empty(); }

    ElementRow read(const dataset::RowView& row) const;
    void writeChanges(dataset::Dataset& elements, const ElementRow& before, const ElementRow& after) const;

    // The rows the dataset shows now (the current letter's), in its order.
    std::vector<ElementRow> readShown(const dataset::Dataset& elements) const;
    // For walks over the whole dataset (Dataset::readRowsInFetchOrder): the
    // columns the letter's sums read (PERCENTAGE_NEW, PERCENTAGE_ADD,
    // WEAR_PERCENTAGE_RES) and the code that orders them, and the reading of
    // their values, given in that order, into `into` (other members left).
    const std::vector<const dataset::Field*>& summedFields() const { return summedFields_; }
    void readSummed(const QVariant* const* values, ElementRow& into) const;

private:
    struct Number {
        dataset::Field* field = nullptr;
        std::optional<double> ElementRow::*member = nullptr;
    };
    std::vector<Number> numbers_;
    std::vector<const dataset::Field*> summedFields_;
};

// The object columns of Obj_Base_DSet (OBJ_VIEW) the rules use.
class ObjectColumns {
public:
    void resolve(const dataset::Dataset& object);
    ObjectRecord read(const dataset::RowView& row) const;
    void writeChanges(dataset::Dataset& object, const ObjectRecord& before, const ObjectRecord& after) const;

private:
    dataset::Field* seismicity_ = nullptr;
    struct Number {
        dataset::Field* field = nullptr;
        std::optional<double> ObjectRecord::*member = nullptr;
    };
    std::vector<Number> numbers_;
};

// Rows of DEVALUATION in the order the dataset keeps them.
std::vector<DevaluationRow> readDevaluation(const dataset::Dataset& devaluation);

} // namespace valuation
