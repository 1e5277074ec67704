#pragma once
// "Нова робоча база даних": the first administrator of a database about to be
// created, and where it will lie. The dialog only gathers and checks; the
// caller creates the database.

#include "db/connection/NewWorkDatabase.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace db {

class TfrmNewDatabase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewDatabase(QWidget* parent = nullptr);

    // Shows where the new database goes and clears the fields.
    void prepare(const QString& target);
    FirstAdministrator administrator() const;

private:
    void onCreate();

    QLabel* targetLabel_;
    QLineEdit* nameEdit_;
    QLineEdit* passwordEdit_;
    QLineEdit* repeatEdit_;
};

} // namespace db
