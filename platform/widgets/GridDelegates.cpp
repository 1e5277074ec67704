#include "platform/widgets/GridDelegates.h"

#include <QComboBox>
#include <QLineEdit>

namespace widgets {

// The item texts are copied into the delegate and fixed for its lifetime.
PickListDelegate::PickListDelegate(QStringList items, QObject* parent)
    : QStyledItemDelegate(parent), items_(std::move(items))
{
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items_);
    combo->setEditable(false);
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The editor is always the combo made by createEditor.
    auto* combo = static_cast<QComboBox*>(editor);
    const int at = combo->findText(index.data(Qt::DisplayRole).toString());
    // A cell text not in the list selects the first item. A cell "X" with items {"A","B"} shows
    // "A", and committing then writes "A".
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

QWidget* MaskedTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    // Typed characters are masked.
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void MaskedTextDelegate::setEditorData(QWidget* editor, const QModelIndex&) const
{
    // The editor always opens empty, so the stored value never reaches the screen.
    static_cast<QLineEdit*>(editor)->clear();
}

void MaskedTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // An empty editor means the old value is kept rather than erased.
    if (!text.isEmpty())
        model->setData(index, text, Qt::EditRole);
}

} // namespace widgets
