// The report queries on the prepared object: the rows the routines open,
// their calculated fields, the owners line and the failure of an opening.
#include "reports/testing/ReportTest.h"

#include "platform/fb/Statement.h"
#include "reports/data/report_fields.h"

#include <QLocale>

namespace reports {
namespace {

using testing::kReportObjectId;

class DrFormTest : public testing::ReportTest {
protected:
    void SetUp() override
    {
        // The Ukrainian default locale is set before prepare(), so values formatted while the
        // fixture is prepared and the acts run use it; the comma checked in KOEF_STR is one such
        // value. QLocale::setDefault is process-wide, so TearDown puts the C locale back before
        // the base teardown runs.
        QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        prepare();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ReportTest::TearDown();
    }

    // Records the queries open when a document would be made, and their rows.
    struct Recorder : SpreadsheetActs {
        // The form is passed to look while runAct is in progress. Every query is closed again
        // after the act, as the summary test checks, so the callback is the only place a test can
        // read the open rows.
        std::function<void(const Tdr_form&)> look;
        ActKind act{};
        QString key;
        // The act and key are kept so the test can assert on them after run returns. Returning
        // true reports the act as made; the failed-opening test shows the callback is never
        // reached when a query cannot be opened.
        bool runAct(ActKind a, const Tdr_form& f, const QString& k) override
        {
            act = a;
            key = k;
            if (look)
                look(f);
            return true;
        }
    };
    // Each call replaces the callback and the settings, so cases in a loop never inherit them from
    // an earlier call. Settings default to an empty ReportSettings.
    bool run(ActKind act, const std::function<void(const Tdr_form&)>& look, ReportSettings settings = {})
    {
        recorder.look = look;
        routines.setSettings(settings);
        return routines.run(act, true);
    }
    // Gathers one field from every row as strings, in dataset order. An empty dataset gives an
    // empty list because the loop never runs.
    static QStringList column(const dataset::Dataset& d, const QString& field)
    {
        QStringList values;
        for (int i = 0; i < d.recordCount(); ++i)
            values << d.rowAt(i).value(field).toString();
        return values;
    }

