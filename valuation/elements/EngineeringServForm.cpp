/*
 * The engineering equipment dialog over Tfrm_data_sel_eng's two lists: a read-only grid of groups
 * and, below it, the current group's items with their work percentage. prepare stores the letter's
 * analog type, code and volume. A show from show() hands these to the data module, opens its
 * lists, fits the name columns and subscribes to group scrolls, and a hide undoes all of it and
 * forgets the letter. Each group move reloads the items and enables OK only when there is at least
 * one item, and OK copies the current item into result() and accepts.
 */
#include "valuation/elements/EngineeringServForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/DialogButtons.h"
#include "reference/ui/NameColumns.h"
#include "valuation/data/RowRecords.h"
#include "valuation/elements/DataSelEng.h"
#include "valuation/elements/ListGrid.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace valuation {

TfrmEngineeringServ::TfrmEngineeringServ(Tfrm_data_sel_eng& data, int useTypeName, QWidget* parent)
    : QDialog(parent), data_(data), useTypeName_(useTypeName)
{
    setObjectName(QStringLiteral("frmEngineeringServ"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QGroupBox(QStringLiteral("Групи конструктивних елементів"));
    auto* groupsLayout = new QVBoxLayout(groups);
    // The lambda reads useTypeName_ at each reload rather than copying its value now.
    const auto nameSetting = [this] { return useTypeName_; };
    // Both name columns are given; the setting decides which one the grid shows.
    const QList<dataset::DatasetModel::Column> codeAndNames = {readOnlyColumn("CODE", QStringLiteral("Код"), 90),
                                                               readOnlyColumn("NAME_FULL", QStringLiteral("Назва"), 420),
                                                               readOnlyColumn("NAME_SHORT", QStringLiteral("Назва"), 260)};
    groupGrid_ = readOnlyListGrid(data_.cds_group_eng, codeAndNames, QStringLiteral("DBGrid_Groups"), nameSetting);
    groupsLayout->addWidget(groupGrid_);
    layout->addWidget(groups, 1);
    auto* items = new QGroupBox(QStringLiteral("Вкажіть конструктивний елементї"));
    auto* itemsLayout = new QVBoxLayout(items);
    // The items grid reuses the three columns and adds the percentage.
    itemGrid_ = readOnlyListGrid(data_.cds_items_eng,
                                 codeAndNames + QList{readOnlyColumn("WORK_PERCENAGE", QStringLiteral("%"), 70)},
                                 QStringLiteral("DBGrid_Items"), nameSetting);
    itemsLayout->addWidget(itemGrid_);
    layout->addWidget(items, 1);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this, {.okText = QStringLiteral("OK")});
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this, &TfrmEngineeringServ::OkBtnClick);
    resize(820, 560);
}

void TfrmEngineeringServ::prepare(std::optional<int> analogType, std::optional<int> analogCode, std::optional<double> volume)
{
    analogType_ = analogType;
    analogCode_ = analogCode;
    volume_ = volume;
}

void TfrmEngineeringServ::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore, so only a show from
    // the program opens the lists.
    if (event->spontaneous()) return;
    // The letter is handed over before open so the lists open with it.
    data_.setLetter(analogType_, analogCode_, volume_);
    data_.open();
    reference::ChangeLengthName(*groupGrid_, useTypeName_);
    reference::ChangeLengthName(*itemGrid_, useTypeName_);
    // The id is kept so hide can remove the reaction; the guard keeps a second show from
    // subscribing twice.
    if (!groupReaction_)
        groupReaction_ = data_.cds_group_eng.on(dataset::Event::AfterScroll, [this](dataset::Dataset&) { groupChanged(); });
    // Run once by hand so the items and OK match the group the list opened on, before any scroll
    // fires.
    groupChanged();
}

void TfrmEngineeringServ::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    if (groupReaction_) data_.cds_group_eng.removeReaction(groupReaction_);
    groupReaction_ = 0;
    data_.close();
    // Forgetting the letter means a later show without prepare opens with no analog and no volume.
    analogType_.reset();
    analogCode_.reset();
    volume_.reset();
}

void TfrmEngineeringServ::groupChanged()
{
    data_.refreshItems();
    // A group with no items for this analog leaves OK disabled.
    ok_->setEnabled(data_.cds_items_eng.isOpen() && !data_.cds_items_eng.isEmpty());
}

void TfrmEngineeringServ::OkBtnClick()
{
    const dataset::Dataset& items = data_.cds_items_eng;
    if (!items.isOpen() || items.isEmpty()) return;
    // Reset so nothing from an earlier pick carries over.
    result_ = Item{};
    // Kept as an optional, while constrCode is read with asDouble.
    result_.workPercentage = optionalDouble(items.field(QStringLiteral("WORK_PERCENAGE")).value());
    result_.nameFull = items.field(QStringLiteral("NAME_FULL")).asString();
    result_.nameShort = items.field(QStringLiteral("NAME_SHORT")).asString();
    result_.code = items.field(QStringLiteral("CODE")).asString();
    result_.constrCode = items.field(QStringLiteral("CONSTR_CODE")).asDouble();
    accept();
}

} // namespace valuation
