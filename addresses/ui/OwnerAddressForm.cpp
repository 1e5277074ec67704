/*
 * Dialog where an address is picked from four directory grids of the address data module (regions,
 * districts, cities and streets) plus a typed house number. choose stores the input and runs the
 * dialog; showEvent opens the directories if needed, moves each grid to the input's codes and
 * makes the directories read-only unless the module allows address editing. The city and street
 * search boxes filter their datasets as the user types, and a click on a street column title
 * switches the street order. Accepting posts pending directory edits, checks the chosen address
 * and stores it; done clears every search and makes the directories writable again.
 */
#include "addresses/ui/OwnerAddressForm.h"

#include "addresses/data/DataModuleAddress.h"
#include "addresses/data/DirectoryConventions.h"
#include "addresses/data/DirectorySearch.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/Navigator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace addresses {
namespace {

// Order names of the street dataset; streetHeaderClicked maps columns 0 and 1 to them, and
// showStreetOrder compares the current order with the name order.
const QString kStreetsByCode = QStringLiteral("Streets_IDX1_Code");
const QString kStreetsByName = QStringLiteral("Streets_IDX1_Name");

QTableView* newGrid(const QString& name)
{
    auto* grid = new QTableView;
    grid->setObjectName(name);
    // Rows are 22 pixels high with no row header, and the last column is stretched so that the
    // NAME column, which has no width, fills the rest.
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

widgets::Navigator* newNavigator(const QString& name)
{
    auto* nav = new widgets::Navigator;
    nav->setObjectName(name);
    nav->setVisibleButtons(widgets::kAllButtons);
    ui::setDirectoryHints(nav);
    return nav;
}

QLineEdit* newSearchBox(const QString& name, const QString& hint)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setClearButtonEnabled(true);
    return box;
}

using ui::column;

} // namespace

TOwner_Address_form::TOwner_Address_form(Tdata_module_address_obj_form& module, QWidget* parent)
    : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("Owner_Address_form"));
    setWindowTitle(kDirectoryCaption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildLayout();
    bindGrids();
    // The module reports removed search filters; searchRemoved clears the matching pair of boxes
    // quietly.
    connect(&module_, &Tdata_module_address_obj_form::searchRemoved, this, &TOwner_Address_form::searchRemoved);
}

TOwner_Address_form::~TOwner_Address_form() = default;

