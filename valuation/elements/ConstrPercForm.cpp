/*
 * A dialog over one element group's dataset in the object module. prepare checks the group,
 * computes the group quantity Q from the shown rows and the current letter's VOLUME and PRICE,
 * then binds the grid. On a programmatic show every row gets its PERC share of Q, with post
 * reactions held so no weight changes. The code and name columns open the element selection dialog
 * to replace a row's element. OK checks that the shares add up to 100 and that every row has a
 * unit cost, then applies each share and posts it row by row with post reactions active. group_
 * and quantity_ set by prepare drive every later step.
 */
#include "valuation/elements/ConstrPercForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"
#include "reference/ui/NameColumns.h"
#include "valuation/data/DataObj.h"
#include "valuation/data/RowRecords.h"
#include "valuation/elements/FormSelectConstrElems.h"
#include "valuation/forms/EllipsisDelegate.h"
#include "valuation/rules/corrections.h"
#include "valuation/rules/element_groups.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace valuation {
namespace {

using Column = dataset::DatasetModel::Column;
using dataset::Dataset;
using dataset::Event;

// The share column, the only editable one in the grid.
const QString kPerc = QStringLiteral("PERC");

// Column positions are resolved on each call, and the current letter row is read fresh each time.
LetterRecord currentLetter(const Tdata_obj_form& obj)
{
    LetterColumns columns;
    columns.resolve(obj.Obj_Main_DSet);
    return columns.read(obj.Obj_Main_DSet.currentRow());
}

} // namespace

TConstr_Perc_Form::TConstr_Perc_Form(Tdata_obj_form& obj, TFormSelectConstrElems& selection, QWidget* parent)
    : QDialog(parent), obj_(obj), selection_(selection)
{
    setObjectName(QStringLiteral("Constr_Perc_Form"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);
    navigator_ = new widgets::Navigator;
    navigator_->setObjectName(QStringLiteral("DBNavigator_Percents"));
    navigator_->setVisibleButtons(widgets::kEditButtons);
    layout->addWidget(navigator_);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid_Percents"));
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    layout->addWidget(grid_, 1);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this, {.okIsDefault = false});
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this,
            [this] { dataset::ui::runGuarded([this] { OkBtnClick(); }, dataset::ui::defaultErrorHandler()); });
    resize(760, 420);
}

// Valid only after prepare has accepted a group.
Dataset& TConstr_Perc_Form::groupDataset() const { return *obj_.groups[static_cast<std::size_t>(group_)]; }

bool TConstr_Perc_Form::prepare(int group)
{
    // An invalid group is refused without a message, and group_ and quantity_ stay unchanged.
    if (!IsElementGroup(group)) return false;
    group_ = group;
    ElementColumns columns;
    columns.resolve(groupDataset());
    const LetterRecord letter = currentLetter(obj_);
    // nullopt when a shown row has no unit cost or the letter has no volume or cost of 1 m3.
    const std::optional<double> quantity = GroupQuantity(columns.readShown(groupDataset()), letter.VOLUME, letter.PRICE);
    if (!quantity) {
        widgets::messages().stop(db::kZntCaption, kNoGroupQuantityText);
        return false;
    }
    quantity_ = *quantity;
    bindGrid();
    return true;
}

void TConstr_Perc_Form::bindGrid()
{
    // Each prepare rebinds, so the previous binder and the reset connection it owns go away.
    delete binder_;
    Dataset& ds = groupDataset();
    auto column = [](const char* field, const char* title, int width, bool readOnly) {
        Column c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.readOnly = readOnly;
        return c;
    };
    binder_ = new dataset::ui::GridBinder(grid_, &ds,
                                          {column("CODE", "Код", 100, true), column("NAME_FULL", "Назва", 380, true),
                                           column("NAME_SHORT", "Назва", 220, true), column("PERC", "% кількості", 110, false)});
    const int useTypeName = obj_.settings().USE_TYPE_NAME;
    reference::ChangeLengthName(*grid_, useTypeName);
    // The name-column widths follow USE_TYPE_NAME and are reapplied after every model reset.
    connect(binder_->model(), &QAbstractItemModel::modelReset, binder_,
            [this, useTypeName] { reference::ChangeLengthName(*grid_, useTypeName); });
    // The code and two name columns are read-only but carry the ellipsis button; runGuarded routes
    // any exception to the default error handler.
    for (int c = 0; c < 3; ++c)
        grid_->setItemDelegateForColumn(c, new EllipsisDelegate(
                                               [this](const QModelIndex&) {
                                                   dataset::ui::runGuarded([this] { DBGrid_PercentsEditButtonClick(); },
                                                                           dataset::ui::defaultErrorHandler());
                                               },
                                               [] { return true; }, grid_));
    navigator_->setSource(new dataset::ui::DatasetNavigatorSource(&ds, binder_));
}

