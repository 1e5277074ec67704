// The template editor's list and its restore buttons, driven as a person would.

#include "platform/widgets/ScriptedMessageService.h"
#include "reports/data/ReportRoutines.h"
#include "reports/printed/TfrmDesign_Report.h"
#include "reports/printed/tests/TemplateFolder.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace reports {
namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so a failed open is recorded as a
// failure but the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The list name is checked for the first (0), a middle (3) and the last (8) index, and the master
// path of index 3 is expected with backslashes and the two-digit number 03.
TEST(ReportTemplates, ListNamesDropTheFolderAndTheExtension)
{
    EXPECT_EQ(templateListName(0), QStringLiteral("Зведений акт"));
    EXPECT_EQ(templateListName(3), QStringLiteral("Потенційні аналоги"));
    EXPECT_EQ(templateListName(8), QStringLiteral("Технічний паспорт"));
    EXPECT_EQ(ReportTemplates[3].MasterFile, QStringLiteral("bin\\int_rep\\int_rep_03.bin"));
}

// Members are built in declaration order. The folder and its copies exist before the editor takes
// their paths, and the scripted message service is in place before any test runs, so the tests can
// read each message back with last().
class TemplateEditorTest : public ::testing::Test {
protected:
    testing::TemplateFolder folder;
    TfrmDesign_Report editor{folder.files};
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
};

// Three show and hide rounds check that each show fills the list afresh, with nine rows and row 0
// current, and that each hide empties it.
TEST_F(TemplateEditorTest, ListsTheNineTemplatesEveryTimeItIsShown)
{
    std::vector<int> designed;
    editor.setDesigner([&](int index) { designed.push_back(index); });
    for (int round = 0; round < 3; ++round) {
        editor.show();
        ASSERT_EQ(editor.ListBox_report->count(), kTemplateCount);
        EXPECT_EQ(editor.ListBox_report->item(0)->text(), QStringLiteral("Зведений акт"));
        EXPECT_EQ(editor.ListBox_report->item(8)->text(), QStringLiteral("Технічний паспорт"));
        EXPECT_EQ(editor.ListBox_report->currentRow(), 0);
        // The row picked in each round is round + 2, so the designer callback receives 2, 3 and 4.
        // Even after row 4 is picked, the next show must put the current row back at 0.
        editor.ListBox_report->setCurrentRow(round + 2);
        editor.editSelected();
        editor.hide();
        EXPECT_EQ(editor.ListBox_report->count(), 0);
    }
    EXPECT_EQ(designed, (std::vector<int>{2, 3, 4}));
}

// The working copy of index 3 is overwritten, then restored through the selected row; it must then
// equal its master byte for byte, and an Information message must follow.
TEST_F(TemplateEditorTest, RestoringOneReplacesItsWorkingCopyByTheMaster)
{
    const QString work = folder.files.WorkTemplatePath(3);
    // The path printed on failure is the actual working path, which uses forward slashes and the
    // list name plus .txr.
    EXPECT_TRUE(work.endsWith(QStringLiteral("Авт_шаблоны/Потенційні аналоги.txr"))) << work.toStdString();
    write(work, "changed in the designer");
    editor.show();
    editor.ListBox_report->setCurrentRow(3);
    editor.restoreSelected();
    EXPECT_EQ(contents(work), contents(folder.files.MasterTemplatePath(3)));
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Information);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Шаблон успішно відновлений"));
    EXPECT_EQ(messages.last()->caption, QStringLiteral("ЗНТ оцінювача"));
}

// With master 3 deleted, the error message names the working file with a backslash. Indices -1 and
// kTemplateCount lie outside 0..8, and CopyOriginalTemplate must return false for both.
TEST_F(TemplateEditorTest, AMissingMasterIsReportedWithTheTemplatesFile)
{
    QFile::remove(folder.files.MasterTemplatePath(3));
    editor.show();
    editor.ListBox_report->setCurrentRow(3);
    editor.restoreSelected();
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Stop);
    EXPECT_EQ(messages.last()->text,
              QStringLiteral("Виникла помилка при відновлені шаблону\r\nАвт_шаблоны\\Потенційні аналоги.txr"));
    EXPECT_FALSE(editor.CopyOriginalTemplate(-1));
    EXPECT_FALSE(editor.CopyOriginalTemplate(kTemplateCount));
}

// Master 4 is removed, so restoreAll fails at index 4. Template 1, before it, is restored and
// template 6, after it, keeps its edit, which shows restoring in index order that stops at the
// first failure.
TEST_F(TemplateEditorTest, RestoringAllStopsAtTheFirstFailure)
{
    for (int i : {1, 6}) write(folder.files.WorkTemplatePath(i), "edited");
    QFile::remove(folder.files.MasterTemplatePath(4));
    editor.restoreAll();
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Виникла помилка при відновлені шаблонів"));
    EXPECT_EQ(contents(folder.files.WorkTemplatePath(1)), contents(folder.files.MasterTemplatePath(1))); // before: restored
    EXPECT_EQ(contents(folder.files.WorkTemplatePath(6)), QByteArray("edited"));                         // after: as it was

    // Putting the shipped file back as master 4 lets a second restoreAll get past index 4 and
    // restore template 6 as well.
    ASSERT_TRUE(QFile::copy(testing::shippedTemplate(4), folder.files.MasterTemplatePath(4)));
    editor.restoreAll();
    EXPECT_EQ(messages.last()->text, QStringLiteral("Всі шаблони успішно відновлені"));
    EXPECT_EQ(contents(folder.files.WorkTemplatePath(6)), contents(folder.files.MasterTemplatePath(6)));
}

} // namespace
} // namespace reports