    Recorder recorder;
    // The routines work on the fixture's form and subject, so tests can change subject.letter
    // between runs and read form's queries afterwards.
    ReportRoutines routines{form, subject};
    // Only tests that call this see runAct; the declined-form test never attaches the recorder.
    void attachRecorder() { routines.setSpreadsheetActs(&recorder); }
};

TEST_F(DrFormTest, OwnersLineLeavesOutNamelessOwnersAndShowsSharesAsFractions)
{
    // GetOwnersStr both returns the owners line and stores it in OwnersText, and the Owners query
    // it reads is closed again afterwards.
    EXPECT_EQ(form.GetOwnersStr(kReportObjectId),
              QStringLiteral("Петренко Іван Михайлович - 1/2; Петренко Марія Іванівна - 1/2"));
    EXPECT_EQ(form.OwnersText, QStringLiteral("Петренко Іван Михайлович - 1/2; Петренко Марія Іванівна - 1/2"));
    EXPECT_FALSE(form.FindReportQuery(query::Owners)->isOpen());
    // An object id with no owners yields an empty line and also clears OwnersText, rather than
    // leaving the previous value.
    EXPECT_EQ(form.GetOwnersStr(555), QString());
    EXPECT_EQ(form.OwnersText, QString());
}

TEST_F(DrFormTest, SummaryActHeadCarriesAmountsInWordsAddressAndOwners)
{
    attachRecorder();
    double rebuild = 0;
    ASSERT_TRUE(run(ActKind::SummaryAct, [&](const Tdr_form& f) {
        const dataset::Dataset& head = f.queryNamed(query::OBJ);
        ASSERT_EQ(head.recordCount(), 1);
        // The total is captured inside the callback and compared after run with the sum of the
        // letters' rebuild prices from the test data.
        rebuild = head.value(QStringLiteral("REBUILD_PRICE_ALL")).toDouble();
        // The amount in words is made from the total rounded to whole hryvnias, not from the raw
        // double.
        EXPECT_EQ(head.value(QStringLiteral("REBUILD_PRICE_ALL_STR")).toString(),
                  MoneyToWords(roundToHryvnias(rebuild)));
        auto field = [&](const char* name) { return head.value(QString::fromLatin1(name)).toString(); };
        EXPECT_EQ(field("ADRESS_STR"), addressText(field("REGION_NAME"), field("DISTRICT_NAME"), field("CITY_NAME"),
                                                   field("STREET_NAME"), field("NUMBER")));
        EXPECT_TRUE(field("ADRESS_STR").endsWith(QStringLiteral(", буд. 12")));
        EXPECT_EQ(head.value(QStringLiteral("FULL_OWNER_STR")).toString(), f.OwnersText);
        EXPECT_EQ(head.value(QStringLiteral("NAME_ZOV")).toString(), testing::kBureauName);
        const dataset::Dataset& letters = f.queryNamed(query::OBJECTS);
        // NUMBER_ORDER numbers the four letter rows from 1 in order.
        EXPECT_EQ(column(letters, QStringLiteral("NUMBER_ORDER")), QStringList({"1", "2", "3", "4"}));
    }, ReportSettings{1, 2, 1}));
    double sum = 0;
    for (const auto& l : testing::kReportLetters)
        sum += l.rebuildPrice;
    EXPECT_DOUBLE_EQ(rebuild, sum);
    EXPECT_EQ(recorder.act, ActKind::SummaryAct);
    // The stream message names any query left open, so a failure points to the query that leaked.
    for (dataset::Dataset* d : form.queries())
        EXPECT_FALSE(d->isOpen()) << d->name().toStdString();
}

TEST_F(DrFormTest, HouseActTakesTheLettersOfTheCurrentLettersFirstCharacter)
{
    attachRecorder();
    // The cases are the upper-case letter, a letter sharing its first character in another case,
    // an empty letter, and a letter that matches nothing. The first three all give both "А" and
    // "а1"; "Б" gives no rows.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("А"), {QStringLiteral("А"), QStringLiteral("а1")}},
        {QStringLiteral("а1"), {QStringLiteral("А"), QStringLiteral("а1")}},
        {QString(), {QStringLiteral("А"), QStringLiteral("а1")}},
        {QStringLiteral("Б"), {}},
    };
    for (const auto& [letter, expected] : cases) {
        subject.letter = letter;
        QStringList letters;
        QVariant descLetter;
        ASSERT_TRUE(run(ActKind::HouseAct, [&](const Tdr_form& f) {
            letters = column(f.queryNamed(query::OBJECTS), QStringLiteral("OBJ_SUB_CODE"));
            EXPECT_TRUE(f.queryNamed(query::DescHouse).isOpen());
        }));
        // The letter is streamed into the message so a failure tells which case broke.
        EXPECT_EQ(letters, expected) << letter.toStdString();
    }
}

TEST_F(DrFormTest, OneLetterFieldsUseTheStoredIndexAndTheWorkMethod)
{
    attachRecorder();
    ASSERT_TRUE(run(ActKind::Analogs, [&](const Tdr_form& f) {
        const dataset::Dataset& one = f.queryNamed(query::OBJECTS_ONE);
        ASSERT_EQ(one.recordCount(), 1);
        const double koeffOne = one.value(QStringLiteral("KOEFF_ONE")).toDouble();
        EXPECT_GT(koeffOne, 0);
        // The coefficient line is built from KOEFF_ONE and the stored factors with a comma
        // separator. Its tail, checked below, is 1.25 times 0.88 giving 1.1, printed with four
        // decimals as 1,1000.
        EXPECT_EQ(one.value(QStringLiteral("KOEF_STR")).toString(),
                  coefficientLine(koeffOne, 1.25, 2, 1.1, QLatin1Char(',')));
        EXPECT_TRUE(one.value(QStringLiteral("KOEF_STR")).toString().contains(QStringLiteral("*1,25*0,88=1,1000")));
        EXPECT_EQ(one.value(QStringLiteral("TYPE_WORK")).toString(), QStringLiteral("Господарський"));
        EXPECT_EQ(one.value(QStringLiteral("DECORATIONS_NAME")).toString(), QStringLiteral("Поліпшене оздоблення"));
        EXPECT_EQ(one.value(QStringLiteral("ANALOG_CODE_SUM")).toString(), QStringLiteral("ТИП № 1-1"));
        const dataset::Dataset& analogs = f.queryNamed(query::Analogs);
        // Six analogs are expected. The first has zero DELTA and code 1-12, the next 1-14, so rows
        // come ordered by distance.
        ASSERT_EQ(analogs.recordCount(), 6);
        EXPECT_EQ(analogs.rowAt(0).value(QStringLiteral("DELTA")).toDouble(), 0.0);
        EXPECT_EQ(analogs.rowAt(0).value(QStringLiteral("CODE")).toString(), QStringLiteral("ТИП № 1-12"));
        EXPECT_EQ(analogs.rowAt(1).value(QStringLiteral("CODE")).toString(), QStringLiteral("ТИП № 1-14"));
    }));
}

TEST_F(DrFormTest, ElementGroupsNameTheirGroupOnTheFirstRowOnly)
{
    attachRecorder();
    ASSERT_TRUE(run(ActKind::ConstrElements, [&](const Tdr_form& f) {
        int nonEmpty = 0;
        // Groups run from 1 to kElementGroupCount and empty groups are skipped. At least four must
        // hold rows, so skipping cannot make the test pass vacuously.
        for (int g = 1; g <= kElementGroupCount; ++g) {
            const dataset::Dataset& d = f.queryNamed(query::elems(g));
            if (d.isEmpty())
                continue;
            ++nonEmpty;
            // Only the first row of a group carries its number and its heading cut to the group's
            // width. Later rows have an empty heading and a null NUMBER, so the heading prints
            // once per group.
            EXPECT_EQ(d.rowAt(0).value(QStringLiteral("NUMBER")).toInt(), g);
            EXPECT_EQ(d.rowAt(0).value(QStringLiteral("NAME_GROUP")).toString(),
                      cutToWidth(elementGroupHeading(g), groupHeadingWidth(g)));
            for (int i = 1; i < d.recordCount(); ++i) {
                EXPECT_TRUE(d.rowAt(i).value(QStringLiteral("NAME_GROUP")).toString().isEmpty());
                EXPECT_TRUE(dataset::isNullValue(d.rowAt(i).value(QStringLiteral("NUMBER"))));
            }
            // The facing in brackets where the group shows one and the element has one; never "()".
            for (int i = 0; i < d.recordCount(); ++i) {
                const QString name = d.rowAt(i).value(QStringLiteral("ELEM_NAME")).toString();
                const QString facing = d.rowAt(i).value(QStringLiteral("FACING_NAME_FULL")).toString();
                const bool bracketed = groupShowsFacing(g) && !facing.trimmed().isEmpty();
                EXPECT_EQ(name.endsWith(QStringLiteral(" (") + facing + QLatin1Char(')')), bracketed) << g << " " << name.toStdString();
                EXPECT_FALSE(name.contains(QStringLiteral("()"))) << g << " " << name.toStdString();
            }
        }
        EXPECT_GT(nonEmpty, 3);
    }));
    // The key passed to runAct is the object number joined with its letter.
    EXPECT_EQ(recorder.key, QStringLiteral("100А"));
}

TEST_F(DrFormTest, OutbuildingsAndStructuresListsWithUnitNamesByTheNameSetting)
{
    attachRecorder();
    ASSERT_TRUE(run(ActKind::BuildingsAct, [&](const Tdr_form& f) {
        // The outbuildings query holds letters Б and Г in that order, while the single structure
        // row takes its code and notes from the elements dictionary.
        EXPECT_EQ(column(f.queryNamed(query::OBJECTS_2), QStringLiteral("OBJ_SUB_CODE")), QStringList({"Б", "Г"}));
        const dataset::Dataset& structures = f.queryNamed(query::OBJECTS_3);
        ASSERT_EQ(structures.recordCount(), 1);
        EXPECT_EQ(structures.value(QStringLiteral("ANALOG_CODE_SUM")).toString(),
                  structures.value(QStringLiteral("ELEMENTS_DICTIONARY_CODE")).toString());
        EXPECT_EQ(structures.value(QStringLiteral("SINGLE_NOTES")).toString(),
                  structures.value(QStringLiteral("ELEMENTS_DICTIONARY_NAME_SHORT")).toString());
        const dataset::Dataset& sheds = f.queryNamed(query::OBJECTS_2);
        // On the first outbuilding row, the corrected price is the rebuild price times the
        // devaluation coefficient.
        EXPECT_DOUBLE_EQ(sheds.value(QStringLiteral("CORRECT_PRICE")).toDouble(),
                         sheds.value(QStringLiteral("REBUILD_PRICE")).toDouble() *
                             sheds.value(QStringLiteral("DEVAL_KOEFF")).toDouble());
    }, ReportSettings{1, 1, 2}));
}

TEST_F(DrFormTest, SettlementSummaryNamesAllSettlementsWhenAllAreChosen)
{
    {
        // Two settlement objects are written and committed before the report reads them. Object
        // 502 is dated after the end of the chosen period.
        fb::ScopedTransaction tr(attachment);
        testing::writeSettlementObject(tr, 501, 2, 1000, 800);
        testing::writeSettlementObject(tr, 502, 2, 3000, 2400, QStringLiteral("2013-01-10"));
        tr.commit();
    }
    attachRecorder();
    routines.setSettings({});
    // Settings are set once, and the callback is swapped for each value of the all flag. When all
    // is set, every row carries the all-settlements name; otherwise each row repeats its own
    // CITY_NAME.
    for (bool all : {true, false}) {
        recorder.look = [&](const Tdr_form& f) {
            const dataset::Dataset& sums = f.queryNamed(query::FullSumma);
            ASSERT_FALSE(sums.isEmpty());
            for (int i = 0; i < sums.recordCount(); ++i)
                EXPECT_EQ(sums.rowAt(i).value(QStringLiteral("FULL_CITY_NAME")).toString(),
                          all ? QStringLiteral("Всі міста (села)") : sums.rowAt(i).value(QStringLiteral("CITY_NAME")).toString());
            const dataset::Dataset& objects = f.queryNamed(query::SumObjects);
            EXPECT_EQ(column(objects, QStringLiteral("ORDER_NUMBER")).first(), QStringLiteral("1"));
            if (!all) {
                // 502 lies after the end of the period.
                EXPECT_EQ(column(objects, QStringLiteral("ID_OBJ")), QStringList({"501"}));
                EXPECT_EQ(objects.value(QStringLiteral("FULL_OWNER_STR")).toString(), QString());
            }
        };
        SettlementSelection s{1, all, 2, QDateTime(QDate(1900, 1, 1), QTime(18, 0)), QDateTime(QDate(2012, 6, 5), QTime())};
        // ReportBySettlements takes the selection directly instead of going through run.
        ASSERT_TRUE(routines.ReportBySettlements(s, true));
    }
}

TEST_F(DrFormTest, AFailedOpeningClosesTheQueriesAndSaysSo)
{
    attachRecorder();
    // The transaction source gives nothing: every opening fails.
    auto saved = std::move(transaction);
    EXPECT_FALSE(run(ActKind::SummaryAct, [](const Tdr_form&) { ADD_FAILURE() << "no act after a failed opening"; }));
    transaction = std::move(saved);
    // Exactly one Stop message with the report failure text and caption is shown, and every query
    // is closed again.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Stop);
    EXPECT_EQ(messages.last()->text, kReportFailedText);
    EXPECT_EQ(messages.last()->caption, kReportCaption);
    for (dataset::Dataset* d : form.queries())
        EXPECT_FALSE(d->isOpen());
}

TEST_F(DrFormTest, WithoutAPrintedEndingTheAutonomousFormIsDeclined)
{
    // Called with false, ReportSummaryAct returns false and shows a single Information message,
    // with no recorder attached.
    EXPECT_FALSE(routines.ReportSummaryAct(false));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Information);
}

} // namespace
} // namespace reports