void TOwner_Address_form::buildLayout()
{
    // makeGroup puts the search row above the navigator; the street group is laid out by hand
    // below, with its search row between the navigator and the grid.
    auto makeGroup = [](QGroupBox* box, widgets::Navigator* nav, QTableView* grid, QLayout* search = nullptr) {
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 4, 4, 4);
        if (search) layout->addLayout(search);
        layout->addWidget(nav);
        layout->addWidget(grid);
    };

    // Only the region and district groups are collapsible; the lambdas at the end of this method
    // change their titles when they fold.
    regionBox_ = new widgets::CollapsibleGroupBox(QStringLiteral("Область"));
    regionBox_->setObjectName(QStringLiteral("glGroupBox_Region"));
    auto* regionNav = newNavigator(QStringLiteral("Navigator_Region"));
    auto* regionGrid = newGrid(QStringLiteral("DBGrid_Region"));
    makeGroup(regionBox_, regionNav, regionGrid);
    regions_ = std::make_unique<ui::BoundGrid>(regionGrid, regionNav);

    districtBox_ = new widgets::CollapsibleGroupBox(QStringLiteral("Район"));
    districtBox_->setObjectName(QStringLiteral("glGroupBox_District"));
    auto* districtNav = newNavigator(QStringLiteral("Navigator_District"));
    auto* districtGrid = newGrid(QStringLiteral("DBGrid_District"));
    makeGroup(districtBox_, districtNav, districtGrid);
    districts_ = std::make_unique<ui::BoundGrid>(districtGrid, districtNav);

    auto* cityBox = new QGroupBox(QStringLiteral("Місто"));
    cityBox->setObjectName(QStringLiteral("GroupBox_City"));
    cityCode_ = newSearchBox(QStringLiteral("Edit_City_Code"), QStringLiteral("Код"));
    cityName_ = newSearchBox(QStringLiteral("Edit_City_Name"), QStringLiteral("Назва"));
    cityCode_->setMaximumWidth(90);
    auto* citySearch = new QHBoxLayout;
    citySearch->addWidget(cityCode_);
    citySearch->addWidget(cityName_);
    auto* cityNav = newNavigator(QStringLiteral("Navigator_City"));
    auto* cityGrid = newGrid(QStringLiteral("DBGrid_City"));
    makeGroup(cityBox, cityNav, cityGrid, citySearch);
    cities_ = std::make_unique<ui::BoundGrid>(cityGrid, cityNav);

    auto* streetBox = new QGroupBox(QStringLiteral("Вулиця"));
    streetBox->setObjectName(QStringLiteral("GroupBox_Street"));
    streetCode_ = newSearchBox(QStringLiteral("Edit_Street_Code"), QStringLiteral("Код"));
    streetName_ = newSearchBox(QStringLiteral("Edit_Street_Name"), QStringLiteral("Назва"));
    streetCode_->setMaximumWidth(90);
    auto* streetSearch = new QHBoxLayout;
    streetSearch->addWidget(streetCode_);
    streetSearch->addWidget(streetName_);
    auto* streetNav = newNavigator(QStringLiteral("Navigator_Street"));
    auto* streetGrid = newGrid(QStringLiteral("DBGrid_Street"));
    auto* streetLayout = new QVBoxLayout(streetBox);
    streetLayout->setContentsMargins(4, 4, 4, 4);
    streetLayout->addWidget(streetNav);
    streetLayout->addLayout(streetSearch);
    streetLayout->addWidget(streetGrid);
    streets_ = std::make_unique<ui::BoundGrid>(streetGrid, streetNav);

    // The house number is at most 32 characters; showEvent fills it from the input and
    // acceptAddress passes it to currentAddress.
    number_ = new QLineEdit;
    number_->setObjectName(QStringLiteral("Edit_Number"));
    number_->setMaxLength(32);
    const widgets::DialogButtons bottom = widgets::makeDialogButtons(
        *this, {.okText = QStringLiteral("Прийняти"), .okName = QStringLiteral("OkBtn"), .okIsDefault = false, .autoDefault = false});
    ok_ = bottom.ok;
    cancel_ = bottom.cancel;
    // The label and the number box go in front of the buttons, at positions 0 and 1 of the bottom
    // row.
    bottom.row->insertWidget(0, new QLabel(QStringLiteral("№  ")));
    bottom.row->insertWidget(1, number_);

    auto* left = new QVBoxLayout;
    // Stretch factors 2:3:4 give the city group the most height in the left column.
    left->addWidget(regionBox_, 2);
    left->addWidget(districtBox_, 3);
    left->addWidget(cityBox, 4);
    auto* right = new QVBoxLayout;
    right->addWidget(streetBox, 1);
    right->addLayout(bottom.row);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 1);
    resize(1100, 760);
    setWindowState(Qt::WindowMaximized);

    // OK goes through acceptAddress, which checks the address before the dialog closes.
    connect(ok_, &QPushButton::clicked, this, &TOwner_Address_form::acceptAddress);
    connect(cityCode_, &QLineEdit::textChanged, this, &TOwner_Address_form::cityCodeChanged);
    connect(cityName_, &QLineEdit::textChanged, this, &TOwner_Address_form::cityNameChanged);
    connect(streetCode_, &QLineEdit::textChanged, this, &TOwner_Address_form::streetCodeChanged);
    connect(streetName_, &QLineEdit::textChanged, this, &TOwner_Address_form::streetNameChanged);

    // A folded group names the row chosen in it.
    connect(regionBox_, &widgets::CollapsibleGroupBox::collapsedChanged, this, [this](bool collapsed) {
        // Folding the group while the region list is open and not empty titles the box as Область
        // - followed by the current row's NAME; unfolding, or an empty list, brings back the plain
        // title.
        const dataset::Dataset& ds = module_.Users_Regions_DSet;
        regionBox_->setTitle(collapsed && ds.isOpen() && !ds.isEmpty()
                                 ? QStringLiteral("Область - ") + ds.currentRow().asString(QStringLiteral("NAME"))
                                 : QStringLiteral("Область"));
    });
    connect(districtBox_, &widgets::CollapsibleGroupBox::collapsedChanged, this, [this](bool collapsed) {
        const dataset::Dataset& ds = module_.Users_Districts_DSet;
        districtBox_->setTitle(collapsed && ds.isOpen() && !ds.isEmpty()
                                   ? QStringLiteral("Район - ") + ds.currentRow().asString(QStringLiteral("NAME"))
                                   : QStringLiteral("Район"));
    });
}

