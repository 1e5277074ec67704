#pragma once
// The owners grid of the object base tab. Browsing the list it shows the
// owners of the current list row, read-only, with a navigator that only
// moves and refreshes; while an object is edited it edits that object's
// owner links, its owner-name column carries a "..." button that opens the
// owner editor, and its navigator inserts, deletes, edits, posts and cancels.

#include <QGroupBox>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QPushButton;
class QTableView;

namespace widgets { class Navigator; }

namespace addresses {

class TData_Owners;
class TOwner_form;

namespace ui { class BoundGrid; }

// Paints a small "..." button at the right of a cell and reports a click on it.
class EllipsisDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    static QRect buttonRect(const QRect& cell);

signals:
    void clicked(const QModelIndex& index);
};

class OwnersPanel : public QGroupBox {
    Q_OBJECT
public:
    // ownerEditor: the owner editor shown by the "..." button.
    OwnersPanel(TData_Owners& owners, TOwner_form& ownerEditor, QWidget* parent = nullptr);
    ~OwnersPanel() override;

    void showListOwners();   // browsing the list
    void showEditedOwners(); // editing an object
    void unbind();

    bool editing() const { return editing_; }
    QTableView* grid() const { return grid_; }
    widgets::Navigator* navigator() const { return navigator_; }

    // The "..." button of the owner-name column: the owner editor on the
    // current link (code -1 and private persons when the link names no
    // owner yet), then the links are re-read.
    void chooseOwner();

private:
    void bind(bool edited);

    TData_Owners& owners_;
    TOwner_form& ownerEditor_;
    bool editing_ = false;
    QTableView* grid_;
    widgets::Navigator* navigator_;
    std::unique_ptr<ui::BoundGrid> bound_;
    EllipsisDelegate* ellipsis_;
    QStyledItemDelegate* share_; // only digits, "+" and "/" in the share
    QPushButton* documents_;
};

} // namespace addresses
