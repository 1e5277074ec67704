/*
 * Builds the about dialog: a bold enlarged title, a description, a form with the database and
 * program versions, and an OK button that accepts. The window title and the database version are
 * filled from znt_ in showEvent, not in the constructor, so each showing reads the versions of the
 * database open at that moment.
 */
#include "app/main/AboutBox.h"

#include "db/connection/DataZnt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

TAboutBox::TAboutBox(db::Tdata_znt_form& znt, QWidget* parent)
    : QDialog(parent), znt_(znt)
{
    setObjectName(QStringLiteral("AboutBox"));
    // Removes the context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* title = new QLabel(QStringLiteral("ЗНТ Vavezeruv"));
    QFont f = title->font();
    f.setBold(true);
    // The title is six points larger than the label's default font.
    f.setPointSize(f.pointSize() + 6);
    title->setFont(f);
    databaseVersion_ = new QLabel;
    databaseVersion_->setObjectName(QStringLiteral("DatabaseVersionLabel"));
    auto* programVersion = new QLabel(QStringLiteral("2.0"));
    programVersion->setObjectName(QStringLiteral("ProgramVersionLabel"));
    auto* description = new QLabel(
        QStringLiteral("Програма для оцінки вартості малоповерхових житлових будинків, будівель та споруд."));
    description->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Версія бази даних:"), databaseVersion_);
    form->addRow(QStringLiteral("Версія програмного модуля:"), programVersion);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    setMinimumWidth(420);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    setWindowTitle(QStringLiteral("ЗНТ Vavezeruv (") + znt_.GetVersionText() + QStringLiteral(")"));
    databaseVersion_->setText(znt_.GetDatabaseVersion());
    // The labels are filled before the base show handling runs.
    QDialog::showEvent(event);
}

} // namespace app
