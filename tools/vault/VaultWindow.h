#pragma once
// The archive manager's window: the folders, the last and the new archive,
// the list with the selected archive's date, four buttons and a progress bar.

#include "tools/vault/Vault.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vault {

class VaultWindow : public QDialog {
    Q_OBJECT
public:
    explicit VaultWindow(Vault& vault, QWidget* parent = nullptr);

    // Fills the window from the vault (after Vault::start).
    void refresh();

    QPushButton* packButton() const { return pack_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* deleteButton() const { return delete_; }
    QListWidget* list() const { return list_; }

private:
    void runOperation(const char* comment, const std::function<void()>& operation);
    void selectLast();
    void showSelectedDate();
    void setIdle(bool idle);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Vault& vault_;
    QLabel* comment_;
    QLabel* folder_;
    QLabel* database_;
    QLabel* lastName_;
    QLabel* lastDate_;
    QLabel* newName_;
    QLabel* newDate_;
    QLabel* selectedDate_;
    QListWidget* list_;
    QPushButton* pack_;
    QPushButton* restore_;
    QPushButton* delete_;
    QPushButton* exit_;
    QProgressBar* progress_;
};

} // namespace vault
