#pragma once
// Reading a filled act back in tests: where its "Опції" sheet sends a field.

#include "platform/xlsx/Workbook.h"

#include <QString>
#include <optional>

namespace reports::testing {

struct FieldPlace {
    int row = 0; // the field's row; for a list field, the list's start row
    int col = 0;
    bool inList = false;
};

// The place of `field` of `query` named on the workbook's "Опції" sheet.
std::optional<FieldPlace> placeOf(const xlsx::Workbook& book, const QString& query, const QString& field);

} // namespace reports::testing