void TOwner_Address_form::bindGrids()
{
    regions_->bind(&module_.Users_Regions_DSet, {column("CODE", QStringLiteral("Код"), 60), column("NAME", QStringLiteral("Назва"))});
    districts_->bind(&module_.Users_Districts_DSet,
                     {column("DISTRICT_CODE", QStringLiteral("Код района"), 90), column("NAME", QStringLiteral("Назва"))});
    cities_->bind(&module_.Users_City_DSet, {column("CITY_CODE", QStringLiteral("Код міста"), 90), column("NAME", QStringLiteral("Назва"))});
    streets_->bind(&module_.Users_Streets_DSet, {column("STREET_CODE", QStringLiteral("Код"), 60), column("NAME", QStringLiteral("Назва"))});

    // The lower lists keep the row number when they are re-read.
    for (ui::BoundGrid* g : {districts_.get(), cities_.get(), streets_.get()}) {
        dataset::Dataset* ds = g->dataset();
        g->navigator()->setAction(widgets::NavButton::Refresh, [ds] {
            dataset::ui::runGuarded([ds] { rereadKeepingRowNumber(*ds); }, ui::stopMessageHandler());
        });
    }
    // The code column stays bold until showEvent shows the real order. The click connection is
    // made after setBoldColumn, so it reaches the installed BoldSectionHeader and not the header
    // it replaced.
    ui::setBoldColumn(streets_->view(), 0);
    connect(streets_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TOwner_Address_form::streetHeaderClicked);
}

