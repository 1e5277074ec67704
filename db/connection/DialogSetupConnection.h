#pragma once
// "Опції підключення до сервера ЗНТ Vavezeruv": edits and tests the four
// connection values. A successful test or OK stores them in the settings.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {

class Tdata_znt_form;

class TDialogSetupConnection : public QDialog {
    Q_OBJECT
public:
    explicit TDialogSetupConnection(Tdata_znt_form& znt, QWidget* parent = nullptr);

    // Chooses a database file; answers an empty text when nothing was chosen.
    using FileChooser = std::function<QString(const QString& startFolder)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillFromSettings();
    void updateServerControls();
    void browse();
    // Attaches with the values of the edits; on success stores them.
    bool tryConnection(bool reportSuccess);
    void onTest();
    void onOk();

    Tdata_znt_form& znt_;
    FileChooser chooseFile_;
    QRadioButton* localServer_;
    QRadioButton* remoteServer_;
    QLineEdit* serverEdit_;
    QLineEdit* pathEdit_;
    QPushButton* browseBtn_;
    QLineEdit* userEdit_;
    QLineEdit* passwordEdit_;
};

// "Підприємство:" — the bureau's name, asked while the version record has none.
class TfrmInputCostumer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputCostumer(Tdata_znt_form& znt, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tdata_znt_form& znt_;
    QLineEdit* nameEdit_;
};

} // namespace db
