/*
 * Shows the target path in a framed label beside a browse button, above Так and Ні, which accept
 * and reject the dialog. Browsing replaces targetPath_ and the label text together. Callers read
 * targetPath() after exec to learn the file chosen.
 */
#include "tools/extractor/StartDialog.h"

#include "tools/extractor/Extractor.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace extractor {

StartDialog::StartDialog(const QString& targetPath, QWidget* parent) : QDialog(parent), targetPath_(targetPath)
{
    setWindowTitle(QString::fromUtf8(text::kWindowTitle));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QLabel(QString::fromUtf8(text::kStartHeader), this);
    QFont bold = header->font();
    bold.setBold(true);
    // The header font is enlarged to 1.2 times its default size.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    header->setFont(bold);
    layout->addWidget(header);
    layout->addWidget(new QLabel(QString::fromUtf8(text::kStartComment), this));

    auto* pathRow = new QHBoxLayout;
    pathLabel_ = new QLabel(QDir::toNativeSeparators(targetPath_), this);
    pathLabel_->setFrameShape(QFrame::StyledPanel);
    pathLabel_->setMinimumWidth(360);
    // Stretch factor 1 gives the label all the spare width in the row.
    pathRow->addWidget(pathLabel_, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, &StartDialog::chooseTarget);
    pathRow->addWidget(browse);
    layout->addLayout(pathRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* yes = new QPushButton(QStringLiteral("Так"), this);
    auto* no = new QPushButton(QStringLiteral("Ні"), this);
    // Так is the default button, so Enter accepts.
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
}

void StartDialog::chooseTarget()
{
    // The save dialog asks before overwriting and needs an existing folder.
    QString chosen = QFileDialog::getSaveFileName(this, QString::fromUtf8(text::kFileDialogTitle), targetPath_,
                                                  QString::fromUtf8(text::kFileFilter));
    // An empty result means the save dialog was cancelled, and the earlier path stays.
    if (chosen.isEmpty()) return;
    // A name without a suffix gets .fdb: Export becomes Export.fdb, while Export.bak stays as
    // typed.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".fdb");
    targetPath_ = chosen;
    pathLabel_->setText(QDir::toNativeSeparators(targetPath_));
}

} // namespace extractor
