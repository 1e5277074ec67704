#include "valuation/elements/EngineeringServForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/GridBinder.h"
#include "reference/ui/NameColumns.h"
#include "valuation/data/RowRecords.h"
#include "valuation/elements/DataSelEng.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace valuation {
namespace {

using Column = dataset::DatasetModel::Column;

Column readOnly(const char* field, const char* title, int width)
{
    Column c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = true;
    return c;
}

QTableView* listGrid(dataset::Dataset& ds, const QList<Column>& columns, const QString& name, int useTypeName)
{
    auto* grid = new QTableView;
    grid->setObjectName(name);
    auto* binder = new dataset::ui::GridBinder(grid, &ds, columns, true);
    binder->model()->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QObject::connect(binder->model(), &QAbstractItemModel::modelReset, grid,
                     [grid, useTypeName] { reference::ChangeLengthName(*grid, useTypeName); });
    return grid;
}

} // namespace

TfrmEngineeringServ::TfrmEngineeringServ(Tfrm_data_sel_eng& data, int useTypeName, QWidget* parent)
    : QDialog(parent), data_(data), useTypeName_(useTypeName)
{
    setObjectName(QStringLiteral("frmEngineeringServ"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QGroupBox(QStringLiteral("Групи конструктивних елементів"));
    auto* groupsLayout = new QVBoxLayout(groups);
    groupGrid_ = listGrid(data_.cds_group_eng,
                          {readOnly("CODE", "Код", 90), readOnly("NAME_FULL", "Назва", 420), readOnly("NAME_SHORT", "Назва", 260)},
                          QStringLiteral("DBGrid_Groups"), useTypeName_);
    groupsLayout->addWidget(groupGrid_);
    layout->addWidget(groups, 1);
    auto* items = new QGroupBox(QStringLiteral("Вкажіть конструктивний елементї"));
    auto* itemsLayout = new QVBoxLayout(items);
    itemGrid_ = listGrid(data_.cds_items_eng,
                         {readOnly("CODE", "Код", 90), readOnly("NAME_FULL", "Назва", 420), readOnly("NAME_SHORT", "Назва", 260),
                          readOnly("WORK_PERCENAGE", "%", 70)},
                         QStringLiteral("DBGrid_Items"), useTypeName_);
    itemsLayout->addWidget(itemGrid_);
    layout->addWidget(items, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Відміна"));
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TfrmEngineeringServ::OkBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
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
    if (event->spontaneous()) return;
    data_.setLetter(analogType_, analogCode_, volume_);
    data_.open();
    reference::ChangeLengthName(*groupGrid_, useTypeName_);
    reference::ChangeLengthName(*itemGrid_, useTypeName_);
    if (!groupReaction_)
        groupReaction_ = data_.cds_group_eng.on(dataset::Event::AfterScroll, [this](dataset::Dataset&) { groupChanged(); });
    groupChanged();
}

void TfrmEngineeringServ::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    if (groupReaction_) data_.cds_group_eng.removeReaction(groupReaction_);
    groupReaction_ = 0;
    data_.close();
    analogType_.reset();
    analogCode_.reset();
    volume_.reset();
}

void TfrmEngineeringServ::groupChanged()
{
    data_.refreshItems();
    ok_->setEnabled(data_.cds_items_eng.isOpen() && !data_.cds_items_eng.isEmpty());
}

void TfrmEngineeringServ::OkBtnClick()
{
    const dataset::Dataset& items = data_.cds_items_eng;
    if (!items.isOpen() || items.isEmpty()) return;
    result_ = Item{};
    result_.workPercentage = optionalDouble(items.field(QStringLiteral("WORK_PERCENAGE")).value());
    result_.nameFull = items.field(QStringLiteral("NAME_FULL")).asString();
    result_.nameShort = items.field(QStringLiteral("NAME_SHORT")).asString();
    result_.code = items.field(QStringLiteral("CODE")).asString();
    result_.constrCode = items.field(QStringLiteral("CONSTR_CODE")).asDouble();
    accept();
}

} // namespace valuation
