/*
 * Lists the working report templates and lets the user open one in the designer, restore it from
 * its master copy, or restore all of them. The list is rebuilt on every show and cleared on hide,
 * so row i is always template i, and every action reads the current row as a template index.
 * Editing goes through an injected Designer callback when one is set; otherwise the designer opens
 * on the bare template with an empty data registry. Restoring deletes the working file and copies
 * the master in its place; restoring all stops at the first failure.
 */
#include "reports/printed/TfrmDesign_Report.h"

#include "platform/report/ReportData.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/sys/FileOps.h"
#include "platform/widgets/MessageService.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {
// Used as the title of every message box that the restore actions show.
const QString caption = QStringLiteral("ЗНТ оцінювача");
}

TfrmDesign_Report::TfrmDesign_Report(ReportTemplateFiles files, QWidget* parent)
    : QDialog(parent), files_(std::move(files))
{
    setObjectName(QStringLiteral("frmDesign_Report"));
    setWindowTitle(QStringLiteral("ЗНТ оцінювача "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QHBoxLayout(this);
    ListBox_report = new QListWidget(this);
    ListBox_report->setObjectName(QStringLiteral("ListBox_report"));
    ListBox_report->setMinimumSize(420, 230);
    // A stretch factor of 1 gives the list all spare width, so the button column stays at its own
    // hint width.
    layout->addWidget(ListBox_report, 1);

    auto* buttons = new QVBoxLayout;
    // Each call adds its button to the column at once, so the order of the calls below is the
    // order of the buttons from top to bottom.
    auto button = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* edit = button("btnEdit", QStringLiteral("Редагувати звіт"), {});
    QPushButton* restore = button("btnRestore", QStringLiteral("Відновити звіт"), QStringLiteral("Відновити звіт за замовченням"));
    QPushButton* restoreAll = button("btnRestoreAll", QStringLiteral("Відновити всі звіти"),
                                     QStringLiteral("Відновити всі звіти за замовченням"));
    // The stretch pushes the close button down to the bottom of the column.
    buttons->addStretch(1);
    QPushButton* close = button("btnClose", QStringLiteral("&Завершити"), {});
    layout->addLayout(buttons);
    // Called after every widget is added, so the fixed size covers the list's 420×230 minimum and
    // the whole button column.
    setFixedSize(sizeHint());

    connect(edit, &QPushButton::clicked, this, &TfrmDesign_Report::editSelected);
    // A double-click has already made the clicked item current, so editSelected acts on that row.
    connect(ListBox_report, &QListWidget::itemDoubleClicked, this, &TfrmDesign_Report::editSelected);
    connect(restore, &QPushButton::clicked, this, &TfrmDesign_Report::restoreSelected);
    connect(restoreAll, &QPushButton::clicked, this, &TfrmDesign_Report::restoreAll);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmDesign_Report::showEvent(QShowEvent* event)
{
    // Filled afresh on each show. Selecting row 0 means the buttons act on the first template
    // unless the user picks another.
    ListBox_report->clear();
    for (int i = 0; i < kTemplateCount; ++i) ListBox_report->addItem(templateListName(i));
    ListBox_report->setCurrentRow(0);
    QDialog::showEvent(event);
}

void TfrmDesign_Report::hideEvent(QHideEvent* event)
{
    // After hiding, currentRow is -1 until the next show fills the list again.
    ListBox_report->clear();
    QDialog::hideEvent(event);
}

void TfrmDesign_Report::editSelected()
{
    const int index = ListBox_report->currentRow();
    if (index < 0) return;
    // A callback set with setDesigner takes over opening the designer entirely.
    if (designer_) {
        designer_(index);
        return;
    }
    // With an empty registry the designer shows the template with no query data behind it.
    const report::DataRegistry noData;
    report::designTemplate(files_.WorkTemplatePath(index), noData, this);
}

bool TfrmDesign_Report::CopyOriginalTemplate(int index)
{
    // An out-of-range index fails before any file is touched.
    if (index < 0 || index >= kTemplateCount) return false;
    const QString source = files_.MasterTemplatePath(index);
    const QString target = files_.WorkTemplatePath(index);
    // The copy runs with Overwrite::No, so an existing working file has to be deleted first. If
    // that deletion fails, the old working file stays and false is returned.
    if (QFileInfo::exists(target) && !sys::removeFile(target)) return false;
    return sys::copyFile(source, target, sys::Overwrite::No);
}

bool TfrmDesign_Report::CopyAllTemplate()
{
    // Stops at the first failure: templates before it are already restored, and those after it are
    // left as they were.
    for (int i = 0; i < kTemplateCount; ++i)
        if (!CopyOriginalTemplate(i)) return false;
    return true;
}

void TfrmDesign_Report::restoreSelected()
{
    const int index = ListBox_report->currentRow();
    if (index < 0) return;
    // The failure message names the WorkFile entry of ReportTemplates at the same index.
    if (CopyOriginalTemplate(index))
        widgets::messages().information(caption, QStringLiteral("Шаблон успішно відновлений"));
    else
        widgets::messages().stop(caption, QStringLiteral("Виникла помилка при відновлені шаблону\r\n")
                                              + ReportTemplates[static_cast<std::size_t>(index)].WorkFile);
}

void TfrmDesign_Report::restoreAll()
{
    if (CopyAllTemplate()) widgets::messages().information(caption, QStringLiteral("Всі шаблони успішно відновлені"));
    else widgets::messages().stop(caption, QStringLiteral("Виникла помилка при відновлені шаблонів"));
}

} // namespace reports
