// The report command: its arguments, and runs of the staged program on a
// database holding the prepared object.
#include "reports/acts/ExcelActs.h"
#include "reports/cli/report_arguments.h"
#include "reports/data/DrForm.h"
#include "reports/testing/ActReading.h"
#include "reports/testing/ReportObject.h"

#include "db/testing/TestDatabase.h"
#include "platform/xlsx/Workbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace reports::cli {
namespace {

// Splits a command line at single spaces and drops empty pieces, so "" gives an empty list and no
// argument can itself hold a space.
QStringList split(const char* line) { return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Each act keyword maps to its ActKind and keeps the options that act needs. The house case shows
// a server-style database path and a Cyrillic letter passed through unchanged.
TEST(ReportArgumentsTest, AcceptsEachActWithWhatItNeeds)
{
    const ReportArguments title = parseArguments(split("title --database db.fdb --object 100 --output a.xlsx"));
    EXPECT_EQ(title.act, ActKind::FrontPage);
    // --object is compared as a floating value, yet "1.5" and "x" are refused in the next test, so
    // only whole numbers parse.
    EXPECT_EQ(title.object, 100.0);
    const ReportArguments house = parseArguments(
        split("house --database srv:/d/z.fdb --object 7 --letter Б --output a.xlsx --short-names --sum-house 2 --sum-buildings 1"));
    EXPECT_EQ(house.act, ActKind::HouseAct);
    EXPECT_EQ(house.database, QStringLiteral("srv:/d/z.fdb"));
    EXPECT_EQ(house.letter, QStringLiteral("Б"));
    EXPECT_TRUE(house.shortNames);
    EXPECT_EQ(house.sumHouse, 2);
    EXPECT_EQ(house.sumBuildings, 1);
    // Naming one settlement leaves allSettlements false and fills cityCode, and --from and --to
    // are read as year-month-day dates.
    const ReportArguments one = parseArguments(
        split("settlements --database db --district 3 --settlement 2 --from 2011-01-01 --to 2011-12-31 --output s.xlsx"));
    EXPECT_EQ(one.act, ActKind::BySettlements);
    EXPECT_EQ(one.settlements.districtCode, 3);
    EXPECT_FALSE(one.settlements.allSettlements);
    EXPECT_EQ(one.settlements.cityCode, 2);
    EXPECT_EQ(one.settlements.dateFrom.date(), QDate(2011, 1, 1));
    EXPECT_EQ(one.settlements.dateTo.date(), QDate(2011, 12, 31));
    // With --all-settlements and no dates the period stays invalid, which stands for no date
    // limit.
    const ReportArguments all = parseArguments(split("settlements --database db --district 3 --all-settlements --output s.xlsx"));
    EXPECT_TRUE(all.settlements.allSettlements);
    EXPECT_FALSE(all.printed);
    // The output extension decides printing: ".PDF" in upper case still counts as printed, and
    // ".xlsx" does not.
    EXPECT_TRUE(parseArguments(split("summary --database db --object 1 --output a.PDF")).printed);
    EXPECT_FALSE(all.settlements.dateFrom.isValid());
    // Without --output: the spreadsheet act, placed by the program.
    const ReportArguments unnamed = parseArguments(split("summary --database db --object 1"));
    EXPECT_TRUE(unnamed.output.isEmpty());
    EXPECT_FALSE(unnamed.printed);
}

// Each line must throw ArgumentError. The cases are an empty line, an unknown act, a missing or
// valueless required option, a fractional or non-numeric object, an ".xls" output, an out-of-range
// --sum-house, an unknown option, and an option the act does not take. Also refused are elements
// or analogs without --letter, and settlement lines with no district, with neither or both of
// --settlement and --all-settlements, with --from but no --to, with an impossible month, or with a
// period that ends before it starts.
TEST(ReportArgumentsTest, RefusesWhatIsMissingOrWrong)
{
    const char* bad[] = {
        "",
        "passport --database db --object 1 --output a.xlsx",
        "summary --object 1 --output a.xlsx",
        "summary --database db --output a.xlsx",
        "summary --database db --object 1.5 --output a.xlsx",
        "summary --database db --object x --output a.xlsx",
        "summary --database db --object 1 --output a.xls",
        "summary --database db --object 1 --output a.xlsx --sum-house 3",
        "summary --database db --object 1 --output a.xlsx --password secret",
        "summary --database db --object 1 --output a.xlsx --district 2",
        "summary --database --object 1 --output a.xlsx",
        "elements --database db --object 1 --output a.xlsx",
        "analogs --database db --object 1 --output a.xlsx",
        "settlements --database db --output a.xlsx --all-settlements",
        "settlements --database db --district 1 --output a.xlsx",
        "settlements --database db --district 1 --settlement 2 --all-settlements --output a.xlsx",
        "settlements --database db --district 1 --all-settlements --from 2011-01-01 --output a.xlsx",
        "settlements --database db --district 1 --all-settlements --from 2011-13-01 --to 2012-01-01 --output a.xlsx",
        "settlements --database db --district 1 --all-settlements --from 2012-01-01 --to 2011-01-01 --output a.xlsx",
    };
    // The line is streamed into the failure message, so a case that does not throw names itself.
    for (const char* line : bad)
        EXPECT_THROW(parseArguments(split(line)), ArgumentError) << line;
}

// Every test gets a fresh test database holding the prepared report object, plus its own temporary
// folders for acts and for settings, removed when the test ends.
class ReportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fb::Attachment att = database.attach();
        fb::ScopedTransaction tr(att);
        testing::writeReportObject(tr);
        // The object is committed before any run because the program is a separate process with
        // its own connection, and it would not see rows still in an open transaction.
        tr.commit();
    }
    // What one run leaves behind: the exit code and the trimmed standard error and standard output
    // texts.
    struct Run {
        int exitCode;
        QString error;
        QString output;
    };
    // Starts "report" from programFolder, by default the staged folder named in TX_STAGE_DIR. The
    // act comes first, then --database with this fixture's database, then the remaining arguments,
    // so arguments must not be empty since first() is taken.
    Run run(const QStringList& arguments, const QString& programFolder = qEnvironmentVariable("TX_STAGE_DIR"),
            const QString& locale = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program is given the fixture's temporary settings folder, so runs share no settings
        // with each other or with the machine.
        env.insert(QStringLiteral("TX_SETTINGS_DIR"), settings.path());
        if (!locale.isEmpty()) {
            // All four variables get the same value so that none of them can leave the program in
            // a different locale. An empty locale keeps the inherited environment.
            for (const char* name : {"LC_ALL", "LC_TIME", "LANG", "LANGUAGE"})
                env.insert(QString::fromLatin1(name), locale);
        }
        p.setProcessEnvironment(env);
        p.start(QDir(programFolder).filePath(QStringLiteral("report")),
                QStringList{arguments.first(), QStringLiteral("--database"), database.path()} + arguments.mid(1));
        // A run longer than 60 seconds fails the test, but its streams and exit code are still
        // read.
        EXPECT_TRUE(p.waitForFinished(60000));
        // Trimming removes only outer blanks and the final newline, so the one-line check later
        // still sees any inner line break.
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()).trimmed(),
                QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    QString output(const char* name) const { return out.filePath(QString::fromUtf8(name)); }

