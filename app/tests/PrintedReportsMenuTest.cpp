// The printed reports from the main window: with the "Автономні" report
// form a report item shows its preview, and a template changed in the
// editor's designer shows its change in the next report.

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "app/tests/ProgramTest.h"
#include "db/testing/TestDatabase.h"
#include "platform/report/DesignerModel.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reports/printed/tests/TemplateFolder.h"
#include "reports/testing/ReportObject.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace app {
namespace {

class PrintedReportsMenuTest : public testing::ProgramTest {
protected:
    void SetUp() override
    {
        {
            fb::Attachment att = database.attach();
            fb::ScopedTransaction tr(att);
            reports::testing::writeReportObject(tr);
            tr.commit();
        }
        startProgram();
        ASSERT_FALSE(HasFatalFailure());
        program->parts().printedForm->setFiles(templates.files);
        program->parts().templateEditor->setFiles(templates.files);
        program->parts().tools.values().InExcel = 2; // "Автономні"
        scriptSignIn();
        program->mainForm().openBase();
        ASSERT_EQ(program->mainForm().interfaceMode(), InterfaceMode::Obj_View);
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        EXPECT_TRUE(messages.failures().isEmpty());
        EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join(QLatin1Char(';')).toStdString();
    }
    // Runs a report item and answers the texts of the preview it showed.
    QStringList previewOf(const char* item)
    {
        QStringList texts;
        dialogs.scriptNext(QStringLiteral("frReportPreview"), [&](QDialog& d) {
            texts = static_cast<report::ReportPreview&>(d).report().allTexts();
            d.accept();
        });
        program->mainForm().action(QString::fromLatin1(item))->trigger();
        return texts;
    }

    reports::testing::TemplateFolder templates;
};

TEST_F(PrintedReportsMenuTest, AReportItemShowsThePreparedReport)
{
    const QStringList texts = previewOf("MainItem5_1");
    EXPECT_TRUE(texts.contains(QStringLiteral("ЗВЕДЕНИЙ ОЦІНЮВАЛЬНИЙ АКТ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("4711")));
    EXPECT_TRUE(messages.shown().isEmpty()) << (messages.last() ? messages.last()->text.toStdString() : "");
}

TEST_F(PrintedReportsMenuTest, AChangeMadeInTheDesignerShowsInTheNextReport)
{
    // The editor lists the templates; the passport goes to the designer,
    // which offers the fields of its open queries; its title text changes
    // and the template is saved.
    dialogs.scriptNext(QStringLiteral("frmDesign_Report"), [](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("ListBox_report"));
        ASSERT_EQ(list->count(), 9);
        list->setCurrentRow(8);
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
        d.accept();
    });
    int offeredFields = 0;
    dialogs.scriptNext(QStringLiteral("frDesigner"), [&](QDialog& d) {
        auto& designer = static_cast<report::ReportDesigner&>(d);
        offeredFields = d.findChild<QTreeWidget*>()->topLevelItemCount();
        report::DesignerModel& model = designer.model();
        for (int b = 0; b < static_cast<int>(model.report().bands.size()); ++b)
            for (int o = 0; o < static_cast<int>(model.report().bands[b].objects.size()); ++o)
                if (model.report().bands[b].objects[o].text == QStringLiteral("ТЕХНІЧНИЙ ПАСПОРТ")) {
                    model.select({b, o});
                    report::ReportObject changed = *model.selectedObject();
                    changed.text = QStringLiteral("ТЕХНІЧНИЙ ПАСПОРТ (копія)");
                    model.setObject(changed);
                }
        ASSERT_TRUE(designer.save());
        d.accept();
    });
    program->mainForm().action(QStringLiteral("N7"))->trigger();
    EXPECT_GT(offeredFields, 2);
    EXPECT_TRUE(previewOf("N2").contains(QStringLiteral("ТЕХНІЧНИЙ ПАСПОРТ (копія)")));
}

} // namespace
} // namespace app
