#pragma once
// The quantity of an element that the analog lacks: "Ви додаєте новий
// конструктивний елемент." and "Введіть кількість <unit> :". "Так" (or
// Enter) reads the entry as a number with either decimal separator: a number
// closes with OK, anything else with Retry (kRetryResult), after which the
// caller shows the dialog again with an empty entry. The quantity is not
// checked further.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace valuation {

class TSel_account_form : public QDialog {
    Q_OBJECT
public:
    explicit TSel_account_form(QWidget* parent = nullptr);

    // The element's unit (its MEASUREMENT_NAME_FULL); empties the entry.
    void prepare(const QString& unitName);
    // After OK: the quantity typed.
    double quantity() const { return quantity_; }

    QLineEdit* entry() const { return entry_; }
    QLabel* prompt() const { return prompt_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void OkBtnClick();

    QLabel* prompt_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    double quantity_ = 0;
};

} // namespace valuation
