#include "reference/ui/NameColumns.h"

#include "platform/dataset/DatasetModel.h"
#include "reference/rules/NameColumns.h"

#include <QTableView>

namespace reference {
namespace {

QString fieldNameOf(const dataset::DatasetModel& model, int column)
{
    if (const dataset::Field* field = model.fieldAt(column))
        return field->name();
    // A column of a dataset not opened yet has no field: its name is the
    // one the owner gave it.
    const auto& columns = model.columns();
    return column < columns.size() ? columns[column].field : QString();
}

} // namespace

void ChangeLengthName(QTableView& grid, int useTypeName)
{
    const auto* model = qobject_cast<const dataset::DatasetModel*>(grid.model());
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (const auto visible = nameColumnVisible(fieldNameOf(*model, column), useTypeName))
            grid.setColumnHidden(column, !*visible);
    }
}

void ChangeLengthNameIn(QWidget& root, int useTypeName)
{
    if (auto* grid = qobject_cast<QTableView*>(&root))
        ChangeLengthName(*grid, useTypeName);
    for (QTableView* grid : root.findChildren<QTableView*>())
        ChangeLengthName(*grid, useTypeName);
}

} // namespace reference
