#pragma once
// Cell editors for grids: a pick list of fixed texts, and a masked text that
// starts empty (for a password that is set, never shown).

#include <QStringList>
#include <QStyledItemDelegate>

namespace widgets {

class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(QStringList items, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList items_;
};

class MaskedTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // An editor left empty changes nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace widgets
