#pragma once
// The choice of district, settlements and dates for the summary act by
// settlements. With "Не враховуючи дату" ticked the report has no date limit.

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace reports {

struct SettlementSelection;

// The district and settlement directories the dialog offers, in their order.
class SettlementDirectory {
public:
    virtual ~SettlementDirectory() = default;
    using Entry = QPair<int, QString>; // code, name
    virtual QList<Entry> districts() const = 0;
    virtual QList<Entry> settlements(int districtCode) const = 0;
};

class TfrmSelectDataSumReport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectDataSumReport(const SettlementDirectory& directory, QWidget* parent = nullptr);

    // Results, kept until the dialog is shown again.
    int DistrictCode = 0;
    int CityCode = -1;
    QDateTime DateFrom, DateTo; // invalid with "Не враховуючи дату": no limit
    bool allSettlements() const;
    SettlementSelection selection() const;

    QComboBox* ComboBox2 = nullptr; // districts
    QCheckBox* CheckBox1 = nullptr; // all settlements of the district
    QComboBox* ComboBox1 = nullptr; // settlements
    QCheckBox* CheckBox2 = nullptr; // without a date limit
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;

    // What happens each time the dialog becomes active (also for tests).
    void activate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void allSettlementsClicked();
    void fillSettlements();
    void districtChanged();
    void settlementChanged();
    void dateBoxClicked();
    static int codeBefore(const QString& text); // the number before " | "

    const SettlementDirectory& directory_;
};

} // namespace reports
