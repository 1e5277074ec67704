/*
 * Builds a dialog for editing the module's executors dataset. A navigator and a table grid are
 * both bound to that one dataset, so moving, inserting or editing in either acts on the same
 * current row. The constructor only builds and wires widgets; the dataset is opened in showEvent,
 * each time the dialog is shown. The Close button accepts the dialog.
 */
#include "addresses/executors/FrmEditUsers.h"

#include "addresses/data/DataModuleAddress.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/widgets/GridDelegates.h"
#include "platform/widgets/Navigator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace addresses {

TfrmEditUsers::TfrmEditUsers(addresses::Tdata_module_address_obj_form& module, QWidget* parent)
    : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmEditUsers"));
    setWindowTitle(QStringLiteral("ЗНТ оцінювача"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Both the navigator source and the grid binder below get this pointer into the module, which
    // the dialog holds by reference, so the module must outlive the dialog.
    dataset::Dataset* executors = &module_.Users_Executors_DSet;
    navigator_ = new widgets::Navigator;
    navigator_->setObjectName(QStringLiteral("NavigatorUsers"));
    navigator_->setVisibleButtons(widgets::kEditButtons); // no refresh
    navigator_->setSource(new dataset::ui::DatasetNavigatorSource(executors, this));

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("GridUsers"));
    // Each entry gives field, title and width. The fourth passes extra arguments, ending with a
    // left, vertically centred alignment for the rights column. The list order fixes the column
    // indices used for the delegates below, so reordering it means moving those indices too.
    auto* binder = new dataset::ui::GridBinder(grid_, executors,
        {{QStringLiteral("CODE"), QStringLiteral("Код"), 60},
         {QStringLiteral("NAME"), QStringLiteral("ПІБ"), 320},
         {QStringLiteral("PASSWORDS"), QStringLiteral("Пароль"), 120},
         {QStringLiteral("RIGHTS_FLAG"), QStringLiteral("Права"), 140, {}, false, Qt::AlignLeft | Qt::AlignVCenter}});
    model_ = binder->model();
    // Column 2 is PASSWORDS in the binder's list, so the masked delegate applies to the password
    // column.
    grid_->setItemDelegateForColumn(2, new widgets::MaskedTextDelegate(grid_));
    // Column 3 is RIGHTS_FLAG; the pick list offers only these two values.
    grid_->setItemDelegateForColumn(
        3, new widgets::PickListDelegate({QStringLiteral("Адміністратор"), QStringLiteral("Користувач")}, grid_));
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto* group = new QGroupBox(QStringLiteral("Користувачі"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(navigator_);
    groupLayout->addWidget(grid_);

    auto* close = new QPushButton(QStringLiteral("Закрити"));
    close->setObjectName(QStringLiteral("CloseBtn"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(row);
    resize(720, 420);
}

void TfrmEditUsers::showEvent(QShowEvent* event)
{
    // Opening comes before the base handler, so the grid has the dataset's rows when it first
    // appears.
    module_.OpenExecutors();
    QDialog::showEvent(event);
}

} // namespace addresses
