/*
 * Lets the user pick one facing from a facings dataset that the caller owns and passes in by
 * reference. The constructor builds a navigator and a read-only grid over that dataset. prepare,
 * called before the dialog is shown, sets the code the list is positioned on; left at -1, the
 * first row is taken. On show the dataset is opened if it was closed, and the hide handler closes
 * it only in that case, tracked by openedHere_. OK or a double-click copies the current row's
 * code, names and price into result_ and accepts.
 */
#include "valuation/elements/SelectFacingForm.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"
#include "reference/ui/NameColumns.h"
#include "valuation/elements/ListGrid.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace valuation {

TfrmSelectFacing::TfrmSelectFacing(dataset::Dataset& facings, int useTypeName, QWidget* parent)
    : QDialog(parent), facings_(facings), useTypeName_(useTypeName)
{
    setObjectName(QStringLiteral("frmSelectFacing"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Облицювання"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* navigator = new widgets::Navigator;
    navigator->setVisibleButtons(widgets::kMoveAndRefreshButtons);
    navigator->setSource(new dataset::ui::DatasetNavigatorSource(&facings_, navigator));
    boxLayout->addWidget(navigator);
    // The lambda captures this and reads useTypeName_ each time it is called, rather than holding
    // a copy made here.
    grid_ = readOnlyListGrid(facings_,
                             {readOnlyColumn("CODE", QStringLiteral("Код"), 60),
                              readOnlyColumn("NAME_FULL", QStringLiteral("Назва повна"), 300),
                              readOnlyColumn("NAME_SHORT", QStringLiteral("Назва скорочена"), 180),
                              readOnlyColumn("PRICE", QStringLiteral("Ціна"), 90)},
                             QStringLiteral("DBGrid_Facing"), [this] { return useTypeName_; });
    boxLayout->addWidget(grid_);
    layout->addWidget(box);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this, &TfrmSelectFacing::OkBtnClick);
    // A double-click on a row takes it exactly as OK does, through the same handler and the same
    // empty-list guard.
    connect(grid_, &QTableView::doubleClicked, this, &TfrmSelectFacing::OkBtnClick);
    resize(700, 420);
}

void TfrmSelectFacing::prepare(int facingCode) { code_ = facingCode; }

void TfrmSelectFacing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; skipping them keeps the user's current row instead of reopening and repositioning
    // the list.
    if (event->spontaneous()) return;
    try {
        if (!facings_.isOpen()) {
            facings_.open();
            // Recorded only when this dialog did the opening, so a list that some other code had
            // already opened is left open on hide.
            openedHere_ = true;
        }
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translatePostError(e));
        // After a failed open the grid stays unpositioned; OK then does nothing, because the
        // dataset is not open.
        return;
    }
    reference::ChangeLengthName(*grid_, useTypeName_);
    // With prepare(9) and a row whose CODE is 9, the list stands on that row. With prepare(-1), or
    // a code that is not in the list, it falls back to the first row.
    if (code_ < 0 || !facings_.locate(QStringLiteral("CODE"), code_)) facings_.first();
}

void TfrmSelectFacing::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    if (openedHere_) facings_.close();
    // Cleared unconditionally, so the next show decides afresh whether it owns the open.
    openedHere_ = false;
}

void TfrmSelectFacing::OkBtnClick()
{
    // A closed or empty list leaves result_ as it was and the dialog open.
    if (!facings_.isOpen() || facings_.isEmpty()) return;
    result_.code = facings_.field(QStringLiteral("CODE")).asInt();
    result_.nameFull = facings_.field(QStringLiteral("NAME_FULL")).asString();
    result_.nameShort = facings_.field(QStringLiteral("NAME_SHORT")).asString();
    result_.price = facings_.field(QStringLiteral("PRICE")).asDouble();
    // result_ is filled before accept, so a caller that reads result() after exec returns sees the
    // chosen row.
    accept();
}

} // namespace valuation
