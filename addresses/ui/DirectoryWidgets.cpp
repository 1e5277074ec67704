/*
 * Helpers shared by the directory windows: column descriptions for the dataset grids, an error
 * handler that turns a dataset exception into a translated stop message, and BoundGrid, which
 * moves one table view and its navigator from dataset to dataset by removing the old binder and
 * navigator source before building new ones. BoldSectionHeader takes the place of a view's
 * horizontal header once and marks the column of the current order, and the search-box helpers
 * clear boxes with their signals blocked so that a clear does not run a filter again.
 */
#include "addresses/ui/DirectoryWidgets.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOption>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableView>

namespace addresses::ui {

dataset::DatasetModel::Column column(const char* field, const QString& title, int width)
{
    // Alignment is not set here; textColumn sets it afterwards on the returned copy.
    dataset::DatasetModel::Column c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    return c;
}

dataset::DatasetModel::Column textColumn(const char* field, const QString& title, int width)
{
    dataset::DatasetModel::Column c = column(field, title, width);
    c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return c;
}

dataset::ui::ErrorHandler stopMessageHandler()
{
    // Each call builds a new handler; the message text goes through dataset::errorText and then
    // the application error translator before it is shown under db::kZntCaption.
    return [](const std::exception& error) {
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(dataset::errorText(error)));
    };
}

BoundGrid::BoundGrid(QTableView* view, widgets::Navigator* navigator) : view_(view), navigator_(navigator) {}

BoundGrid::~BoundGrid() = default;

void BoundGrid::bind(dataset::Dataset* ds, const QList<dataset::DatasetModel::Column>& columns, bool selectRows)
{
    // The navigator is detached first so that it never points at the source deleted on the next
    // line; the QPointer members turn null on delete, so deleting them again on a later bind or
    // after an unbind does nothing.
    if (navigator_)
        navigator_->setSource(nullptr);
    delete source_;
    delete binder_;
    dataset_ = ds;
    // After an unbind, binder_ and source_ are already null, so model() returns nullptr until the
    // next bind.
    if (!ds) {
        view_->setModel(nullptr);
        return;
    }
    binder_ = new dataset::ui::GridBinder(view_, ds, columns, selectRows);
    binder_->setErrorHandler(stopMessageHandler());
    // This is set after the binder is built, so the view ends with cell selection whatever the
    // binder chose.
    if (!selectRows)
        view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    if (navigator_) {
        source_ = new dataset::ui::DatasetNavigatorSource(ds, navigator_);
        source_->setErrorHandler(stopMessageHandler());
        navigator_->setSource(source_);
    }
}

dataset::DatasetModel* BoundGrid::model() const
{
    return binder_ ? binder_->model() : nullptr;
}

void BoldSectionHeader::setBoldSection(int section)
{
    boldSection_ = section;
    // Repaints the header so the bold title moves at once.
    viewport()->update();
}

void BoldSectionHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    // State_On is cleared on every other section, so whatever the base call set, only boldSection_
    // is drawn bold; with -1 no title is.
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The style draws the title of a section that is "on" in bold.
    if (logicalIndex == boldSection_)
        option->state |= QStyle::State_On;
    else
        option->state &= ~QStyle::State_On;
}

void setBoldColumn(QTableView* view, int boldColumn)
{
    // qobject_cast returns null for a plain QHeaderView, so a BoldSectionHeader is installed only
    // on the first call; stretchLastSection is read from the old header before setHorizontalHeader
    // replaces it, and connections made to the old header stay on it.
    auto* header = qobject_cast<BoldSectionHeader*>(view->horizontalHeader());
    if (!header) {
        header = new BoldSectionHeader(view);
        header->setSectionsClickable(true);
        header->setHighlightSections(false);
        header->setStretchLastSection(view->horizontalHeader()->stretchLastSection());
        view->setHorizontalHeader(header);
    }
    header->setBoldSection(boldColumn);
}

void settleSearchBox(QLineEdit* box, SearchOutcome outcome)
{
    // Only a refused search does anything here; the quiet clear keeps the box's textChanged
    // handler from filtering again on the emptied text.
    if (outcome != SearchOutcome::Refused)
        return;
    clearQuietly(box);
    widgets::messages().beep();
}

void clearQuietly(QLineEdit* box)
{
    // The blocker gives the box its signals back when it goes out of scope.
    const QSignalBlocker quiet(box);
    box->clear();
}

void setDirectoryHints(widgets::Navigator* navigator)
{
    using widgets::NavButton;
    navigator->setHint(NavButton::First, QStringLiteral("Перша"));
    navigator->setHint(NavButton::Prior, QStringLiteral("Попередня"));
    navigator->setHint(NavButton::Next, QStringLiteral("Наступна"));
    navigator->setHint(NavButton::Last, QStringLiteral("Остання"));
    navigator->setHint(NavButton::Insert, QStringLiteral("Вставити"));
    navigator->setHint(NavButton::Delete, QStringLiteral("Видалити"));
    navigator->setHint(NavButton::Edit, QStringLiteral("Редагувати"));
    navigator->setHint(NavButton::Post, QStringLiteral("Прийняти"));
    navigator->setHint(NavButton::Cancel, QStringLiteral("Відмінити"));
    navigator->setHint(NavButton::Refresh, QStringLiteral("Поновити інформацію з сереверу"));
}

PatternDelegate::PatternDelegate(QString pattern, QObject* parent) : QStyledItemDelegate(parent), pattern_(std::move(pattern)) {}

QWidget* PatternDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The validator is parented to the editor and goes with it; an editor that is not a QLineEdit
    // gets none. The expression must match the whole text, so \d{0,10} accepts zero to ten digits.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern_), line));
    return editor;
}

} // namespace addresses::ui
