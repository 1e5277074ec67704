/*
 * A three-tab search dialog over the object list's view dataset: by number or by calculation date
 * it moves to a matching row, by address it filters the view, and it closes with Accepted when
 * something is found. Each showing returns to the first tab, clears the text fields and reloads
 * regions and districts from the database; the settlement list follows the chosen district. The
 * search button dispatches on the current tab. A failed number or date search gets a message
 * worded by the list's current filter, a failed address search a fixed one.
 */
#include "app/objectbase/FrmSearchObj.h"

#include "valuation/objectbase/ObjectList.h"
#include "valuation/objectbase/ObjectSearch.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/DatasetError.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {
namespace {

QLineEdit* newEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

QComboBox* newList(const QString& name)
{
    auto* list = new QComboBox;
    list->setObjectName(name);
    // The lists are not editable, so their text is always an entry built by itemText, from which
    // itemCode later reads the code.
    list->setEditable(false);
    list->setMinimumWidth(320);
    return list;
}

// Column 0 of each row is the code and column 1 the name; an empty result leaves the list empty,
// otherwise the first entry is made current.
void fill(QComboBox* list, const std::vector<QVariantList>& rows)
{
    list->clear();
    for (const QVariantList& row : rows)
        list->addItem(objectbase::itemText(row.value(0).toInt(), row.value(1).toString()));
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

} // namespace

TfrmSearchObj::TfrmSearchObj(db::Tdata_znt_form& znt, objectbase::ObjectList& list, QWidget* parent)
    : QDialog(parent), znt_(znt), list_(list)
{
    setObjectName(QStringLiteral("frmSearchObj"));
    setWindowTitle(db::kAppCaption);
    // Removes the context help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildLayout();
}

void TfrmSearchObj::buildLayout()
{
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("PageControl_Search"));
    tabs_->setDocumentMode(true); // flat tab buttons

    auto* byNumber = new QWidget;
    auto* numberForm = new QFormLayout(byNumber);
    objCode_ = newEdit(QStringLiteral("Edit_ObjCode"));
    inventCode_ = newEdit(QStringLiteral("Edit_InventCode"));
    justCode_ = newEdit(QStringLiteral("Edit_JustCode"));
    identifier_ = newEdit(QStringLiteral("Edit_Id"));
    numberForm->addRow(QStringLiteral("Реєєстровий N"), objCode_);
    numberForm->addRow(QStringLiteral("Інвертарний N"), inventCode_);
    numberForm->addRow(QStringLiteral("N РПВН"), justCode_);
    numberForm->addRow(QStringLiteral("Ідентифікатор"), identifier_);
    tabs_->addTab(byNumber, QStringLiteral("Пошук за номером"));

    auto* byDate = new QWidget;
    auto* dateForm = new QFormLayout(byDate);
    date_ = newEdit(QStringLiteral("Edit_Date"));
    date_->setPlaceholderText(QStringLiteral("дд.мм.рррр"));
    dateForm->addRow(QStringLiteral("Дата обчислення"), date_);
    tabs_->addTab(byDate, QStringLiteral("Пошук за датою обчислення"));

    auto* byAddress = new QWidget;
    auto* addressForm = new QFormLayout(byAddress);
    region_ = newList(QStringLiteral("ComboBox_Region"));
    district_ = newList(QStringLiteral("ComboBox_District"));
    city_ = newList(QStringLiteral("ComboBox_City"));
    street_ = newEdit(QStringLiteral("Edit_Street"));
    noStreet_ = new QCheckBox(QStringLiteral("Вулиця не вказана"));
    noStreet_->setObjectName(QStringLiteral("CheckBox_NoStreet"));
    addressForm->addRow(QStringLiteral("Область"), region_);
    addressForm->addRow(QStringLiteral("Район"), district_);
    addressForm->addRow(QStringLiteral("Місто (село)"), city_);
    addressForm->addRow(QStringLiteral("Вулиця"), street_);
    addressForm->addRow(QString(), noStreet_);
    tabs_->addTab(byAddress, QStringLiteral("Пошук за адресою"));

