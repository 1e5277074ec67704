#pragma once
// "Введіть площу підвалу об'єкту оцінки": the basement area valued apart
// from the house, shown in the shortest general form. "Так" (or Enter)
// reads the entry as a number with either decimal separator: a number closes
// with OK, anything else with Retry (kRetryResult). The window has no
// title-bar buttons.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace valuation {

class TBasement_Correct_Form : public QDialog {
    Q_OBJECT
public:
    explicit TBasement_Correct_Form(QWidget* parent = nullptr);

    void prepare(double area);
    // After OK: the area typed.
    double area() const { return area_; }

    QLineEdit* entry() const { return entry_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void OkBtnClick();

    QLineEdit* entry_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    double area_ = 0;
};

} // namespace valuation
