// Every printed report prepared from its working template and the report
// queries of the prepared object, checked through the texts of its pages.

#include "platform/report/ReportError.h"
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "reports/printed/TReport_form.h"
#include "reports/printed/tests/TemplateFolder.h"
#include "reports/testing/ReportTest.h"

#include <QProcess>

namespace reports {
namespace {

using report::PreparedReport;

// The fixture writes two settlement objects and points the routines at `printed`. It then replaces
// the ending, so that each routine prepares its report into `report` instead of previewing it and
// records the template index in shownIndex.
class PrintedReportsTest : public testing::ReportTest {
protected:
    void SetUp() override
    {
        prepare([](fb::Transaction& tr) {
            testing::writeSettlementObject(tr, 501, 2, 1000, 800);
            // The second object's 2013 valuation date lies outside the 2011–2012 period used in
            // the settlement test, so it drops out there.
            testing::writeSettlementObject(tr, 502, 2, 3000, 2400, QStringLiteral("2013-01-10"));
            // The summary by settlements reads the objects' stored totals.
            fb::execute(tr, QStringLiteral("update OBJ set REBUILD_PRICE_ALL = ID_OBJ * 2, INVENT_PRICE_ALL = ID_OBJ"));
        });
        routines.setPrintedReports(&printed);
        printed.setEnding([this](int index, const Tdr_form& f) {
            shownIndex = index;
            report = printed.prepare(index, f);
            const dataset::Dataset& obj = f.queryNamed(query::OBJ);
            // The amounts in words are read only when OBJ is open and holds a row; the summary
            // test asserts they are non-empty.
            if (obj.isOpen() && !obj.isEmpty()) {
                rebuildWords = obj.value(QStringLiteral("REBUILD_PRICE_ALL_STR")).toString();
                inventWords = obj.value(QStringLiteral("INVENT_PRICE_ALL_STR")).toString();
            }
            return true;
        });
    }

    // All texts of the report on one line each, for contains() checks.
    QString text() const { return report.allTexts().join(QLatin1Char('\n')); }
    // The texts are joined with '\n', so a search string can span consecutive texts, as the
    // "Разом" check in the settlement test does.
    bool has(const QString& s) const { return report.allTexts().join(QLatin1Char('\n')).contains(s); }
    // Returns the index of the first text containing s, or -1 if none does. Order checks compare
    // these indexes.
    int lineOf(const QString& s) const
    {
        const QStringList all = report.allTexts();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].contains(s)) return i;
        return -1;
    }

    // Members are initialized in declaration order, so folder has to come before printed, which is
    // built from folder.files.
    testing::TemplateFolder folder;
    TReport_form printed{folder.files};
    ReportRoutines routines{form, subject};
    PreparedReport report;
    int shownIndex = -1;
    QString rebuildWords, inventWords;
    const QString owners = QStringLiteral("Петренко Іван Михайлович - 1/2; Петренко Марія Іванівна - 1/2");
};

TEST_F(PrintedReportsTest, TechnicalPassportCarriesTheBureauAddressAndOwners)
{
    ASSERT_TRUE(routines.ReportFrontPage(false));
    EXPECT_EQ(shownIndex, printed::FrontPage);
    EXPECT_TRUE(has(testing::kBureauName)) << text().toStdString();
    EXPECT_TRUE(has(QStringLiteral("ТЕХНІЧНИЙ ПАСПОРТ")));
    EXPECT_TRUE(has(QStringLiteral("4711")));
    EXPECT_TRUE(has(QStringLiteral("І-17/2")));
    // Owners in their order with their shares; the nameless one keeps its row.
    const int first = lineOf(QStringLiteral("Петренко Іван Михайлович"));
    const int second = lineOf(QStringLiteral("Петренко Марія Іванівна"));
    ASSERT_GE(first, 0);
    EXPECT_LT(first, second);
    // The share is the text two places after the first owner's name.
    EXPECT_EQ(report.allTexts().value(first + 2), QStringLiteral("1/2"));
    EXPECT_EQ(report.pageCount(), 1);
}

