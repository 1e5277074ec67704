/*
 * Builds a tabbed dialog whose radio groups and text fields mirror a DefaultSettings value held in
 * memory in values_, which is read from and written to the settings file. load() replaces values_
 * from the file, fills the widgets and pushes the filter, last-object and name-length values out
 * through the SettingsLinks callbacks. showEvent refreshes the widgets and the customer name each
 * time the dialog opens. accept() saves the customer name, parses the index and writes memory back
 * to the file through SaveParamsView, while reject() puts the widgets back from memory. Until
 * load() runs, links_ holds empty callbacks and every link call is skipped.
 */
#include "app/settings/FrmTools.h"

#include "db/connection/DataZnt.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {
namespace {

// A group box of radio buttons whose ids are the stored values.
QGroupBox* radioGroup(const QString& title, QButtonGroup*& group, const QList<std::pair<int, QString>>& choices,
                      const QString& objectName, QObject* owner)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(objectName);
    auto* layout = new QVBoxLayout(box);
    // The group is a QObject, not a widget, so it is parented to owner rather than to the box; the
    // reference parameter hands it back so the caller can look buttons up by id.
    group = new QButtonGroup(owner);
    for (const auto& [id, caption] : choices) {
        auto* button = new QRadioButton(caption);
        // The object name is the prefix followed by the id, e.g. RadioInExcel1 and RadioInExcel2,
        // so each button can be found by name.
        button->setObjectName(objectName + QString::number(id));
        // The id is the stored setting value itself, so checkedId() later returns the value to
        // store without any mapping.
        group->addButton(button, id);
        layout->addWidget(button);
    }
    return box;
}

void check(QButtonGroup* group, int id)
{
    // A stored value with no matching button changes nothing: whichever button was checked before
    // stays checked.
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

} // namespace

