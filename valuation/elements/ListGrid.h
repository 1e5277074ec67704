#pragma once
// The read-only lists of the element dialogs: a grid over a dataset that
// nothing can edit, rows one line of text high, and name columns that
// follow the setting "USE_TYPE_NAME" whenever the list is read again.

#include "platform/dataset/DatasetModel.h"

#include <QList>
#include <QString>

#include <functional>

class QTableView;

namespace dataset { class Dataset; }

namespace valuation {

dataset::DatasetModel::Column readOnlyColumn(const char* field, const QString& title, int width);

// useTypeName is asked each time the list is read again: a dialog may be
// told another setting after it was built.
QTableView* readOnlyListGrid(dataset::Dataset& ds, const QList<dataset::DatasetModel::Column>& columns,
                             const QString& name, std::function<int()> useTypeName);

} // namespace valuation
