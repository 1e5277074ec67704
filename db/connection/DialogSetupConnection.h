#pragma once
// "Опції підключення до сервера ЗНТ Vavezeruv": edits and tests the four
// connection values. A successful test or OK stores them in the settings.

#include "db/connection/NewWorkDatabase.h"

#include <QDialog>
#include <functional>
#include <optional>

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

    // "Створити нову БД...": where a new database goes, and who will be its
    // first administrator (nothing when the user gives up). Tests replace both.
    using PlaceSource = std::function<NewDatabasePlace()>;
    void setNewDatabasePlace(PlaceSource source) { newDatabasePlace_ = std::move(source); }
    using AdministratorDialog = std::function<std::optional<FirstAdministrator>(const QString& target)>;
    void setAdministratorDialog(AdministratorDialog dialog) { askAdministrator_ = std::move(dialog); }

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
    // Creates the work database in the user's data folder (or takes the one
    // made there before) and connects to it as OK does.
    void onNewDatabase();

    Tdata_znt_form& znt_;
    FileChooser chooseFile_;
    PlaceSource newDatabasePlace_;
    AdministratorDialog askAdministrator_;
    QPushButton* okBtn_;
    QPushButton* newDatabaseBtn_;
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
