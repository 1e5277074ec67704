// The transfer module as the main window uses it: the file dialogs, the
// question when the identifier is taken, and the messages of the results.

#include "db/testing/DemoDatabaseTest.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "transfer/testing/SampleObject.h"
#include "transfer/ui/DataImportExport.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace transfer;
using widgets::Answer;
using widgets::MessageKind;

namespace {

// The identifier under which the sample object is written in SetUp and exported by exportedFile.
constexpr double kId = 4242;

class DataImportExportTest : public db::testing::DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        // The sample is committed before the module is used, so the module's transactions can see
        // it.
        transfer::testing::writeSampleObject(znt.transaction(), kId);
        znt.commit();
        // Both file dialogs return nextFile, where an empty string stands for a cancelled dialog.
        // The identifier dialog counts its calls and returns typedIdentifier, where nullopt stands
        // for a cancel.
        module.setDialogs({[this](const QString&) { return nextFile; }, [this](const QString&) { return nextFile; },
                           [this]() -> std::optional<double> {
                               ++identifierDialogs;
                               return typedIdentifier;
                           }});
    }

    QString exportedFile()
    {
        // The export goes to a fixed name in the fixture's temporary folder. nextFile keeps that
        // path, so the import dialog that follows returns the same file.
        nextFile = QDir(files.path()).filePath(QStringLiteral("object_val.gdb"));
        EXPECT_EQ(module.ExportObjectToFile(kId), 0) << module.lastOutcome().detail.toStdString();
        return nextFile;
    }

    int objects() { return query(QStringLiteral("select count(*) from OBJ")).toInt(); }

    QTemporaryDir files;
    TData_ImportExport module{znt, db::testing::templatePath(db::DatabaseKind::Transfer)};
    QString nextFile;
    std::optional<double> typedIdentifier;
    int identifierDialogs = 0;
};

// With nextFile empty, both dialogs count as cancelled: each call returns 1, and each shows the
// cancel text as an Information message.
TEST_F(DataImportExportTest, CancelledDialogsGiveResultOneAndItsMessage)
{
    nextFile.clear();
    EXPECT_EQ(module.ExportObjectToFile(kId), 1);
    module.showExportResult();
    double newId = 0;
    EXPECT_EQ(module.ImportObjectFromFile(newId), 1);
    module.showImportResult();
    ASSERT_EQ(messages.shown().size(), 2);
    for (const widgets::Message& m : messages.shown()) {
        EXPECT_EQ(m.kind, MessageKind::Information);
        EXPECT_EQ(m.text, QStringLiteral("Дія відмінена користувачем."));
    }
}

TEST_F(DataImportExportTest, ATakenIdentifierAsksAndImportsUnderTheTypedOne)
{
    const QString file = exportedFile();
    const int before = objects();
    // The prepared Yes answers the "identifier exists" question. The identifier dialog then
    // supplies 77, so the object is imported as a new row under 77.
    messages.answerNext(Answer::Yes, QStringLiteral("Об'єкт з таким ідентифікатором існує в базі."));
    typedIdentifier = 77;
    double newId = 0;
    ASSERT_EQ(module.ImportObjectFromFile(newId), 0) << module.lastOutcome().detail.toStdString();
    EXPECT_EQ(newId, 77);
    EXPECT_EQ(identifierDialogs, 1);
    EXPECT_EQ(objects(), before + 1);
    module.showImportResult();
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт успішно імопртований до БД"));
    EXPECT_EQ(messages.last()->caption, QStringLiteral("ЗНТ Vavezeruv"));
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join('\n').toStdString();
}

