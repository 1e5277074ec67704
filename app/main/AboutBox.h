#pragma once
// "Про програму": versions of the program and of the open database.

#include <QDialog>

class QLabel;

namespace db { class Tdata_znt_form; }

namespace app {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(db::Tdata_znt_form& znt, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Tdata_znt_form& znt_;
    QLabel* databaseVersion_;
};

} // namespace app
