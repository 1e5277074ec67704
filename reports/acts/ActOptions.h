#pragma once
// The "Опції" sheet of an act's template: which query and which field goes
// into which cell. Row 1 holds the rows at which the blocks start; a block's
// header names the query and the number of its field rows (a list block also
// its start row on the filled sheet), and each field row names a field and
// its target row and column.

#include <QString>
#include <stdexcept>
#include <vector>

namespace xlsx { class Worksheet; }

namespace reports {

inline const QString kOptionsSheet = QStringLiteral("Опції");
inline constexpr int kMaxBlockFields = 26;
inline constexpr int kMaxElementGroups = 46;

// The template does not follow the structure its act expects.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TFieldsValue {
    QString FieldName;
    int Row = 0;
    int Col = 0;
};

struct TDataSetInReport {
    QString QueryName;
    std::vector<TFieldsValue> Fields; // at most kMaxBlockFields
    int StartRow = 0;                  // list blocks
};

class OptionsSheet {
public:
    explicit OptionsSheet(const xlsx::Worksheet& sheet) : sheet_(sheet) {}

    // The row number held in row 1, column `col` (1 = A).
    int directory(int col) const;
    // A block whose header is at `headerRow`; a list block reads its start
    // row from column C and checks that D … F are empty or numbers.
    TDataSetInReport singleBlock(int headerRow) const;
    TDataSetInReport listBlock(int headerRow) const;
    // The first block of the analogs layout: its name and count in A1 and
    // B1, its field rows from row 2.
    TDataSetInReport directoryBlock() const;
    // The element groups: the group block's header (prefix in A, start row
    // in B, the count of field rows in F) and the number of groups in column
    // B of the row above it.
    struct Groups {
        QString prefix;
        int count = 0;
        TDataSetInReport block;
    };
    Groups elementGroups(int headerRow) const;

    // Cell values read as the acts read them; TemplateError when missing or not whole.
    int wholeNumber(int row, int col) const;
    QString text(int row, int col) const;

private:
    std::vector<TFieldsValue> fieldRows(int firstRow, int count) const;
    const xlsx::Worksheet& sheet_;
};

} // namespace reports
