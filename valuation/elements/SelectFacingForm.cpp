#include "valuation/elements/SelectFacingForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"
#include "reference/ui/NameColumns.h"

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

} // namespace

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
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid_Facing"));
    auto* binder = new dataset::ui::GridBinder(grid_, &facings_,
                                               {readOnly("CODE", "Код", 60), readOnly("NAME_FULL", "Назва повна", 300),
                                                readOnly("NAME_SHORT", "Назва скорочена", 180), readOnly("PRICE", "Ціна", 90)},
                                               true);
    binder->model()->setReadOnly(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    connect(binder->model(), &QAbstractItemModel::modelReset, this, [this] { reference::ChangeLengthName(*grid_, useTypeName_); });
    boxLayout->addWidget(grid_);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("Так"));
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Відміна"));
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TfrmSelectFacing::OkBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableView::doubleClicked, this, &TfrmSelectFacing::OkBtnClick);
    resize(700, 420);
}

void TfrmSelectFacing::prepare(int facingCode) { code_ = facingCode; }

void TfrmSelectFacing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    try {
        if (!facings_.isOpen()) {
            facings_.open();
            openedHere_ = true;
        }
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, QStringLiteral("Виникла помилка - ") + dataset::errorText(e));
        return;
    }
    reference::ChangeLengthName(*grid_, useTypeName_);
    if (code_ < 0 || !facings_.locate(QStringLiteral("CODE"), code_)) facings_.first();
}

void TfrmSelectFacing::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    if (openedHere_) facings_.close();
    openedHere_ = false;
}

void TfrmSelectFacing::OkBtnClick()
{
    if (!facings_.isOpen() || facings_.isEmpty()) return;
    result_.code = facings_.field(QStringLiteral("CODE")).asInt();
    result_.nameFull = facings_.field(QStringLiteral("NAME_FULL")).asString();
    result_.nameShort = facings_.field(QStringLiteral("NAME_SHORT")).asString();
    result_.price = facings_.field(QStringLiteral("PRICE")).asDouble();
    accept();
}

} // namespace valuation