    db::testing::TestDatabase database;
    QTemporaryDir out, settings;
};

// The house act for letter А goes to exactly the named file, its path is printed on standard
// output, and nothing is written to standard error.
TEST_F(ReportCommandTest, MakesTheActAtTheGivenPlace)
{
    const Run r = run({QStringLiteral("house"), QStringLiteral("--object"), QStringLiteral("100"), QStringLiteral("--letter"),
                       QStringLiteral("А"), QStringLiteral("--output"), output("будинок.xlsx")});
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    xlsx::Workbook book = xlsx::Workbook::open(output("будинок.xlsx"));
    ASSERT_NE(book.sheet(QStringLiteral("Оцінювальний акт")), nullptr);
    // The options sheet must exist in the workbook but be hidden.
    EXPECT_TRUE(book.sheet(QStringLiteral("Опції"))->isHidden());
    // QDir::Hidden is included so that a leftover hidden temporary file would also fail the test.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("будинок.xlsx")}));
    EXPECT_EQ(r.output, output("будинок.xlsx"));
}

// The same title act is made under the C, Ukrainian and US English locales. The dates stored in
// the prepared object must come out as 18.05.2011 and 20.05.2011 each time.
TEST_F(ReportCommandTest, ActsWriteDatesAsDayMonthAndFourDigitYearWhateverTheLocale)
{
    for (const QString& locale : {QStringLiteral("C"), QStringLiteral("uk_UA.UTF-8"), QStringLiteral("en_US.UTF-8")}) {
        // Each locale gets its own file, so one run cannot pass on another run's output.
        const QString file = out.filePath(QStringLiteral("титул_%1.xlsx").arg(locale));
        const Run r = run({QStringLiteral("title"), QStringLiteral("--object"), QStringLiteral("100"), QStringLiteral("--output"), file},
                          qEnvironmentVariable("TX_STAGE_DIR"), locale);
        ASSERT_EQ(r.exitCode, 0) << locale.toStdString() << ": " << r.error.toStdString();
        xlsx::Workbook book = xlsx::Workbook::open(file);
        const xlsx::Worksheet* sheet = book.sheet(actTemplate(ActKind::FrontPage).sheet);
        // The date cells are found by the place of their query field in the template, not by fixed
        // cell addresses.
        const auto invent = testing::placeOf(book, query::OBJ, QStringLiteral("INVENT_DATE"));
        const auto calculation = testing::placeOf(book, query::OBJ, QStringLiteral("CALCULATION_DATE"));
        ASSERT_TRUE(invent && calculation);
        EXPECT_EQ(sheet->cell(invent->row, invent->col).text, QStringLiteral("18.05.2011")) << locale.toStdString();
        EXPECT_EQ(sheet->cell(calculation->row, calculation->col).text, QStringLiteral("20.05.2011")) << locale.toStdString();
    }
}

