#pragma once
// A read-only grid over a dataset with a navigator limited to moving and
// reading again: the building block of every list of the reference pane.

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QTableView;

namespace dataset {
class Dataset;
class DatasetModel;
}
namespace widgets {
class Navigator;
}

namespace reference {

// A navigator (first, previous, next, last, refresh) above a grid that shows
// the given fields of the dataset and keeps its current row with the
// dataset's. Nothing in it can change the data.
class ReadOnlyGrid : public QWidget {
    Q_OBJECT
public:
    ReadOnlyGrid(dataset::Dataset* dataset, const QStringList& fields, const QString& gridName, QWidget* parent = nullptr);

    // Puts a button of the form before the navigator, on the same bar.
    void insertToolWidget(QWidget* widget);

    QTableView* grid() const { return grid_; }
    widgets::Navigator* navigator() const { return navigator_; }
    dataset::DatasetModel* model() const { return model_; }

private:
    QTableView* grid_;
    widgets::Navigator* navigator_;
    dataset::DatasetModel* model_ = nullptr;
    QHBoxLayout* toolBar_ = nullptr;
};

} // namespace reference