TEST_F(PrintedReportsTest, SummaryActListsEveryLetterWithTheTotalsInFiguresAndWords)
{
    // Without summation every letter has its own row.
    routines.setSettings({2, 2, 1});
    ASSERT_TRUE(routines.ReportSummaryAct(false));
    EXPECT_EQ(shownIndex, printed::SummaryAct);
    for (const auto& letter : testing::kReportLetters) {
        EXPECT_GE(lineOf(QString::fromUtf8(letter.letter)), 0) << letter.letter;
        EXPECT_TRUE(has(report::formatNumber(letter.rebuildPrice, QStringLiteral("#,##0.00")))) << letter.letter;
    }
    EXPECT_TRUE(has(owners));
    ASSERT_FALSE(rebuildWords.isEmpty());
    EXPECT_TRUE(has(QStringLiteral("327\u00a0450,90 грн (%1)").arg(rebuildWords))) << text().toStdString();
    EXPECT_TRUE(has(QStringLiteral("(%1)").arg(inventWords)));

    // Summed by letter, the extension joins its house.
    routines.setSettings({1, 1, 1});
    ASSERT_TRUE(routines.ReportSummaryAct(false));
    EXPECT_GE(lineOf(QStringLiteral("А, а1")), 0);
    EXPECT_TRUE(has(QStringLiteral("272\u00a0550,90")));
    EXPECT_TRUE(has(QStringLiteral("Індекс зміни вартості будівельно-монтажних робіт: 1,25")));
    EXPECT_TRUE(has(QStringLiteral("Сторінка 1 з %1").arg(report.pageCount())));
}

TEST_F(PrintedReportsTest, HouseActShowsTheHouseLettersOnly)
{
    ASSERT_TRUE(routines.ReportHouseAct(false));
    EXPECT_EQ(shownIndex, printed::HouseAct);
    EXPECT_TRUE(has(QStringLiteral("Літера А — Житловий будинок")));
    EXPECT_TRUE(has(QStringLiteral("Літера а1 — Прибудова")));
    EXPECT_FALSE(has(QStringLiteral("Сарай")));
    EXPECT_TRUE(has(QStringLiteral("Інженерне обладнання будинку")));
    EXPECT_TRUE(has(QStringLiteral("254\u00a0300,40")));
}

TEST_F(PrintedReportsTest, BuildingsActSeparatesOutbuildingsFromStructures)
{
    ASSERT_TRUE(routines.ReportBuildingsAct(false));
    EXPECT_EQ(shownIndex, printed::BuildingsAct);
    const int outbuildings = lineOf(QStringLiteral("1. Господарські будівлі"));
    const int structures = lineOf(QStringLiteral("2. Господарські споруди"));
    ASSERT_GE(outbuildings, 0);
    // The outbuildings heading comes before Сарай, and Літня кухня comes before the structures
    // heading.
    EXPECT_LT(outbuildings, lineOf(QStringLiteral("Сарай")));
    EXPECT_LT(lineOf(QStringLiteral("Літня кухня")), structures);
    EXPECT_FALSE(has(QStringLiteral("Житловий будинок")));
    // The outbuildings' total: 42 100,00 + 9 800,00.
    EXPECT_TRUE(has(QStringLiteral("51\u00a0900,00"))) << text().toStdString();
}

TEST_F(PrintedReportsTest, AnalogsAreListedByTheirDeviation)
{
    ASSERT_TRUE(routines.ReportAnalogs(false));
    EXPECT_EQ(shownIndex, printed::Analogs);
    // Volumes 250 + n, deviations 4.5, 0, 12.25, 1.5, 30, 7.75: ordered 252, 254, 251, 256, 253, 255.
    const QStringList order{"252,00", "254,00", "251,00", "256,00", "253,00", "255,00"};
    int previous = -1;
    // Each volume has to appear later than the previous one. previous starts at -1, so the first
    // volume only has to be present. The deviations sort as 0, 1.5, 4.5, 7.75, 12.25, 30, which
    // gives volumes 252, 254, 251, 256, 253, 255.
    for (const QString& volume : order) {
        const int at = lineOf(volume);
        EXPECT_GT(at, previous) << volume.toStdString();
        previous = at;
    }
    EXPECT_TRUE(has(QStringLiteral("12,25")));
    EXPECT_TRUE(has(QStringLiteral("Літера: ")) || has(QStringLiteral("А — Житловий будинок")));
}