    const widgets::DialogButtons buttons = widgets::makeDialogButtons(
        *this, {.okText = QStringLiteral("Пошук"), .okName = QStringLiteral("SearchBtn"), .okIsDefault = false, .autoDefault = false});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons.row);
    resize(520, 300);

    connect(buttons.ok, &QPushButton::clicked, this, &TfrmSearchObj::search);
    connect(district_, &QComboBox::currentIndexChanged, this, &TfrmSearchObj::fillSettlements);
    // Checking "Вулиця не вказана" disables the street field; its text stays and is still passed
    // to the address search alongside noStreet.
    connect(noStreet_, &QCheckBox::toggled, street_, &QLineEdit::setDisabled);
}

void TfrmSearchObj::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each opening starts from the number tab with empty fields, so no text from a previous search
    // carries over.
    tabs_->setCurrentIndex(0);
    clearFields();
    fillRegionsAndDistricts();
}

void TfrmSearchObj::clearFields()
{
    for (QLineEdit* e : {objCode_, inventCode_, justCode_, identifier_, date_, street_})
        e->clear();
    noStreet_->setChecked(false);
}

void TfrmSearchObj::fillRegionsAndDistricts()
{
    try {
        fill(region_, fb::selectRows(znt_.transaction(), QStringLiteral("select CODE, NAME from REGIONS order by CODE")));
        // The blocker stops the district refill from emitting currentIndexChanged and reloading
        // settlements; fillSettlements runs once afterwards instead.
        const QSignalBlocker quiet(district_);
        fill(district_, fb::selectRows(znt_.transaction(), QStringLiteral("select CODE, NAME from DISTRICTS order by CODE")));
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(dataset::errorText(e)));
    }
    // Runs even after a loading error, using whatever district text is left, possibly empty.
    fillSettlements();
}

void TfrmSearchObj::fillSettlements()
{
    try {
        // D_CODE is the code read back from the district's shown text, so the settlements always
        // match the district on screen.
        fill(city_, fb::selectRows(znt_.transaction(),
                                   QStringLiteral("select CODE, NAME from CITIES where DISTRICT_CODE = :D_CODE order by CODE"),
                                   {{QStringLiteral("D_CODE"), objectbase::itemCode(district_->currentText())}}));
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(dataset::errorText(e)));
    }
}

void TfrmSearchObj::search()
{
    // Index 0 is the number tab and 1 the date tab; any other index, the address tab included,
    // searches by address.
    switch (tabs_->currentIndex()) {
    case 0: searchByNumber(); break;
    case 1: searchByDate(); break;
    default: searchByAddress(); break;
    }
}

void TfrmSearchObj::nothingFound()
{
    const objectbase::ListFilter f = list_.currentFilter();
    // The wording depends on whether the list is currently filtered by date or limited to one
    // executor.
    widgets::messages().stop(db::kAppCaption, objectbase::notFoundText(f.byDate || f.oneExecutor));
}

void TfrmSearchObj::searchByNumber()
{
    // numberSearchKey turns the four fields into a key pair; when it gives none, nothing more
    // happens here.
    const auto key = objectbase::numberSearchKey({objCode_->text(), inventCode_->text(), justCode_->text(), identifier_->text()});
    if (!key)
        return;
    // The pair is passed to locateByNumber on the list's view dataset; a match closes the dialog.
    if (objectbase::locateByNumber(list_.Obj_View_Base_DSet, key->first, key->second))
        accept();
    else
        nothingFound();
}

void TfrmSearchObj::searchByDate()
{
    // An empty date field does nothing; a non-empty one that parseSearchDate cannot read gets the
    // kBadDate message.
    if (date_->text().trimmed().isEmpty())
        return;
    const QDate date = objectbase::parseSearchDate(date_->text());
    if (!date.isValid()) {
        widgets::messages().stop(db::kAppCaption, objectbase::kBadDate);
        return;
    }
    if (objectbase::locateByDate(list_.Obj_View_Base_DSet, date))
        accept();
    else
        nothingFound();
}

void TfrmSearchObj::searchByAddress()
{
    objectbase::AddressSearch s;
    s.regionCode = objectbase::itemCode(region_->currentText());
    s.districtCode = objectbase::itemCode(district_->currentText());
    s.cityCode = objectbase::itemCode(city_->currentText());
    s.noStreet = noStreet_->isChecked();
    s.street = street_->text();
    // An address search filters the view instead of locating one row, and its failure uses the
    // fixed kNothingFound text rather than the filter-dependent one.
    if (objectbase::filterByAddress(list_.Obj_View_Base_DSet, s))
        accept();
    else
        widgets::messages().stop(db::kAppCaption, objectbase::kNothingFound);
}

} // namespace app
