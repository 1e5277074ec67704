#pragma once
// "Вкажіть новий ідентифікатор": the identifier of a new object, or the new
// identifier of the edited one, checked before it is accepted.

#include <QDialog>

#include <optional>

class QLineEdit;

namespace db { class Tdata_znt_form; }

namespace app {

class TfrmNewCode : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewCode(db::Tdata_znt_form& znt, QWidget* parent = nullptr);

    // Shows the dialog with the field empty or showing an identifier; the
    // accepted identifier on OK.
    std::optional<double> ask(std::optional<double> shown = std::nullopt);

    void setShown(std::optional<double> shown);
    double result() const { return result_; }

    // The buttons.
    void check();   // "Перевірити"
    void acceptIdentifier(); // "Прийняти"

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The identifier the text gives, or nullopt after the stop message.
    std::optional<double> validated();

    db::Tdata_znt_form& znt_;
    QLineEdit* edit_;
    QString shownText_;
    double result_ = 0;
};

} // namespace app
