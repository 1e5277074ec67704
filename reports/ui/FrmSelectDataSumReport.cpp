/*
 * Builds a dialog for choosing a district, then either all of its settlements or one, then either
 * no date limit or a period, and returns the choice as a SettlementSelection. The district and
 * settlement lists are read from DISTRICTS and CITIES through a transaction fetched from the
 * callback at each query; items are written as "code | name" and codeOf reads the code back.
 * prepare runs on each show and resets every control, while a district change goes through
 * districtChanged to fillSettlements, and toggling the all-settlements box also refills the list.
 * The filling_ flag mutes the combo handlers while a list is cleared and refilled, so DistrictCode
 * and CityCode follow only real choices. selection reads the codes and boxes at the moment it is
 * called.
 */
#include "reports/ui/FrmSelectDataSumReport.h"

#include "platform/fb/Statement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

TfrmSelectDataSumReport::TfrmSelectDataSumReport(TransactionSource transaction, QWidget* parent)
    : QDialog(parent), transaction_(std::move(transaction))
{
    setObjectName(QStringLiteral("frmSelectDataSumReport"));
    setWindowTitle(QStringLiteral("ЗНТ Vavezeruv"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* district = new QGroupBox(QStringLiteral("Район"));
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(320);
    (new QVBoxLayout(district))->addWidget(ComboBox2);

    auto* city = new QGroupBox(QStringLiteral("Місто (село)"));
    CheckBox1 = new QCheckBox(QStringLiteral("Всі населенні пункти району"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    auto* cityLayout = new QVBoxLayout(city);
    cityLayout->addWidget(CheckBox1);
    cityLayout->addWidget(ComboBox1);

    auto* dates = new QGroupBox(QStringLiteral("По даті оцінки"));
    CheckBox2 = new QCheckBox(QStringLiteral("Не враховуючи дату"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit;
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // Both pickers show day.month.four-digit year and open a popup calendar.
    for (QDateEdit* e : {DateTimePicker1, DateTimePicker2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Від")));
    dateRow->addWidget(DateTimePicker1);
    dateRow->addWidget(new QLabel(QStringLiteral("До")));
    dateRow->addWidget(DateTimePicker2);
    auto* datesLayout = new QVBoxLayout(dates);
    datesLayout->addWidget(CheckBox2);
    datesLayout->addLayout(dateRow);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Так"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addButton(QStringLiteral("Відміна"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(district);
    layout->addWidget(city);
    layout->addWidget(dates);
    layout->addWidget(buttons);
    // The dialog takes its size from the layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Ticking "all settlements" empties and disables the list, and unticking it loads the
    // district's settlements.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { fillSettlements(); });
    // A ticked date box means no date limit, so both pickers are disabled.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        DateTimePicker1->setEnabled(!on);
        DateTimePicker2->setEnabled(!on);
    });
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this] { districtChanged(); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // CityCode follows a pick only outside filling, while the list is enabled and the text is
        // not empty. The empty text that clear() emits must not reset it.
        if (!filling_ && ComboBox1->isEnabled() && !text.isEmpty())
            CityCode = codeOf(text);
    });
}

// The code is the text before the first " | ", trimmed, so "3 | name" gives 3. Text that is not a
// number gives 0.
int TfrmSelectDataSumReport::codeOf(const QString& item) { return item.section(QStringLiteral(" | "), 0, 0).trimmed().toInt(); }

void TfrmSelectDataSumReport::showEvent(QShowEvent* event)
{
    // prepare runs before the base handler, so the lists are reloaded each time the dialog
    // appears.
    prepare();
    QDialog::showEvent(event);
}

void TfrmSelectDataSumReport::prepare()
{
    // Clearing and refilling ComboBox2 emit currentTextChanged, and filling_ keeps districtChanged
    // from running at each step.
    filling_ = true;
    ComboBox2->clear();
    // With no callback, or a callback that gives null, the district list stays empty.
    if (fb::Transaction* tr = transaction_ ? transaction_() : nullptr)
        for (const QVariantList& row : fb::selectRows(*tr, QStringLiteral("SELECT CODE AS DISTRICT_CODE, NAME FROM DISTRICTS ORDER BY CODE")))
            ComboBox2->addItem(row.value(0).toString() + QStringLiteral(" | ") + row.value(1).toString());
    // The dropdown shows every district without scrolling, and always at least one row.
    ComboBox2->setMaxVisibleItems(std::max(1, ComboBox2->count()));
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    // With no districts, DistrictCode is 0.
    DistrictCode = ComboBox2->count() > 0 ? codeOf(ComboBox2->currentText()) : 0;
    filling_ = false;
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    // Called directly because setChecked on a box that is already ticked emits nothing, so the
    // toggled handler would not refill the list.
    fillSettlements();
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    // Disabled explicitly for the same reason: the toggled handler runs only when the box actually
    // changes.
    DateTimePicker1->setEnabled(false);
    DateTimePicker2->setEnabled(false);
}

void TfrmSelectDataSumReport::districtChanged()
{
    if (filling_)
        return;
    DistrictCode = codeOf(ComboBox2->currentText());
    fillSettlements();
}

void TfrmSelectDataSumReport::fillSettlements()
{
    filling_ = true;
    ComboBox1->clear();
    // With all settlements chosen, the list stays empty and disabled, and CityCode keeps its last
    // value.
    if (CheckBox1->isChecked()) {
        ComboBox1->setEnabled(false);
        filling_ = false;
        return;
    }
    if (fb::Transaction* tr = transaction_ ? transaction_() : nullptr)
        for (const QVariantList& row :
             fb::selectRows(*tr, QStringLiteral("select CODE AS CITY_CODE, NAME from CITIES where DISTRICT_CODE = :D ORDER BY CODE"),
                            {{QStringLiteral("D"), DistrictCode}}))
            ComboBox1->addItem(row.value(0).toString() + QStringLiteral(" | ") + row.value(1).toString());
    // CityCode is the first settlement's code, or -1 when the district has none. It is set here
    // because the combo handler ignores items added while filling_ is set.
    CityCode = ComboBox1->count() > 0 ? codeOf(ComboBox1->itemText(0)) : -1;
    ComboBox1->setEnabled(true);
    filling_ = false;
}

// Dates are filled only when the no-date box is unticked, at midnight of each picked day;
// otherwise both stay invalid. cityCode is copied even when all settlements are chosen.
SettlementSelection TfrmSelectDataSumReport::selection() const
{
    SettlementSelection s;
    s.districtCode = DistrictCode;
    s.allSettlements = CheckBox1->isChecked();
    s.cityCode = CityCode;
    if (!CheckBox2->isChecked()) {
        s.dateFrom = QDateTime(DateTimePicker1->date(), QTime(0, 0));
        s.dateTo = QDateTime(DateTimePicker2->date(), QTime(0, 0));
    }
    return s;
}

} // namespace reports