std::optional<AddressValues> TOwner_Address_form::choose(const AddressValues& input, double objectId)
{
    // acceptAddress sets result_ just before done(Accepted); any other result of the dialog
    // returns nullopt.
    setInput(input, objectId);
    if (widgets::execDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

void TOwner_Address_form::setInput(const AddressValues& input, double objectId)
{
    input_ = input;
    objectId_ = objectId;
}

void TOwner_Address_form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // OpenAddresses runs only when the region or district list is closed; lists that are already
    // open keep their current state.
    if (!module_.Users_Regions_DSet.isOpen() || !module_.Users_Districts_DSet.isOpen())
        module_.OpenAddresses();
    positionOnInput();
    number_->setText(input_.number);
    // editable_ is read again at each showing, so a change of permission takes effect the next
    // time the window opens.
    editable_ = module_.addressEditingAllowed();
    setDirectoriesReadOnly(!editable_);
    showStreetOrder();
    cityCode_->setFocus();
}

void TOwner_Address_form::positionOnInput()
{
    try {
        // The result of the region locate is ignored. If the district is not found, positioning
        // stops and the city and street grids stay where they were. The city is found by the pair
        // of district and city codes and the street by all three codes. An exception skips the
        // remaining locates and shows a stop message.
        module_.Users_Regions_DSet.locate(QStringLiteral("CODE"), input_.regionCode);
        if (!module_.Users_Districts_DSet.locate(QStringLiteral("DISTRICT_CODE"), input_.districtCode))
            return;
        if (!module_.Users_City_DSet.locate({QStringLiteral("DISTRICT_CODE"), QStringLiteral("CITY_CODE")},
                                            {input_.districtCode, input_.cityCode}))
            return;
        module_.Users_Streets_DSet.locate(
            {QStringLiteral("DISTRICT_CODE"), QStringLiteral("CITY_CODE"), QStringLiteral("STREET_CODE")},
            {input_.districtCode, input_.cityCode, input_.streetCode});
    } catch (const std::exception& e) {
        ui::stopMessageHandler()(e);
    }
}

void TOwner_Address_form::setDirectoriesReadOnly(bool readOnly)
{
    // readOnlyChanged_ records whether this window made the directories read-only. Trace: with
    // editing allowed, a call with false and the flag clear returns at once and nothing changes.
    // With editing refused, a call with true makes all four directories read-only, sets the flag
    // and leaves the navigators with only move and refresh buttons. done later calls with false,
    // finds the flag set, makes the directories writable and brings back all the buttons.
    if (!readOnly && !readOnlyChanged_)
        return;
    for (dataset::Dataset* ds : {&module_.Users_Regions_DSet, &module_.Users_Districts_DSet, &module_.Users_City_DSet,
                                 &module_.Users_Streets_DSet})
        ds->setReadOnly(readOnly);
    readOnlyChanged_ = readOnly;
    for (ui::BoundGrid* g : {regions_.get(), districts_.get(), cities_.get(), streets_.get()}) {
        g->navigator()->setVisibleButtons(readOnly ? widgets::kMoveAndRefreshButtons : widgets::kAllButtons);
        g->navigator()->refreshButtons();
    }
}

bool TOwner_Address_form::postDirectories()
{
    // Each dataset that is being edited is posted, in the order regions, streets, cities,
    // districts. The loop stops at the first refusal, whose error has already been shown, and
    // leaves the later datasets unposted.
    for (dataset::Dataset* ds : {&module_.Users_Regions_DSet, &module_.Users_Streets_DSet, &module_.Users_City_DSet,
                                 &module_.Users_Districts_DSet}) {
        const bool posted = dataset::ui::runGuarded([ds] {
            if (ds->isEditing()) ds->post();
        }, ui::stopMessageHandler());
        if (!posted)
            return false;
    }
    return true;
}

void TOwner_Address_form::acceptAddress()
{
    if (!postDirectories())
        return;
    // Pending edits are posted first, so the chosen address is read from posted rows.
    const AddressValues chosen = currentAddress(module_, number_->text());
    AddressCheck check = AddressCheck::Accepted;
    try {
        // The check runs in the module's transaction with the DublicateAddress setting; if it
        // throws, the error is shown and the window stays open with nothing stored.
        check = checkChosenAddress(module_.znt().transaction(), objectId_, chosen, module_.settings().DublicateAddress);
    } catch (const std::exception& e) {
        ui::stopMessageHandler()(e);
        return;
    }
    // An incomplete address and a duplicate address each get their own stop message and leave the
    // window open without setting result_.
    if (check == AddressCheck::Incomplete) {
        widgets::messages().stop(kDirectoryCaption, kAddressIncomplete);
        return;
    }
    if (check == AddressCheck::Duplicate) {
        widgets::messages().stop(kDirectoryCaption, kAddressTaken);
        return;
    }
    result_ = chosen;
    done(QDialog::Accepted);
}

void TOwner_Address_form::done(int result)
{
    if (!postDirectories())
        return; // a refused edit keeps the window open
    // done is also reached on Cancel, because QDialog::reject calls done. Searches and the number
    // are cleared and the directories are made writable again before the dialog closes.
    clearSearchBoxes();
    number_->clear();
    setDirectoriesReadOnly(false);
    QDialog::done(result);
}

void TOwner_Address_form::clearSearchBoxes()
{
    // The boxes are cleared quietly so their handlers do not filter on empty text, which is why
    // the filters are removed explicitly afterwards.
    for (QLineEdit* box : {cityCode_, cityName_, streetCode_, streetName_})
        ui::clearQuietly(box);
    removeSearchFilter(module_.Users_City_DSet);
    removeSearchFilter(module_.Users_Streets_DSet);
}

void TOwner_Address_form::cityCodeChanged(const QString& text)
{
    // A whole number in the code box quietly empties the name box; for example, typing 12 clears a
    // name search. Text that is not a whole number leaves the name box alone. A refused code
    // search clears the code box with a beep.
    if (!text.isEmpty() && wholeNumber(text))
        ui::clearQuietly(cityName_);
    ui::settleSearchBox(cityCode_, filterByCodeFrom(module_.Users_City_DSet, QStringLiteral("CITY_CODE"), text));
}

void TOwner_Address_form::cityNameChanged(const QString& text)
{
    // Any non-empty name clears the code box; emptying the name box leaves the code box untouched.
    if (!text.isEmpty())
        ui::clearQuietly(cityCode_);
    filterByTextPart(module_.Users_City_DSet, QStringLiteral("NAME"), text);
}

void TOwner_Address_form::streetCodeChanged(const QString& text)
{
    if (!text.isEmpty() && wholeNumber(text))
        ui::clearQuietly(streetName_);
    ui::settleSearchBox(streetCode_, filterByCodeFrom(module_.Users_Streets_DSet, QStringLiteral("STREET_CODE"), text));
}

void TOwner_Address_form::streetNameChanged(const QString& text)
{
    if (!text.isEmpty())
        ui::clearQuietly(streetCode_);
    filterByTextPart(module_.Users_Streets_DSet, QStringLiteral("NAME"), text);
}

void TOwner_Address_form::streetHeaderClicked(int column)
{
    dataset::Dataset& ds = module_.Users_Streets_DSet;
    // Column 0 asks for the code order and column 1 for the name order. Any other column, a closed
    // list, or an order already in use returns without change.
    const QString wanted = column == 0 ? kStreetsByCode : column == 1 ? kStreetsByName : QString();
    if (wanted.isEmpty() || !ds.isOpen() || ds.orderName() == wanted)
        return;
    dataset::ui::runGuarded([&] { ds.setOrderName(wanted); }, ui::stopMessageHandler());
    // showStreetOrder reads the order back, so if setOrderName failed the bold title stays on the
    // order still in use.
    showStreetOrder();
}

void TOwner_Address_form::showStreetOrder()
{
    ui::setBoldColumn(streets_->view(), module_.Users_Streets_DSet.orderName() == kStreetsByName ? 1 : 0);
}

void TOwner_Address_form::searchRemoved(dataset::Dataset* directory)
{
    // Only the pair of boxes belonging to the dataset whose filter was removed is cleared; other
    // datasets are ignored.
    if (directory == &module_.Users_City_DSet) {
        ui::clearQuietly(cityCode_);
        ui::clearQuietly(cityName_);
    } else if (directory == &module_.Users_Streets_DSet) {
        ui::clearQuietly(streetCode_);
        ui::clearQuietly(streetName_);
    }
}

} // namespace addresses
