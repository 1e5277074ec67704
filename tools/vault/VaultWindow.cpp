/*
 * Builds the archive manager's dialog over a borrowed Vault and keeps it in step with that vault.
 * The dialog holds a header with a status line, labels for the folders and for the last and new
 * archive, the archive list with the selected archive's date, the action buttons and a progress
 * bar. refresh fills every label and the list from the vault, and main calls it once before exec.
 * Pack and restore go through runOperation, which locks the controls, runs the vault call with
 * progress sent to the bar, then reloads the vault and refreshes. Delete calls the vault and
 * refreshes directly.
 */
#include "tools/vault/VaultWindow.h"

#include "tools/vault/ArchiveNaming.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vault {

// The window flags keep the dialog above other windows and ask for a fixed-size frame on Windows.
// setFixedSize at the end pins it at 640 by 480.
VaultWindow::VaultWindow(Vault& vault, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
    , vault_(vault)
{
    setWindowTitle(QString::fromUtf8(text::kWindowTitle));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QFrame(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setFrameShape(QFrame::StyledPanel);
    auto* headerLayout = new QVBoxLayout(header);
    auto* caption = new QLabel(QString::fromUtf8(text::kHeader), header);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    caption->setFont(bold);
    comment_ = new QLabel(QString::fromUtf8(text::kChooseAction), header);
    headerLayout->addWidget(caption);
    headerLayout->addWidget(comment_);
    layout->addWidget(header);

    auto* form = new QFormLayout;
    folder_ = new QLabel(this);
    database_ = new QLabel(this);
    lastName_ = new QLabel(this);
    lastName_->setCursor(Qt::PointingHandCursor);
    lastName_->setToolTip(QStringLiteral("Виділити в переліку"));
    // Clicks on this label reach eventFilter, which selects the last row in the list. The pointing
    // cursor and tooltip only advertise that.
    lastName_->installEventFilter(this);
    lastDate_ = new QLabel(this);
    newName_ = new QLabel(this);
    newDate_ = new QLabel(this);
    // Only the two path labels can be selected with the mouse, so their text can be copied.
    for (QLabel* l : {folder_, database_}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Каталог для архівів:"), folder_);
    form->addRow(QStringLiteral("Робочий файл бази даних:"), database_);
    // Puts two labels side by side in a widget with no margins. The trailing stretch keeps them
    // packed to the left of the form's field column.
    auto row = [this](QLabel* a, QLabel* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        h->addStretch(1);
        return w;
    };
    form->addRow(QStringLiteral("Останній архів:"), row(lastName_, lastDate_));
    form->addRow(QStringLiteral("Новий архів:"), row(newName_, newDate_));
    layout->addLayout(form);

    auto* middle = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Перелік файлів архівів"), this));
    list_ = new QListWidget(this);
    listColumn->addWidget(list_);
    selectedDate_ = new QLabel(this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Дата архіва:"), this));
    dateRow->addWidget(selectedDate_);
    dateRow->addStretch(1);
    listColumn->addLayout(dateRow);
    middle->addLayout(listColumn, 1);

    auto* buttons = new QVBoxLayout;
    pack_ = new QPushButton(QStringLiteral("Зберегти в архів"), this);
    restore_ = new QPushButton(QStringLiteral("Відновити з архіву"), this);
    delete_ = new QPushButton(QStringLiteral("Видалити архів"), this);
    exit_ = new QPushButton(QStringLiteral("Вихід"), this);
    for (QPushButton* b : {pack_, restore_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exit_);
    middle->addLayout(buttons);
    layout->addLayout(middle);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("%p%"));
    layout->addWidget(progress_);

    // This also fires while refresh clears and refills the list, so the date label follows each
    // rebuild.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showSelectedDate(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    connect(pack_, &QPushButton::clicked, this, [this] {
        // The progress callback passed to pack sets the bar to each value it reports. runOperation
        // resets the bar to 0 afterwards.
        runOperation(text::kPacking, [this] { vault_.pack([this](int p) { progress_->setValue(p); }); });
    });
    connect(restore_, &QPushButton::clicked, this, [this] {
        // A click with no current row does nothing. setIdle already disables this button when the
        // list is empty.
        if (!list_->currentItem()) return;
        // The name is copied out first because runOperation ends in refresh, which clears the list
        // and destroys this item.
        const QString chosen = list_->currentItem()->text();
        runOperation(text::kRestoring, [this, chosen] {
            vault_.restore(chosen, [this](int p) { progress_->setValue(p); });
        });
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (!list_->currentItem()) return;
        const QString chosen = list_->currentItem()->text();
        // Deleting skips runOperation, so there is no wait cursor and no vault reload. refresh
        // then reads the list back from the vault.
        vault_.remove(chosen);
        refresh();
    });
    setFixedSize(640, 480);
}

// Order matters here. The list is rebuilt before selectLast picks its final row, and setIdle comes
// last so the restore and delete buttons match the new count.
void VaultWindow::refresh()
{
    folder_->setText(vault_.archiveFolder());
    database_->setText(vault_.workDatabase());
    const QString today = vault_.todaysArchive();
    newName_->setText(today);
    newDate_->setText(archiveDateText(today));
    list_->clear();
    list_->addItems(vault_.archives());
    const QString last = vault_.lastArchive();
    lastName_->setText(last);
    lastDate_->setText(archiveDateText(last));
    selectLast();
    setIdle(true);
}

void VaultWindow::selectLast()
{
    // On an empty list no row is selected, and showSelectedDate then clears the date label.
    if (list_->count() > 0) list_->setCurrentRow(list_->count() - 1);
    showSelectedDate();
}

void VaultWindow::showSelectedDate()
{
    // With no current item the label is set to an empty string instead of a date.
    selectedDate_->setText(list_->currentItem() ? archiveDateText(list_->currentItem()->text()) : QString());
}

// Pack and exit depend only on idle, while restore and delete also need at least one archive. For
// example, idle with an empty list enables pack and exit but disables restore and delete.
void VaultWindow::setIdle(bool idle)
{
    const bool any = list_->count() > 0;
    pack_->setEnabled(idle);
    exit_->setEnabled(idle);
    list_->setEnabled(idle);
    restore_->setEnabled(idle && any);
    delete_->setEnabled(idle && any);
}

// Runs the operation synchronously on the GUI thread. The status text, the disabled controls and
// the override cursor are set before the call and undone after it.
void VaultWindow::runOperation(const char* comment, const std::function<void()>& operation)
{
    comment_->setText(QString::fromUtf8(comment));
    setIdle(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    operation();
    QApplication::restoreOverrideCursor();
    progress_->setValue(0);
    comment_->setText(QString::fromUtf8(text::kChooseAction));
    // The vault is reloaded before refresh so the labels and list show what the operation changed
    // on disk.
    vault_.reload();
    refresh();
}

bool VaultWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The base class result is returned, so the release still reaches the label after the
    // selection changes.
    if (watched == lastName_ && event->type() == QEvent::MouseButtonRelease) selectLast();
    return QDialog::eventFilter(watched, event);
}

} // namespace vault
