#pragma once
// Small pieces the directory windows share: a grid over a dataset that can be
// bound to another dataset later, the error handler that shows a refused
// value or move in Ukrainian, the bold title of the current order, and the
// reaction of a search box to what its rule did.

#include "addresses/data/DirectorySearch.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/UiErrors.h"

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;
class QTableView;

namespace dataset { class Dataset; }
namespace widgets { class Navigator; }

namespace addresses::ui {

// A grid column: a field, its title and its width in pixels (0 leaves it to
// the view).
dataset::DatasetModel::Column column(const char* field, const QString& title, int width = 0);
// The same with its values left-aligned as text: a code shown by its name
// reads as a word, not as a number.
dataset::DatasetModel::Column textColumn(const char* field, const QString& title, int width = 0);

// Shows the error in a stop message, as the program's error handler words it.
dataset::ui::ErrorHandler stopMessageHandler();

// A table view and a navigator over one dataset at a time.
class BoundGrid {
public:
    BoundGrid(QTableView* view, widgets::Navigator* navigator);
    ~BoundGrid();

    // Binds the view and the navigator to the dataset with these columns
    // (nullptr unbinds both).
    void bind(dataset::Dataset* ds, const QList<dataset::DatasetModel::Column>& columns, bool selectRows = false);
    dataset::Dataset* dataset() const { return dataset_; }
    dataset::DatasetModel* model() const;
    dataset::ui::DatasetNavigatorSource* source() const { return source_; }
    QTableView* view() const { return view_; }
    widgets::Navigator* navigator() const { return navigator_; }

private:
    QTableView* view_;
    widgets::Navigator* navigator_;
    QPointer<dataset::Dataset> dataset_;
    QPointer<dataset::ui::GridBinder> binder_;
    QPointer<dataset::ui::DatasetNavigatorSource> source_;
};

// A column header that shows one title in bold: the column of the current order.
class BoldSectionHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BoldSectionHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}
    void setBoldSection(int section);
    int boldSection() const { return boldSection_; }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    int boldSection_ = -1;
};

// Shows the title of one column in bold and the others in regular type
// (installs a BoldSectionHeader on the view the first time).
void setBoldColumn(QTableView* view, int boldColumn);

// A search box after its rule ran: refused text is cleared with a beep.
void settleSearchBox(QLineEdit* box, SearchOutcome outcome);

// Clears a box without setting off its handlers.
void clearQuietly(QLineEdit* box);

// Hints of the directory navigators.
void setDirectoryHints(widgets::Navigator* navigator);

// A line editor that accepts only what a regular expression allows.
class PatternDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PatternDelegate(QString pattern, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString pattern_;
};

} // namespace addresses::ui
