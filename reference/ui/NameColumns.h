#pragma once
// ChangeLengthName for grids over datasets: shows the full-name columns and
// hides the short-name ones under the setting "USE_TYPE_NAME" 1, the reverse
// under 2 (reference/rules/NameColumns.h says which fields are which).
// Columns are matched by the name of the field they show, so any grid whose
// model is a dataset::DatasetModel can be switched, whatever subsystem owns
// it. Link the library reference_name_columns.

class QTableView;
class QWidget;

namespace reference {

// One grid. Columns that are not name columns keep their visibility.
void ChangeLengthName(QTableView& grid, int useTypeName);

// Every grid inside `root` (root included) whose model is a DatasetModel.
void ChangeLengthNameIn(QWidget& root, int useTypeName);

} // namespace reference
