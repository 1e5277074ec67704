#pragma once
// The dialog that chooses the district, the settlements and the period of
// the summary act by settlements. Districts and settlements are read from
// the address directories each time the dialog is shown.

#include "reports/data/ReportRoutines.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace fb { class Transaction; }

namespace reports {

class TfrmSelectDataSumReport : public QDialog {
    Q_OBJECT
public:
    using TransactionSource = std::function<fb::Transaction*()>;
    explicit TfrmSelectDataSumReport(TransactionSource transaction, QWidget* parent = nullptr);

    // Fills the lists and resets the choices, as every showing does.
    void prepare();
    // The choice as the report takes it. "Не враховуючи дату" gives no date limit.
    SettlementSelection selection() const;

    int DistrictCode = 0;
    int CityCode = -1; // -1: the district has no settlements

    QComboBox* districts() const { return ComboBox2; }
    QComboBox* settlements() const { return ComboBox1; }
    QCheckBox* allSettlements() const { return CheckBox1; }
    QCheckBox* anyDate() const { return CheckBox2; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void districtChanged();
    void fillSettlements();
    static int codeOf(const QString& item); // the number before " | "

    TransactionSource transaction_;
    QComboBox* ComboBox2 = nullptr; // districts
    QComboBox* ComboBox1 = nullptr; // settlements
    QCheckBox* CheckBox1 = nullptr; // all settlements
    QCheckBox* CheckBox2 = nullptr; // no date limit
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    bool filling_ = false;
};

} // namespace reports
