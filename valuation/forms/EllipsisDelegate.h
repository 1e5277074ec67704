#pragma once
// A grid column whose current cell carries a "..." button at its right edge,
// as the selection columns of the valuation's grids have: a click on the
// button runs the owner's action for that row; the cell itself keeps its
// ordinary look and editing.

#include <QStyledItemDelegate>

#include <functional>

namespace valuation {

class EllipsisDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Action = std::function<void(const QModelIndex& index)>;
    // Without `enabled`, or while it answers false, the cell has no button.
    EllipsisDelegate(Action action, std::function<bool()> enabled, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the button of a cell lies.
    static QRect buttonRect(const QRect& cell);

private:
    bool enabled() const { return enabled_ && enabled_(); }

    Action action_;
    std::function<bool()> enabled_;
};

} // namespace valuation
