/*
 * Builds the owners group box: a navigator and a table view bound through a BoundGrid to one of
 * two owner datasets, plus the ellipsis delegate that paints the "..." button and reports clicks
 * on it. bind switches between browsing and editing. Browsing uses the view dataset, no edit
 * triggers and the move-and-refresh buttons. Editing uses the link dataset, puts the ellipsis on
 * column 0 and the share delegate on column 2, opens editors on typing and shows all buttons. A
 * click on the ellipsis while editing runs chooseOwner, which opens the owner editor on the
 * current link and then re-reads the links.
 */
#include "addresses/ui/OwnersPanel.h"

#include "addresses/data/DataOwners.h"
#include "addresses/data/OwnerShare.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "addresses/ui/OwnerForm.h"
#include "platform/widgets/Navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace addresses {
namespace {
// Editors open on typing or a click, not on every move: an editor open on
// the current cell while the list is re-read would hand its focus on and
// drag the current row along.
constexpr QAbstractItemView::EditTriggers kTypingEditTriggers = QAbstractItemView::DoubleClicked
    | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
} // namespace
namespace {

using ui::column;
using ui::textColumn;

// Grid order matters: bind gives the ellipsis delegate to column 0 (owner name) and the share
// delegate to column 2 (share), so reordering this list moves those delegates onto other columns.
const QList<dataset::DatasetModel::Column>& ownerColumns()
{
    // Built once as a function-local static and shared by every bind.
    static const QList<dataset::DatasetModel::Column> columns{
        column("OWNER_NAME", QStringLiteral("ПІБ власника"), 230),
        textColumn("OWNER_TYPE", QStringLiteral("Тип власника"), 110),
        column("OWNER_PERSENT", QStringLiteral("Частка власності"), 130),
        column("OWNER_IIN", QStringLiteral("ІПН"), 100),
        column("EDRPO_ZKPO", QStringLiteral("ЄДРПОУ"), 100),
    };
    return columns;
}

} // namespace

// ------------------------------------------------------------------ ellipsis

QRect EllipsisDelegate::buttonRect(const QRect& cell)
{
    // The button is 22 pixels wide at the cell's right edge, or the whole cell when the cell is
    // narrower; e.g. a cell spanning x 0..99 gives right 99 and left 99 - 22 + 1 = 78, so the
    // button spans x 78..99.
    const int w = std::min(22, cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void EllipsisDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem text = option;
    // The text is painted only up to one pixel left of the button, so it never runs under it.
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    // Inset by one pixel on each side so the button's frame stays inside the cell.
    button.rect = buttonRect(option.rect).adjusted(1, 1, -1, -1);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool EllipsisDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Only a release inside the button area is consumed; presses, and releases elsewhere in the
    // cell, go on to the base class, so the cell still selects and opens its editor as usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit clicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ------------------------------------------------------------------ panel

OwnersPanel::OwnersPanel(TData_Owners& owners, TOwner_form& ownerEditor, QWidget* parent)
    : QGroupBox(QStringLiteral("Власники"), parent), owners_(owners), ownerEditor_(ownerEditor)
{
    setObjectName(QStringLiteral("GroupBox_Owners"));
    navigator_ = new widgets::Navigator;
    navigator_->setObjectName(QStringLiteral("Navigator_Owners"));
    ui::setDirectoryHints(navigator_);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid_Owners"));
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->horizontalHeader()->setStretchLastSection(true);
    bound_ = std::make_unique<ui::BoundGrid>(grid_, navigator_);
    ellipsis_ = new EllipsisDelegate(this);
    share_ = new ui::PatternDelegate(kShareCharacters, this);
    connect(ellipsis_, &EllipsisDelegate::clicked, this, [this](const QModelIndex& index) {
        // The click is acted on only in editing mode and for a valid cell.
        if (editing_ && index.isValid())
            chooseOwner();
    });
    documents_ = new QPushButton(QStringLiteral("Документи на право власності"));
    documents_->setObjectName(QStringLiteral("Documents_Btn"));
    documents_->setEnabled(false);
    documents_->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(navigator_);
    top->addStretch();
    top->addWidget(documents_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(grid_);
}

OwnersPanel::~OwnersPanel() = default;

void OwnersPanel::bind(bool edited)
{
    editing_ = edited;
    bound_->bind(edited ? &owners_.IBClientDataSet_Owner : &owners_.IBClientDataSet_OwnerView, ownerColumns(), !edited);
    // Both delegate slots are cleared first, so a switch from editing back to browsing leaves no
    // ellipsis or share delegate on the grid.
    grid_->setItemDelegateForColumn(0, nullptr);
    grid_->setItemDelegateForColumn(2, nullptr);
    if (edited) {
        grid_->setItemDelegateForColumn(0, ellipsis_);
        grid_->setItemDelegateForColumn(2, share_);
    }
    grid_->setEditTriggers(edited ? kTypingEditTriggers : QAbstractItemView::NoEditTriggers);
    navigator_->setVisibleButtons(edited ? widgets::kAllButtons : widgets::kMoveAndRefreshButtons);
}

void OwnersPanel::showListOwners() { bind(false); }
void OwnersPanel::showEditedOwners() { bind(true); }

void OwnersPanel::unbind()
{
    bound_->bind(nullptr, {});
    grid_->setItemDelegateForColumn(0, nullptr);
    grid_->setItemDelegateForColumn(2, nullptr);
    editing_ = false;
}

void OwnersPanel::chooseOwner()
{
    dataset::Dataset& links = owners_.IBClientDataSet_Owner;
    if (!links.isOpen() || links.isEmpty())
        return;
    const int kind = links.field(QStringLiteral("OWNER_TYPE")).asInt();
    const int code = links.field(QStringLiteral("OWNER_CODE")).asInt();
    // A link whose owner type or code is zero or below names no owner yet, so the editor opens on
    // private persons with nothing preselected.
    if (kind <= 0 || code <= 0)
        ownerEditor_.run(kPrivatePerson, -1);
    else
        ownerEditor_.run(kind, code);
    // The links are re-read whatever run returned, so the grid shows any owner the editor wrote
    // into the current link.
    owners_.refreshLinks();
}

} // namespace addresses