TEST_F(DataImportExportTest, NoOrACancelledIdentifierGivesResultFiveWithNothingImported)
{
    const QString file = exportedFile();
    const int before = objects();
    double newId = 0;
    // Answering No ends the import with 5 before the identifier dialog is ever opened.
    messages.answerNext(Answer::No);
    EXPECT_EQ(module.ImportObjectFromFile(newId), 5);
    EXPECT_EQ(identifierDialogs, 0);
    // Answering Yes and then cancelling the identifier dialog also gives 5, after exactly one
    // dialog. In both cases no object row is added.
    messages.answerNext(Answer::Yes);
    typedIdentifier.reset();
    EXPECT_EQ(module.ImportObjectFromFile(newId), 5);
    EXPECT_EQ(identifierDialogs, 1);
    EXPECT_EQ(objects(), before);
    module.showImportResult();
    EXPECT_EQ(messages.last()->kind, MessageKind::Stop);
    EXPECT_EQ(messages.last()->caption, QStringLiteral("ЗНТ оцінювача"));
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт з таким ідентифікатором існує в базі."));
}

TEST_F(DataImportExportTest, NameDifferencesAreShownBeforeTheResult)
{
    const QString file = exportedFile();
    // The street and the owner are renamed in the work database after the export, so the file's
    // names now differ from it.
    exec(QStringLiteral("update STREETS set NAME = 'Нова' where DISTRICT_CODE = 72 and CITY_CODE = 73 and CODE = 74"));
    exec(QStringLiteral("update OWNER set OWNER_NAME = 'Інша' where OWNER_TYPE = 1 and OWNER_CODE = 501"));
    messages.answerNext(Answer::Yes);
    typedIdentifier = 78;
    double newId = 0;
    ASSERT_EQ(module.ImportObjectFromFile(newId), 0);
    // Messages from the import itself are cleared, so only those of showImportResult remain. The
    // owner notice comes before the street notice, and both come before the success text.
    messages.reset();
    module.showImportResult();
    QStringList texts;
    for (const widgets::Message& m : messages.shown())
        texts << m.text;
    EXPECT_EQ(texts, (QStringList{kOwnerNameDiffers, kStreetNameDiffers, QStringLiteral("Об'єкт успішно імопртований до БД")}));
}

TEST_F(DataImportExportTest, AFailureShowsTheCodesTextAndWhatWentWrong)
{
    // A four-byte text file stands where a database is expected. The import gives 3, and the
    // engine's detail follows on a line of its own.
    nextFile = QDir(files.path()).filePath(QStringLiteral("not_a_database.gdb"));
    QFile f(nextFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text");
    f.close();
    double newId = 0;
    EXPECT_EQ(module.ImportObjectFromFile(newId), 3);
    module.showImportResult();
    EXPECT_EQ(messages.last()->kind, MessageKind::Stop);
    EXPECT_TRUE(messages.last()->text.startsWith(QStringLiteral("Помилка підключення до збереженого файлу.\n")));
}

// The real save dialog, played through the dialog runner.
TEST_F(DataImportExportTest, TheSaveDialogHasTheProgramsTitleFilterAndSuffix)
{
    // The scripted runner stays installed while this test runs. plain is a module without
    // setDialogs, so its real save dialog is opened and played by the script.
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installed{dialogs};
    TData_ImportExport plain{znt, db::testing::templatePath(db::DatabaseKind::Transfer)};
    const QString chosen = QDir(files.path()).filePath(QStringLiteral("carried"));
    dialogs.scriptNext(QStringLiteral("SaveDialog"), [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(fd.windowTitle(), QStringLiteral("ЗНТ \"Vavezeruv\""));
        EXPECT_EQ(fd.nameFilters(), QStringList{QStringLiteral("Файл БД (*.gdb)")});
        EXPECT_EQ(fd.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(fd.testOption(QFileDialog::DontConfirmOverwrite));
        fd.setDirectory(files.path());
        QLineEdit* name = fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The name is typed without a suffix; the test expects ".gdb" on the saved path.
        name->setText(QStringLiteral("carried"));
        QMetaObject::invokeMethod(&fd, "accept");
    });
    EXPECT_EQ(plain.ExportObjectToFile(kId), 0) << plain.lastOutcome().detail.toStdString();
    EXPECT_EQ(plain.lastPath(), chosen + QStringLiteral(".gdb"));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".gdb")));
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

} // namespace