// Tab order is fixed by the order of addTab below; showEvent relies on it when it opens index 1,
// the report form tab.
Tfrm_tools::Tfrm_tools(db::Tdata_znt_form& znt, sys::DefaultSettingsFile file, QWidget* parent)
    : QDialog(parent), znt_(znt), file_(std::move(file))
{
    setObjectName(QStringLiteral("frm_tools"));
    setWindowTitle(QStringLiteral("ЗНТ Vavezeruv"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("PageControl"));

    auto* customerTab = new QWidget;
    customer_ = new QLineEdit;
    customer_->setObjectName(QStringLiteral("EditCustomer"));
    customer_->setMaxLength(128);
    auto* customerForm = new QFormLayout(customerTab);
    customerForm->addRow(QStringLiteral("Підприємство:"), customer_);
    tabs_->addTab(customerTab, QStringLiteral("Назва підприємства"));

    auto* reportsTab = new QWidget;
    auto* reports = new QVBoxLayout(reportsTab);
    reports->addWidget(new QLabel(QStringLiteral("__Форма зведеного акту ____________________________")));
    reports->addWidget(radioGroup(QStringLiteral("Форма звітів"), reportForm_,
                                  {{1, QStringLiteral("Microsoft Excel")}, {2, QStringLiteral("Автономні")}},
                                  QStringLiteral("RadioInExcel"), this));
    reports->addWidget(radioGroup(QStringLiteral("Будинок чи його частина"), sumHouse_,
                                  {{1, QStringLiteral("Сумація по літері")}, {2, QStringLiteral("Без сумації")}},
                                  QStringLiteral("RadioNeedSum"), this));
    reports->addWidget(radioGroup(QStringLiteral("Господарські споруди"), sumBuild_,
                                  {{1, QStringLiteral("Сумація")}, {2, QStringLiteral("Без сумації")}},
                                  QStringLiteral("RadioNeedSumBuild"), this));
    reports->addStretch();
    tabs_->addTab(reportsTab, QStringLiteral("Форма звітів"));

    auto* indexTab = new QWidget;
    auto* indexBox = new QGroupBox(QStringLiteral("Поточний індекс зміни будівельно монтажних робіт"));
    index_ = new QLineEdit;
    index_->setObjectName(QStringLiteral("EditIndexBMR"));
    (new QVBoxLayout(indexBox))->addWidget(index_);
    auto* indexLayout = new QVBoxLayout(indexTab);
    indexLayout->addWidget(indexBox);
    indexLayout->addStretch();
    tabs_->addTab(indexTab, QStringLiteral("індБМР"));

    addressTab_ = new QWidget;
    auto* address = new QVBoxLayout(addressTab_);
    address->addWidget(radioGroup(QStringLiteral("Редагування адрес"), editAddress_,
                                  {{1, QStringLiteral("Адміністратори")}, {2, QStringLiteral("Усі користувачі")}},
                                  QStringLiteral("RadioEditAddress"), this));
    // Unlike the other groups, which use 1 and 2, "Ні" here has id 0, so DublicateAddress is
    // stored as 1 or 0.
    address->addWidget(radioGroup(QStringLiteral("Дублювання адрес"), duplicates_,
                                  {{1, QStringLiteral("Так")}, {0, QStringLiteral("Ні")}},
                                  QStringLiteral("RadioDublicate"), this));
    address->addStretch();
    tabs_->addTab(addressTab_, QStringLiteral("Робота з адресами"));

    auto* viewTab = new QWidget;
    auto* view = new QVBoxLayout(viewTab);
    view->addWidget(radioGroup(QStringLiteral("Використання назв"), names_,
                               {{1, QStringLiteral("Повні назви")}, {2, QStringLiteral("Скорочені назви")}},
                               QStringLiteral("RadioNames"), this));
    names_->button(2)->setEnabled(false); // short names come only from the file
    view->addStretch();
    tabs_->addTab(viewTab, QStringLiteral("Інтерфейс"));

    const widgets::DialogButtons buttons =
        widgets::makeDialogButtons(*this, {.okText = QStringLiteral("Прийняти"), .okName = QStringLiteral("OkBtn")});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons.row);
    setMinimumSize(660, 380);
    // OK runs the overriding accept(), which can refuse and keep the dialog open.
    connect(buttons.ok, &QPushButton::clicked, this, &Tfrm_tools::accept);
    // The name choice reaches memory at once on each click instead of through
    // readRadiosIntoMemory; accept() compares it with nameSettingAtOpening_ to decide whether the
    // grids are told, and reject() puts the old value back.
    connect(names_, &QButtonGroup::idClicked, this, [this](int id) { values_.USE_TYPE_NAME = id; });
}

void Tfrm_tools::load(SettingsLinks links)
{
    links_ = std::move(links);
    // Every in-memory value is replaced by the file's, discarding anything changed since the
    // previous load.
    values_ = file_.load();
    setRadiosFromMemory();
    // Each link is optional; an unset std::function is skipped rather than called.
    if (links_.applyFilter)
        links_.applyFilter(values_.ViewByDate, values_.ViewExecutor, values_.ViewDate1, values_.ViewDate2);
    if (links_.setLastObject)
        links_.setLastObject(values_.LastActiveViewObject);
    // Pushes the loaded name length to the grids on every load, even when it matches what they
    // already show.
    ChangeLengthName();
}

void Tfrm_tools::ChangeLengthName()
{
    if (links_.changeLengthName)
        links_.changeLengthName(values_.USE_TYPE_NAME);
}

void Tfrm_tools::setRadiosFromMemory()
{
    check(reportForm_, values_.InExcel);
    check(sumHouse_, values_.NeedSum);
    check(sumBuild_, values_.NeedSum_Build);
    check(editAddress_, values_.EditAddress);
    check(duplicates_, values_.DublicateAddress);
    check(names_, values_.USE_TYPE_NAME);
    // The index is shown through the settings file's number formatting; accept() parses it back
    // with the same file's locale.
    index_->setText(file_.formatNumber(values_.IndexBMR));
}

