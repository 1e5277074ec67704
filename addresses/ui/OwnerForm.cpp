/*
 * Dialog over the owner directory of TData_Owners, which holds one dataset per owner kind: private
 * persons and legal entities. run stores the input kind and code and runs the dialog; showEvent
 * opens both kinds, binds the grid to the input kind and moves to the input owner. The kind list
 * rebinds the grid with that kind's columns, the three search boxes filter the shown dataset, and
 * a click on either of the first two column titles changes the owner order. Accepting links the
 * current owner, and every close posts pending edits and clears the searches of both kinds.
 */
#include "addresses/ui/OwnerForm.h"

#include "addresses/data/DataOwners.h"
#include "addresses/data/DirectoryConventions.h"
#include "addresses/data/DirectorySearch.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/Navigator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace addresses {
namespace {

// Owner order names for the code and name columns; showOrder bolds column 1 only when the name
// order is in use.
const QString kByCode = QStringLiteral("Owner_Index_CODE");
const QString kByName = QStringLiteral("Owner_Index_Name");

using ui::column;

QLineEdit* newSearchBox(const QString& name, const QString& hint, int width)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setClearButtonEnabled(true);
    box->setFixedWidth(width);
    return box;
}

} // namespace

TOwner_form::TOwner_form(TData_Owners& owners, QWidget* parent) : QDialog(parent), owners_(owners)
{
    setObjectName(QStringLiteral("Owner_form"));
    setWindowTitle(kDirectoryCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildLayout();
    connect(&owners_, &TData_Owners::searchRemoved, this, &TOwner_form::searchRemoved);
}

TOwner_form::~TOwner_form() = default;

void TOwner_form::buildLayout()
{
    kindList_ = new QComboBox;
    kindList_->setObjectName(QStringLiteral("ComboBox_OwnerType"));
    // Index 0 is a private person and index 1 a legal entity; showEvent and kindChosen convert
    // between index and kind using this order.
    kindList_->addItems({QStringLiteral("фіз. особа"), QStringLiteral("юр. особа")});
    code_ = newSearchBox(QStringLiteral("Edit_Code"), QStringLiteral("Ідентифікатор"), 110);
    name_ = newSearchBox(QStringLiteral("Edit_Name"), QStringLiteral("Назва"), 260);
    iin_ = newSearchBox(QStringLiteral("Edit_IIN"), QStringLiteral("ІПН"), 130);
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar_Owner"));
    bar->addWidget(new QLabel(QStringLiteral("Тип власника:  ")));
    bar->addWidget(kindList_);
    bar->addSeparator();
    bar->addWidget(code_);
    bar->addWidget(name_);
    bar->addWidget(iin_);

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid_Owner"));
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    navigator_ = new widgets::Navigator;
    navigator_->setObjectName(QStringLiteral("Navigator_Owner"));
    navigator_->setVisibleButtons(widgets::kAllButtons);
    ui::setDirectoryHints(navigator_);
    bound_ = std::make_unique<ui::BoundGrid>(grid_, navigator_);
    // The tax number has 10 digits, the register code of an entity up to 12.
    iinDigits_ = new ui::PatternDelegate(QStringLiteral("\\d{0,10}"), this);
    // Both delegates belong to the dialog and take turns on column 2, which holds OWNER_IIN for
    // persons and EDRPO_ZKPO for entities.
    registerDigits_ = new ui::PatternDelegate(QStringLiteral("\\d{0,12}"), this);
    // The bold header is installed first, so the stretch setting on the next line and the
    // sectionClicked connection below go to it and not to the header it replaced.
    ui::setBoldColumn(grid_, 0);
    grid_->horizontalHeader()->setStretchLastSection(true);

    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this, {.okText = QStringLiteral("Прийняти"),
                                                                              .okName = QStringLiteral("OkBtn"),
                                                                              .cancelText = QStringLiteral("Відмінити"),
                                                                              .okIsDefault = false,
                                                                              .autoDefault = false});
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    // The navigator sits at the left of the button row.
    buttons.row->insertWidget(0, navigator_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons.row);
    resize(820, 520);

    // activated fires only on a user's choice, so the setCurrentIndex calls in showEvent and
    // kindChosen do not call kindChosen again.
    connect(kindList_, &QComboBox::activated, this, &TOwner_form::kindChosen);
    connect(code_, &QLineEdit::textChanged, this, &TOwner_form::codeChanged);
    connect(name_, &QLineEdit::textChanged, this, &TOwner_form::nameChanged);
    connect(iin_, &QLineEdit::textChanged, this, &TOwner_form::iinChanged);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOwner_form::headerClicked);
    connect(ok_, &QPushButton::clicked, this, &TOwner_form::acceptOwner);
}

bool TOwner_form::run(int kind, int code)
{
    setInput(kind, code);
    // True only when the dialog ends with Accepted, which acceptOwner gives after the owner is
    // linked.
    return widgets::execDialog(*this) == QDialog::Accepted;
}

void TOwner_form::setInput(int kind, int code)
{
    // Any kind other than kLegalEntity is taken as a private person. A code of -1 means there is
    // no owner to find.
    inputKind_ = kind == kLegalEntity ? kLegalEntity : kPrivatePerson;
    inputCode_ = code;
}

