#pragma once
// The display setting "USE_TYPE_NAME" (1 full names, 2 short names) decides
// which of the paired name columns grids show. Columns are matched by the
// name of the field they show, whatever the grid and its data.

#include <QString>

#include <optional>

namespace reference {

enum class NameLength { Full = 1, Short = 2 };

// NAME_FULL, FULL_NAME and COMMENTS_FULL are full-name fields; NAME_SHORT,
// SHORT_NAME and COMMENTS_SHORT short-name fields (names compared without
// regard to case). Any other field is neither.
bool isFullNameField(const QString& fieldName);
bool isShortNameField(const QString& fieldName);

// Whether a column of the field is visible under the setting: full-name
// columns with 1, short-name columns with 2. nullopt for a field that is not
// a name column, or a setting that is neither 1 nor 2: such columns keep the
// visibility they have.
std::optional<bool> nameColumnVisible(const QString& fieldName, int useTypeName);

} // namespace reference