TEST_F(ReportCommandTest, WithoutOutputTheActGoesToReportsUnderItsOwnName)
{
    // A program folder of the test's own (the program and its templates), so
    // that the act does not land in the staged one.
    QTemporaryDir program;
    const QDir stage(qEnvironmentVariable("TX_STAGE_DIR"));
    const QString report = QDir(program.path()).filePath(QStringLiteral("report"));
    // The program is copied and made executable by its owner so that it can be started from the
    // test's own folder.
    ASSERT_TRUE(QFile::copy(stage.filePath(QStringLiteral("report")), report));
    ASSERT_TRUE(QFile::setPermissions(report, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The templates are linked next to the copy, not copied, because the program looks for them
    // there.
    ASSERT_TRUE(QFile::link(stage.filePath(kTemplatesFolder), QDir(program.path()).filePath(kTemplatesFolder)));

    // With no --output, the act must go to the reports folder under the given program folder.
    const Run r = run({QStringLiteral("summary"), QStringLiteral("--object"), QStringLiteral("100")}, program.path());
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    const QDir reports(QDir(program.path()).filePath(kReportsFolder));
    const QStringList saved = reports.entryList(QDir::Files | QDir::Hidden);
    // Exactly one file must be saved, and on failure every name found is printed.
    ASSERT_EQ(saved.size(), 1) << saved.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(r.output, reports.filePath(saved.first()));
    // The name the report menu gives the summary act: the object's code first.
    EXPECT_TRUE(saved.first().startsWith(QStringLiteral("код_%1_").arg(testing::kReportObjectCode))) << saved.first().toStdString();
    EXPECT_TRUE(saved.first().endsWith(QStringLiteral(".xlsx")));
    xlsx::Workbook book = xlsx::Workbook::open(r.output);
    EXPECT_NE(book.sheet(actTemplate(ActKind::SummaryAct).sheet), nullptr);
}

TEST_F(ReportCommandTest, WritesThePrintedReportAsPdf)
{
    const Run r = run({QStringLiteral("summary"), QStringLiteral("--object"), QStringLiteral("100"), QStringLiteral("--output"),
                       output("акт.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    QProcess text;
    // The "-" argument sends the extracted text to standard output, and pdftotext must be on the
    // PATH.
    text.start(QStringLiteral("pdftotext"), {output("акт.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pdf.contains(QStringLiteral("ЗВЕДЕНИЙ ОЦІНЮВАЛЬНИЙ АКТ"))) << pdf.toStdString();
    // A name stored in the prepared object must appear in the printed text.
    EXPECT_TRUE(pdf.contains(QStringLiteral("Петренко Іван Михайлович")));

    // Object 555 is absent from the prepared database, so the run must end with code 2 and leave
    // no PDF behind.
    const Run missing = run({QStringLiteral("summary"), QStringLiteral("--object"), QStringLiteral("555"),
                             QStringLiteral("--output"), output("інший.pdf")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(output("інший.pdf")));
}

// A missing object, a missing letter and an out-of-range --sum-house each end with code 2, write
// one line of "report: " plus the message, and produce no file.
TEST_F(ReportCommandTest, AMissingObjectOrLetterIsOneLineAndNoFile)
{
    const std::pair<QStringList, QString> cases[] = {
        {{QStringLiteral("summary"), QStringLiteral("--object"), QStringLiteral("555")}, QStringLiteral("об'єкт 555 не знайдено")},
        {{QStringLiteral("elements"), QStringLiteral("--object"), QStringLiteral("100"), QStringLiteral("--letter"), QStringLiteral("Я")},
         QStringLiteral("літеру Я об'єкта 100 не знайдено")},
        {{QStringLiteral("summary"), QStringLiteral("--object"), QStringLiteral("100"), QStringLiteral("--sum-house"), QStringLiteral("5")},
         QStringLiteral("--sum-house: очікується 1 або 2")},
    };
    for (const auto& [args, text] : cases) {
        // All cases share the output name a.xlsx, so the single empty-folder check after the loop
        // covers all of them.
        const Run r = run(args + QStringList{QStringLiteral("--output"), output("a.xlsx")});
        EXPECT_EQ(r.exitCode, 2) << text.toStdString();
        EXPECT_EQ(r.error, QStringLiteral("report: ") + text);
        // The message must be a single line, so nothing such as a trace may follow it.
        EXPECT_FALSE(r.error.contains(QLatin1Char('\n')));
    }
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace reports::cli
