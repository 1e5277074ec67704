#pragma once
// The sign-in dialog: the executor picks his name and types his password.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace addresses { class Tdata_module_address_obj_form; }

namespace addresses {

class TfrmConnectUser : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConnectUser(addresses::Tdata_module_address_obj_form& module, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillExecutors();
    void onYes();

    addresses::Tdata_module_address_obj_form& module_;
    QComboBox* executors_;
    QLineEdit* password_;
};

} // namespace addresses