dataset::Dataset* TOwner_form::shownOwners() const
{
    return &owners_.owners(kind_);
}

void TOwner_form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    kindList_->setCurrentIndex(inputKind_ == kLegalEntity ? 1 : 0);
    // If either kind fails to open, the grid is not rebound and no owner is located.
    if (!owners_.OpenOwners(kPrivatePerson) || !owners_.OpenOwners(kLegalEntity))
        return;
    bindKind(inputKind_);
    dataset::Dataset& shown = owners_.owners(kind_);
    dataset::ui::runGuarded([&] {
        // With no input code, or when the code is not found, the grid goes to the first row;
        // errors show a stop message.
        if (inputCode_ == -1 || !shown.locate(QStringLiteral("OWNER_CODE"), inputCode_))
            shown.first();
    }, ui::stopMessageHandler());
    grid_->setFocus();
}

void TOwner_form::bindKind(int kind)
{
    kind_ = kind == kLegalEntity ? kLegalEntity : kPrivatePerson;
    // Private persons have a tax number and a birth date; entities a register code.
    QList<dataset::DatasetModel::Column> columns{column("OWNER_CODE", QStringLiteral("Ідентифікатор"), 125)};
    // Column 0 is always OWNER_CODE and column 1 OWNER_NAME, which headerClicked and showOrder
    // rely on; column 2 differs by kind and gets the matching digits delegate.
    if (kind_ == kPrivatePerson) {
        columns << column("OWNER_NAME", QStringLiteral("ПІБ власника"), 320) << column("OWNER_IIN", QStringLiteral("ІПН"), 120)
                << column("OWNER_YEAR", QStringLiteral("Дата народження"), 130);
    } else {
        columns << column("OWNER_NAME", QStringLiteral("Назва"), 360) << column("EDRPO_ZKPO", QStringLiteral("ЄДРПОУ"), 130);
    }
    bound_->bind(&owners_.owners(kind_), columns);
    grid_->setItemDelegateForColumn(2, kind_ == kPrivatePerson ? iinDigits_ : registerDigits_);
    // The tax number box is shown only for private persons.
    iin_->setVisible(kind_ == kPrivatePerson);
    showOrder();
}

void TOwner_form::kindChosen(int index)
{
    const int kind = index == 1 ? kLegalEntity : kPrivatePerson;
    // Pending edits must post before switching kinds; if they are refused, the list goes back to
    // the shown kind and the grid stays bound to it.
    if (!owners_.postOwners()) {
        kindList_->setCurrentIndex(kind_ == kLegalEntity ? 1 : 0);
        return;
    }
    bindKind(kind);
}

void TOwner_form::codeChanged(const QString& text)
{
    // Each search first posts pending owner edits and ignores whether that worked. A whole number
    // in the code box quietly clears the name and tax boxes; a refused code search clears the code
    // box with a beep.
    owners_.postOwners();
    if (!text.isEmpty() && wholeNumber(text)) {
        ui::clearQuietly(name_);
        ui::clearQuietly(iin_);
    }
    ui::settleSearchBox(code_, filterByCodeFrom(owners_.owners(kind_), QStringLiteral("OWNER_CODE"), text));
}

void TOwner_form::nameChanged(const QString& text)
{
    owners_.postOwners();
    // Any non-empty name clears the code and tax boxes; an emptied name box leaves them alone.
    if (!text.isEmpty()) {
        ui::clearQuietly(code_);
        ui::clearQuietly(iin_);
    }
    filterByTextPart(owners_.owners(kind_), QStringLiteral("OWNER_NAME"), text);
}

void TOwner_form::iinChanged(const QString& text)
{
    owners_.postOwners();
    if (!text.isEmpty()) {
        ui::clearQuietly(code_);
        ui::clearQuietly(name_);
    }
    filterByTextPart(owners_.owners(kind_), QStringLiteral("OWNER_IIN"), text);
}

void TOwner_form::headerClicked(int column)
{
    // Columns other than 0 and 1 change no order, but the bold title is still redrawn from the
    // order in use.
    if (column == 0)
        owners_.setOwnerOrder(kByCode);
    else if (column == 1)
        owners_.setOwnerOrder(kByName);
    showOrder();
}

void TOwner_form::showOrder()
{
    ui::setBoldColumn(grid_, owners_.owners(kind_).orderName() == kByName ? 1 : 0);
}

void TOwner_form::acceptOwner()
{
    // linkCurrentOwner decides using the shown kind and the input code; false keeps the window
    // open.
    if (owners_.linkCurrentOwner(kind_, inputCode_))
        done(QDialog::Accepted);
}

void TOwner_form::done(int result)
{
    // A refused post keeps the window open, on Cancel too. Otherwise the boxes are cleared quietly
    // and filters are removed from the datasets of both kinds, not only the shown one.
    if (!owners_.postOwners())
        return;
    for (QLineEdit* box : {code_, name_, iin_})
        ui::clearQuietly(box);
    for (int kind : {kPrivatePerson, kLegalEntity})
        removeSearchFilter(owners_.owners(kind));
    QDialog::done(result);
}

void TOwner_form::searchRemoved(dataset::Dataset*)
{
    // The dataset argument is ignored: any removed filter clears all three boxes.
    for (QLineEdit* box : {code_, name_, iin_})
        ui::clearQuietly(box);
}

} // namespace addresses
