#include "platform/dataset/ui/GridBinder.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace dataset::ui {

GridBinder::GridBinder(QTableView* view, Dataset* dataset, const QList<DatasetModel::Column>& columns, bool selectRows)
    : QObject(view), view_(view), dataset_(dataset), model_(new DatasetModel(dataset, this)), sync_(nullptr)
{
    if (!columns.isEmpty()) model_->setColumns(columns);
    view->setModel(model_);
    if (selectRows) view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    sync_ = new CurrentRowSync(model_, view->selectionModel(), selectRows, this);
    setErrorHandler({});
    applyWidths();
    connect(model_, &QAbstractItemModel::modelReset, this, &GridBinder::applyWidths);
    // A key the cell editor ignores reaches the viewport, then the view.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool GridBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        postCurrentRow();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GridBinder::postCurrentRow()
{
    // commitData and closeEditor are the view's protected slots: reached through its meta-object.
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == view_ || !view_->isAncestorOf(editor)) {
        // Without the focus (a window not yet active) the open cell editor is
        // the viewport's visible child.
        editor = nullptr;
        for (QWidget* child : view_->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) editor = child;
    }
    if (editor) {
        QMetaObject::invokeMethod(view_, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view_, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    if (dataset_->state() != State::Edit && dataset_->state() != State::Insert) return;
    const ErrorHandler& h = errorHandler_ ? errorHandler_ : defaultErrorHandler();
    runGuarded([this] { dataset_->post(); }, h);
}

void GridBinder::setErrorHandler(ErrorHandler handler)
{
    errorHandler_ = std::move(handler);
    // Grid errors cannot leave by an exception (the view calls the model):
    // without any handler they are refused quietly.
    const auto report = [this](const std::exception& e) {
        const ErrorHandler& h = errorHandler_ ? errorHandler_ : defaultErrorHandler();
        if (h) h(e);
    };
    model_->setErrorHandler(report);
    sync_->setErrorHandler(report);
}

void GridBinder::applyWidths()
{
    // A caption longer than its column wraps onto a second line instead of
    // being cut; a column is never narrower than the longest word of its caption.
    QHeaderView* header = view_->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    bool wraps = false;
    for (int c = 0; c < model_->columnCount(); ++c) {
        int longestWord = 0;
        const QString caption = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word) + 12);
        if (const int w = model_->widthOf(c); w > 0) view_->setColumnWidth(c, std::max(w, longestWord));
        wraps = wraps || metrics.horizontalAdvance(caption) + 12 > view_->columnWidth(c);
    }
    // Room for the second line of a wrapped caption.
    if (wraps) header->setMinimumHeight(2 * metrics.lineSpacing() + 8);
}

} // namespace dataset::ui
