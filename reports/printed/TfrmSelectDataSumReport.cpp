/*
 * Collects a district, one settlement or all of its settlements, and an optional date period for
 * the summary by settlements, taking codes and names from a SettlementDirectory. Combo entries
 * read "code | name", and codeBefore parses the code back out of that text whenever a combo's text
 * changes. activate runs on every show and resets the dialog to all settlements, no date limit,
 * the first district and today's dates. done fixes DateFrom and DateTo, and selection() packs the
 * public fields into a SettlementSelection. The fields keep their values after the dialog closes.
 */
#include "reports/printed/TfrmSelectDataSumReport.h"

#include "reports/data/ReportRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace reports {

namespace {
// For example, the entry (12, name) becomes "12 | name"; codeBefore reverses this.
QString itemText(const SettlementDirectory::Entry& e) { return QString::number(e.first) + QStringLiteral(" | ") + e.second; }
} // namespace

TfrmSelectDataSumReport::TfrmSelectDataSumReport(const SettlementDirectory& directory, QWidget* parent)
    : QDialog(parent), directory_(directory)
{
    setObjectName(QStringLiteral("frmSelectDataSumReport"));
    setWindowTitle(QStringLiteral("ЗНТ Vavezeruv"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* district = new QGroupBox(QStringLiteral("Район"), this);
    auto* dl = new QVBoxLayout(district);
    ComboBox2 = new QComboBox(district);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    dl->addWidget(ComboBox2);
    layout->addWidget(district);

    auto* city = new QGroupBox(QStringLiteral("Місто (село)"), this);
    auto* cl = new QVBoxLayout(city);
    CheckBox1 = new QCheckBox(QStringLiteral("Всі населенні пункти району"), city);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = new QComboBox(city);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    cl->addWidget(CheckBox1);
    cl->addWidget(ComboBox1);
    layout->addWidget(city);

    auto* dates = new QGroupBox(QStringLiteral("По даті оцінки"), this);
    auto* tl = new QFormLayout(dates);
    CheckBox2 = new QCheckBox(QStringLiteral("Не враховуючи дату"), dates);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    DateTimePicker1 = new QDateEdit(dates);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(dates);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (auto* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    tl->addRow(CheckBox2);
    tl->addRow(QStringLiteral("Від"), DateTimePicker1);
    tl->addRow(QStringLiteral("До"), DateTimePicker2);
    layout->addWidget(dates);

    auto* buttons = new QDialogButtonBox(this);
    // Both roles end in QDialog::done, which this class overrides to record the dates.
    buttons->addButton(QStringLiteral("Так"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
    buttons->addButton(QStringLiteral("Відміна"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // clicked fires only on user clicks and not on setChecked, so activate calls these handlers
    // itself after it sets the boxes.
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmSelectDataSumReport::allSettlementsClicked);
    connect(CheckBox2, &QCheckBox::clicked, this, &TfrmSelectDataSumReport::dateBoxClicked);
    // The code is parsed from the combo's text, which is why itemText and codeBefore must agree on
    // the separator.
    connect(ComboBox2, &QComboBox::currentTextChanged, this, &TfrmSelectDataSumReport::districtChanged);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmSelectDataSumReport::settlementChanged);
    setMinimumWidth(380);
}

void TfrmSelectDataSumReport::showEvent(QShowEvent* event)
{
    activate();
    QDialog::showEvent(event);
}

void TfrmSelectDataSumReport::activate()
{
    // The blocker stops districtChanged from running during clear and refill. DistrictCode is set
    // straight from the first entry instead.
    const QSignalBlocker blockDistricts(ComboBox2);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    ComboBox2->clear();
    const auto districts = directory_.districts();
    for (const auto& d : districts) ComboBox2->addItem(itemText(d));
    // Shows every district without scrolling, and at least one row when the list is empty.
    ComboBox2->setMaxVisibleItems(std::max(1, static_cast<int>(districts.size())));
    // With no districts, DistrictCode keeps its value from the previous showing.
    if (!districts.isEmpty()) {
        ComboBox2->setCurrentIndex(0);
        DistrictCode = districts.first().first;
    }
    // Because CheckBox1 has just been ticked, this empties and disables the settlement combo.
    // CityCode keeps its earlier value.
    allSettlementsClicked();
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    // With CheckBox2 ticked, both pickers end up disabled.
    dateBoxClicked();
}

void TfrmSelectDataSumReport::allSettlementsClicked()
{
    if (CheckBox1->isChecked()) {
        // The blocker keeps settlementChanged from running on the clear.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->setEnabled(false);
    } else {
        // The list is filled while the combo may still be disabled. fillSettlements sets CityCode
        // itself, so settlementChanged is not needed here.
        fillSettlements();
        ComboBox1->setEnabled(true);
    }
}

void TfrmSelectDataSumReport::fillSettlements()
{
    // Signals are blocked, so CityCode is taken directly from the first settlement rather than
    // through settlementChanged.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    const auto settlements = directory_.settlements(DistrictCode);
    if (settlements.isEmpty()) {
        // -1 marks a district that has no settlements.
        CityCode = -1;
        return;
    }
    for (const auto& s : settlements) ComboBox1->addItem(itemText(s));
    ComboBox1->setCurrentIndex(0);
    CityCode = settlements.first().first;
}

int TfrmSelectDataSumReport::codeBefore(const QString& text)
{
    bool ok = false;
    // Takes the text before the first " | ", so "12 | name" gives 12. Text without the separator
    // is parsed whole.
    const int code = text.section(QStringLiteral(" | "), 0, 0).trimmed().toInt(&ok);
    // Any text without a leading integer throws std::runtime_error out of the signal handler that
    // called this.
    if (!ok) throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
    return code;
}

void TfrmSelectDataSumReport::districtChanged()
{
    // The text is empty while the combo is being cleared, and then there is no code to read.
    if (ComboBox2->currentText().isEmpty()) return;
    DistrictCode = codeBefore(ComboBox2->currentText());
    // Applies the all-settlements choice again, so the settlement list follows the new district.
    allSettlementsClicked();
}

void TfrmSelectDataSumReport::settlementChanged()
{
    // Ignored while the combo is disabled, that is, in all-settlements mode.
    if (ComboBox1->isEnabled() && !ComboBox1->currentText().isEmpty()) CityCode = codeBefore(ComboBox1->currentText());
}

void TfrmSelectDataSumReport::dateBoxClicked()
{
    // The pickers are editable only when a date limit is wanted.
    DateTimePicker1->setEnabled(!CheckBox2->isChecked());
    DateTimePicker2->setEnabled(!CheckBox2->isChecked());
}

void TfrmSelectDataSumReport::done(int result)
{
    // Without the date box the period is that of the pickers, whole days.
    if (CheckBox2->isChecked()) {
        DateFrom = DateTo = QDateTime();
    } else {
        // Each bound is midnight at the start of the chosen day; for example, a "До" of 31.12.2012
        // gives 31.12.2012 00:00.
        DateFrom = DateTimePicker1->date().startOfDay();
        DateTo = DateTimePicker2->date().startOfDay();
    }
    // Runs on accept and on reject alike, so the dates are recorded even when the dialog is
    // cancelled.
    QDialog::done(result);
}

bool TfrmSelectDataSumReport::allSettlements() const { return CheckBox1->isChecked(); }

// A copy of the current public fields. cityCode is passed along even when allSettlements is true.
SettlementSelection TfrmSelectDataSumReport::selection() const
{
    SettlementSelection s;
    s.districtCode = DistrictCode;
    s.allSettlements = allSettlements();
    s.cityCode = CityCode;
    s.dateFrom = DateFrom;
    s.dateTo = DateTo;
    return s;
}

} // namespace reports