void TConstr_Perc_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shares are written only on shows the application itself starts, and only after prepare; a
    // spontaneous show from the window system does not overwrite the appraiser's edits.
    if (event->spontaneous() || group_ < 0) return;
    writeShares();
}

// Every row's share of Q, written without renormalising: the shares change
// no weight.
void TConstr_Perc_Form::writeShares()
{
    Dataset& ds = groupDataset();
    ElementColumns columns;
    columns.resolve(ds);
    const LetterRecord letter = currentLetter(obj_);
    // With AfterPost reactions held, these posts renormalise nothing; controls stay disabled while
    // the cursor walks the rows.
    dataset::ReactionsHold noRenormalising(ds, {Event::AfterPost});
    dataset::ControlsDisabled still(ds);
    for (int i = 0; i < ds.recordCount(); ++i) {
        ds.moveTo(i);
        const std::optional<double> share = QuantityShare(columns.read(ds.currentRow()), quantity_, letter.VOLUME, letter.PRICE);
        ds.edit();
        ds.field(kPerc).setValue(variantOf(share));
        ds.post();
    }
    ds.first();
}

void TConstr_Perc_Form::DBGrid_PercentsEditButtonClick()
{
    Dataset& ds = groupDataset();
    if (!ds.isOpen()) return;
    dataset::ReactionsHold noRenormalising(ds, {Event::AfterPost});
    // A row with UNITARY_PRICE above 0 opens the selection on its current element; otherwise the
    // selection opens empty with constructive code 0.
    const bool named = ds.field(QStringLiteral("UNITARY_PRICE")).asDouble() > 0;
    const QString nameField = obj_.settings().USE_TYPE_NAME == 2 ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL");
    selection_.prepare(named ? ds.field(QStringLiteral("CODE")).asString() : QString(),
                       named ? ds.field(nameField).asString() : QString(), group_,
                       named ? ds.field(QStringLiteral("CONSTR_CODE")).asDouble() : 0.0);
    if (widgets::execDialog(selection_) != QDialog::Accepted) return;
    const ChosenElement& chosen = selection_.result();
    // The row is left in edit without a post; OkBtnClick posts it before reading shares.
    ds.edit();
    ds.field(QStringLiteral("NAME_FULL")).setValue(chosen.nameFull);
    ds.field(QStringLiteral("NAME_SHORT")).setValue(chosen.nameShort);
    ds.field(QStringLiteral("CONSTR_CODE")).setValue(chosen.constrCode);
    ds.field(QStringLiteral("CODE")).setValue(chosen.code);
    ds.field(QStringLiteral("PRICE_OLD")).setValue(chosen.price);
    ds.field(QStringLiteral("PRICE_NEW")).setValue(chosen.price);
}

void TConstr_Perc_Form::OkBtnClick()
{
    Dataset& ds = groupDataset();
    // A pending edit from the grid or the selection is posted first, so its PERC is counted.
    if (ds.isEditing()) ds.post();
    ElementColumns columns;
    columns.resolve(ds);
    std::vector<double> shares;
    for (int i = 0; i < ds.recordCount(); ++i) shares.push_back(ds.rowAt(i).asDouble(kPerc));
    // The sum must be 100 within 0.01: for example 40, 35 and 25 pass, while 40, 35 and 24 are
    // refused.
    if (!SharesAddUpTo100(shares)) {
        widgets::messages().stop(db::kZntCaption, kSharesNot100Text);
        return;
    }
    // Every row must take its weight before any row is written.
    for (int i = 0; i < ds.recordCount(); ++i) {
        // Checked for every row before any row is written, so this refusal changes nothing.
        if (!(ds.rowAt(i).asDouble(QStringLiteral("PRICE_OLD")) > 0)) {
            widgets::messages().stop(db::kZntCaption, kShareWithoutUnitCostText);
            return;
        }
    }
    // The current row is restored after the walk if there was one.
    const dataset::RowId keep = ds.currentRowId();
    for (int i = 0; i < ds.recordCount(); ++i) {
        ds.moveTo(i);
        const ElementRow before = columns.read(ds.currentRow());
        ElementRow after = before;
        // The letter as it stands now: each post recalculates it.
        if (!ApplyQuantityShare(after, group_, ds.field(kPerc).asDouble(), quantity_, currentLetter(obj_))) {
            widgets::messages().stop(db::kZntCaption, kNoGroupQuantityText);
            return;
        }
        ds.edit();
        {
            // Field-change reactions are held while the differences are written; the post that
            // follows runs the AfterPost reactions that renormalise and recalculate.
            dataset::ReactionsHold hold(ds, {Event::FieldChange});
            columns.writeChanges(ds, before, after);
        }
        ds.post();
    }
    if (keep >= 0) ds.moveToRowId(keep);
    accept();
}

} // namespace valuation