TEST_F(PrintedReportsTest, ConstructionElementsCarryTheGroupHeadingsInOrder)
{
    ASSERT_TRUE(routines.ReportConstrElements(false));
    // One routine serves both element templates: the default letter picks ElementsHouse, and
    // letter Б picks ElementsOther.
    EXPECT_EQ(shownIndex, printed::ElementsHouse);
    const int foundations = lineOf(QStringLiteral("Фундаменти та цоколь"));
    const int walls = lineOf(QStringLiteral("Стіни"));
    ASSERT_GE(foundations, 0) << text().toStdString();
    EXPECT_LT(foundations, walls);
    EXPECT_TRUE(has(QStringLiteral("Сума питомих ваг елементів:")));

    subject.letter = QStringLiteral("Б");
    ASSERT_TRUE(routines.ReportConstrElements(false));
    EXPECT_EQ(shownIndex, printed::ElementsOther);
    EXPECT_TRUE(has(QStringLiteral("господарської будівлі (споруди)")));
}

TEST_F(PrintedReportsTest, CharacteristicListsTheLettersWithTheirMaterials)
{
    ASSERT_TRUE(routines.ReportCharacteristic(false));
    EXPECT_EQ(shownIndex, printed::Characteristic);
    // The characteristic is the only report here that is checked for landscape page orientation.
    EXPECT_TRUE(report.page.landscape);
    for (const char* name : {"Житловий будинок", "Сарай", "Огорожа"})
        EXPECT_TRUE(has(QString::fromUtf8(name))) << name;
}

TEST_F(PrintedReportsTest, SettlementSummaryWithoutDateLimitTakesLaterValuationsToo)
{
    SettlementSelection all{1, true, -1, {}, {}};
    ASSERT_TRUE(routines.ReportBySettlements(all, false));
    EXPECT_EQ(shownIndex, printed::BySettlements);
    EXPECT_TRUE(has(QStringLiteral("Всі міста (села)")));
    // Stored totals are twice the identifier: 200 + 1 002 + 1 004, the 2013 one included.
    EXPECT_TRUE(has(QStringLiteral("2\u00a0206,00"))) << text().toStdString();

    // A period of 2011–2012 leaves out object 502, which is valued in 2013.
    SettlementSelection period{1, false, 2, QDate(2011, 1, 1).startOfDay(), QDate(2012, 12, 31).startOfDay()};
    ASSERT_TRUE(routines.ReportBySettlements(period, false));
    EXPECT_FALSE(has(QStringLiteral("502")));
    // Only object 501 remains: its stored rebuild total is 2 × 501 = 1 002,00 and its invent total
    // is 501,00, and they appear in consecutive texts after "Разом".
    EXPECT_TRUE(has(QStringLiteral("Разом\n1\u00a0002,00\n501,00"))) << text().toStdString();
}

TEST_F(PrintedReportsTest, AMissingWorkingTemplateIsAnErrorAndTheQueriesClose)
{
    // With the working template gone, preparation throws ReportError. Every query on the form has
    // to be closed afterwards.
    QFile::remove(folder.files.WorkTemplatePath(printed::SummaryAct));
    EXPECT_THROW(routines.ReportSummaryAct(false), report::ReportError);
    for (const dataset::Dataset* q : form.queries()) EXPECT_FALSE(q->isOpen()) << q->name().toStdString();
}

TEST_F(PrintedReportsTest, APreparedReportWritesAPdfWhoseTextReadsBack)
{
    ASSERT_TRUE(routines.ReportSummaryAct(false));
    const QString pdf = folder.dir.filePath(QStringLiteral("акт.pdf"));
    report::writePdf(report, pdf);
    QProcess p;
    // Needs the pdftotext tool on the PATH, and waits up to 30 seconds for it to finish.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("ЗВЕДЕНИЙ ОЦІНЮВАЛЬНИЙ АКТ"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Петренко Іван Михайлович")));
}

} // namespace
} // namespace reports