void Tfrm_tools::readRadiosIntoMemory()
{
    // checkedId() is -1 when no button in the group is checked, e.g. when the stored value matched
    // no id; the old value is kept then. names_ is not read here because its click handler keeps
    // USE_TYPE_NAME current.
    auto idOr = [](QButtonGroup* g, int fallback) { return g->checkedId() == -1 ? fallback : g->checkedId(); };
    values_.InExcel = idOr(reportForm_, values_.InExcel);
    values_.NeedSum = idOr(sumHouse_, values_.NeedSum);
    values_.NeedSum_Build = idOr(sumBuild_, values_.NeedSum_Build);
    values_.EditAddress = idOr(editAddress_, values_.EditAddress);
    values_.DublicateAddress = idOr(duplicates_, values_.DublicateAddress);
}

void Tfrm_tools::showSettings()
{
    widgets::execDialog(*this);
}

void Tfrm_tools::showEvent(QShowEvent* event)
{
    // Taken on every opening, so the accept() comparison and the reject() restore both refer to
    // this showing of the dialog.
    nameSettingAtOpening_ = values_.USE_TYPE_NAME;
    // The address tab is visible only when CurrentRights is non-zero, and it is checked again on
    // each opening.
    tabs_->setTabVisible(tabs_->indexOf(addressTab_), znt_.CurrentRights != 0);
    setRadiosFromMemory();
    // Index 1 is the second tab added, the report form.
    tabs_->setCurrentIndex(1);
    // When the customer name is absent, the field is emptied rather than left with an earlier
    // text.
    customer_->setText(znt_.customerName().value_or(QString()));
    QDialog::showEvent(event);
}

void Tfrm_tools::accept()
{
    // When connected, a failed save of the name keeps the dialog open. When not connected, the
    // name is not saved and the rest goes ahead.
    if (znt_.isConnected() && !znt_.saveCustomerName(customer_->text()))
        return;
    // Typed by hand: only the computer's own decimal separator is accepted.
    QLocale locale = file_.locale();
    // With group separators refused, in a locale whose group separator is ',' the text "1,234"
    // fails while "1234" parses to 1234.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double index = locale.toDouble(index_->text().trimmed(), &ok);
    // Empty or non-numeric text fails here and the dialog stays open. The customer name has
    // already been saved by this point, but values_ is still unchanged.
    if (!ok) {
        widgets::messages().stop(QStringLiteral("ЗНТ Vavezeruv"), kBadIndex);
        return;
    }
    values_.IndexBMR = index;
    // The grids are told only when the name choice differs from its value at opening.
    if (values_.USE_TYPE_NAME != nameSettingAtOpening_)
        ChangeLengthName();
    // The file is written before the dialog closes, so a save error is shown while the dialog is
    // still up.
    SaveParamsView();
    QDialog::accept();
}

void Tfrm_tools::reject()
{
    // Choices cancelled here never reach the file: the buttons show memory again.
    values_.USE_TYPE_NAME = nameSettingAtOpening_;
    setRadiosFromMemory();
    QDialog::reject();
}

void Tfrm_tools::SaveParamsView()
{
    // Filter state and the last object are first collected from the rest of the program, so the
    // file reflects the current window as well as this dialog.
    if (links_.readFilter)
        links_.readFilter(values_.ViewByDate, values_.ViewExecutor, values_.ViewDate1, values_.ViewDate2);
    if (links_.lastObject)
        values_.LastActiveViewObject = links_.lastObject();
    // The radio choices come in last; values_ is then saved as a whole.
    readRadiosIntoMemory();
    QString error;
    // A failed save is only reported, and values_ keeps the new values in memory for the rest of
    // the run.
    if (!file_.save(values_, &error))
        widgets::messages().stop(QStringLiteral("ЗНТ оцінювача"), QStringLiteral("Виникла помилка ") + error);
}

} // namespace app
