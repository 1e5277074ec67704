/*
 * A grid delegate that draws a "..." button at the right edge of the current cell and runs the
 * action with the cell's index when that button is left-clicked. The enabled callback is checked
 * both when drawing and when clicking, so while it returns false the cell behaves like a plain
 * styled cell.
 */
#include "valuation/forms/EllipsisDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace valuation {

EllipsisDelegate::EllipsisDelegate(Action action, std::function<bool()> enabled, QObject* parent)
    : QStyledItemDelegate(parent), action_(std::move(action)), enabled_(std::move(enabled))
{
}

QRect EllipsisDelegate::buttonRect(const QRect& cell)
{
    // The button is up to 22 pixels wide and flush right; in a 15-pixel cell it covers the whole
    // cell.
    const int width = qMin(22, cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void EllipsisDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!enabled()) return;
    // The button shows on the current row only, as a selection grid's does.
    if (!(option.state & QStyle::State_Selected) && !(option.state & QStyle::State_HasFocus)) return;
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool EllipsisDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Only a left-button release inside the button's rect runs the action, and that release is
    // consumed. Any other event, or a click elsewhere in the cell, goes on to the usual delegate
    // handling.
    if (event->type() == QEvent::MouseButtonRelease && enabled()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            if (action_) action_(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace valuation
