/*
 * Tests DefaultSettingsFile, which loads and saves DefaultSettings in znt_default.ini under the
 * sections Options and OptionsView. An empty path means the test's settings folder, and a given
 * locale decides how numbers are read and written. The cases cover defaults with no file, round
 * trips under three locales, the exact text written, fallback per value, number and date parsing,
 * and keeping keys the settings do not own.
 */
#include "platform/sys/DefaultSettings.h"
#include "platform/sys/IniFile.h"

#include "TestFolder.h"

using sys::DefaultSettings;
using sys::DefaultSettingsFile;

namespace {

const QLocale kUkrainian(QLocale::Ukrainian, QLocale::Ukraine);
const QLocale kAmerican(QLocale::English, QLocale::UnitedStates);

// Every field differs from its default, so a round trip cannot pass by loading defaults; IndexBMR
// has a fraction to test the decimal mark, and LastActiveViewObject is a fifteen-digit whole
// number that must be written as plain digits.
DefaultSettings changedSettings()
{
    DefaultSettings s;
    s.InExcel = 2;
    s.NeedSum = 2;
    s.NeedSum_Build = 2;
    s.EditAddress = 2;
    s.IndexBMR = 7.125;
    s.DublicateAddress = 1;
    s.ViewExecutor = true;
    s.ViewByDate = true;
    s.ViewDate1 = QDate(2003, 1, 31);
    s.ViewDate2 = QDate(2024, 12, 5);
    s.USE_TYPE_NAME = 2;
    s.LastActiveViewObject = 123456789012345.0;
    return s;
}

} // namespace

TEST(DefaultSettings, NoFileGivesTheDefaults)
{
    TestFolder folder;
    const DefaultSettings s = DefaultSettingsFile().load();
    EXPECT_EQ(s.InExcel, 1);
    EXPECT_EQ(s.NeedSum, 1);
    EXPECT_EQ(s.NeedSum_Build, 1);
    EXPECT_EQ(s.EditAddress, 1);
    EXPECT_DOUBLE_EQ(s.IndexBMR, 1.0);
    EXPECT_EQ(s.DublicateAddress, 0);
    EXPECT_FALSE(s.ViewExecutor);
    EXPECT_FALSE(s.ViewByDate);
    EXPECT_EQ(s.ViewDate1, QDate::currentDate());
    EXPECT_EQ(s.ViewDate2, QDate::currentDate());
    EXPECT_EQ(s.USE_TYPE_NAME, 1);
    EXPECT_DOUBLE_EQ(s.LastActiveViewObject, 0.0);
}

TEST(DefaultSettings, FileLivesInTheSettingsFolderUnlessAPathIsGiven)
{
    TestFolder folder;
    // An empty path or a bare file name lands in the test folder; an absolute path is used as
    // given.
    EXPECT_EQ(DefaultSettingsFile().path(), folder.file("znt_default.ini"));
    EXPECT_EQ(DefaultSettingsFile("znt_default.ini").path(), folder.file("znt_default.ini"));
    EXPECT_EQ(DefaultSettingsFile("/somewhere/else.ini").path(), "/somewhere/else.ini");
}

TEST(DefaultSettings, RoundTripInSeveralLocales)
{
    for (const QLocale& locale : {kUkrainian, kAmerican, QLocale::c()}) {
        TestFolder folder;
        const DefaultSettingsFile file({}, locale);
        ASSERT_TRUE(file.save(changedSettings()));
        EXPECT_EQ(file.load(), changedSettings()) << locale.name().toStdString();
    }
}

TEST(DefaultSettings, WritesEveryKeyInTheFilesConventions)
{
    TestFolder folder;
    const DefaultSettingsFile file({}, kUkrainian);
    ASSERT_TRUE(file.save(changedSettings()));
    const sys::IniFile ini = sys::IniFile::parse(readAll(file.path()));

    EXPECT_EQ(ini.keys("Options"),
              (QStringList{"InExcel", "NeedSum", "NeedSum_Build", "EditAddress", "DublicateAddress", "IndexBMR"}));
    EXPECT_EQ(ini.keys("OptionsView"), (QStringList{"ViewByDate", "ViewExecutor", "ViewDate1", "ViewDate2",
                                                    "LastActiveViewObject", "USE_TYPE_NAME"}));
    EXPECT_EQ(ini.value("OptionsView", "ViewByDate"), "1");
    EXPECT_EQ(ini.value("OptionsView", "ViewExecutor"), "1");
    // Under the Ukrainian locale the date is written as yyyy-MM-dd while IndexBMR is written with
    // a comma, so dates do not follow the locale but numbers do; true is written as 1.
    EXPECT_EQ(ini.value("OptionsView", "ViewDate1"), "2003-01-31"); // the same under every locale
    EXPECT_EQ(ini.value("Options", "IndexBMR"), "7,125");
    EXPECT_EQ(ini.value("OptionsView", "LastActiveViewObject"), "123456789012345");
    EXPECT_EQ(ini.value("Options", "InExcel"), "2");
}

TEST(DefaultSettings, UnreadableValuesTakeTheirDefaultsOneByOne)
{
    TestFolder folder;
    writeAll(folder.file("znt_default.ini"), "[Options]\n"
                                             "InExcel=abc\n"
                                             "NeedSum=2\n"
                                             "IndexBMR=1.2.3\n"
                                             "[OptionsView]\n"
                                             "ViewByDate=yes\n"
                                             "ViewExecutor=1\n"
                                             "ViewDate1=32.13.2020\n"
                                             "ViewDate2=05.03.2021\n"
                                             "LastActiveViewObject=\n");
    // Each bad value falls back alone: InExcel=abc gives 1, IndexBMR=1.2.3 gives 1.0, yes is not
    // read as true, and the impossible 32.13.2020 gives today, while NeedSum=2 and 05.03.2021
    // beside them are kept.
    const DefaultSettings s = DefaultSettingsFile({}, kUkrainian).load();
    EXPECT_EQ(s.InExcel, 1);
    EXPECT_EQ(s.NeedSum, 2);
    EXPECT_DOUBLE_EQ(s.IndexBMR, 1.0);
    EXPECT_FALSE(s.ViewByDate);
    EXPECT_TRUE(s.ViewExecutor);
    EXPECT_EQ(s.ViewDate1, QDate::currentDate());
    EXPECT_EQ(s.ViewDate2, QDate(2021, 3, 5));
    EXPECT_DOUBLE_EQ(s.LastActiveViewObject, 0.0);
}

TEST(DefaultSettings, NumbersNeverReadGroupSeparatorsAsDigits)
{
    // Either a comma or a point is read as the decimal mark under both locales, but text with a
    // group separator is refused rather than guessed, and an exponent is accepted: 2,5e1 is 2.5
    // times 10, that is 25.
    const DefaultSettingsFile american({}, kAmerican);
    const DefaultSettingsFile ukrainian({}, kUkrainian);
    const struct {
        const DefaultSettingsFile* file;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {&american, "1.5", true, 1.5},
        {&american, "1,5", true, 1.5},       // written where the comma is the separator
        {&ukrainian, "1,5", true, 1.5},
        {&ukrainian, "1.5", true, 1.5},
        {&american, "1,000.5", false, 0},    // never 1000.5 or 1.0005
        {&ukrainian, "1 000,5", false, 0},
        {&ukrainian, "2,5e1", true, 25},
        {&ukrainian, "x", false, 0},
    };
    for (const auto& c : cases) {
        // value is only checked when parsing succeeds, so what a failure leaves in it is not part
        // of the check.
        double value = -1;
        EXPECT_EQ(c.file->parseNumber(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(DefaultSettings, DatesWithTwoDigitYearsReadInTheRightCentury)
{
    const DefaultSettingsFile file({}, kUkrainian);
    // The two-digit year 24 must read as 2024, not 1924; ISO and English day-month-year text are
    // also read, while an empty string or an unknown month name gives an invalid date.
    EXPECT_EQ(file.parseDate("05.03.24"), QDate(2024, 3, 5));
    EXPECT_EQ(file.parseDate("05.03.2024"), QDate(2024, 3, 5));
    EXPECT_EQ(file.parseDate("2024-03-05"), QDate(2024, 3, 5));
    EXPECT_EQ(file.parseDate("13 Dec 2026"), QDate(2026, 12, 13)); // written by an English locale
    EXPECT_FALSE(file.parseDate("").isValid());
    EXPECT_FALSE(file.parseDate("13 Grudnia").isValid());
}

TEST(DefaultSettings, DatesWrittenUnderOneLocaleReadUnderAnother)
{
    TestFolder folder;
    DefaultSettings written = changedSettings();
    written.ViewDate1 = QDate(2026, 12, 13);
    written.ViewDate2 = QDate(2027, 1, 2);
    // Written under an English locale and read under Ukrainian; the ISO date text is what lets
    // both dates survive the change.
    ASSERT_TRUE(DefaultSettingsFile({}, QLocale(QLocale::English, QLocale::UnitedStates)).save(written));
    const sys::IniFile ini = sys::IniFile::parse(readAll(folder.file("znt_default.ini")));
    EXPECT_EQ(ini.value("OptionsView", "ViewDate1"), "2026-12-13");

    const DefaultSettings read = DefaultSettingsFile({}, kUkrainian).load();
    EXPECT_EQ(read.ViewDate1, written.ViewDate1);
    EXPECT_EQ(read.ViewDate2, written.ViewDate2);
}

TEST(DefaultSettings, SaveKeepsForeignKeys)
{
    TestFolder folder;
    writeAll(folder.file("znt_default.ini"), "[Options]\nSomethingElse=42\n[Extra]\nA=b\n");
    ASSERT_TRUE(DefaultSettingsFile().save(changedSettings()));
    const sys::IniFile ini = sys::IniFile::parse(readAll(folder.file("znt_default.ini")));
    EXPECT_EQ(ini.value("Options", "SomethingElse"), "42");
    EXPECT_EQ(ini.value("Extra", "A"), "b");
}

TEST(DefaultSettings, SaveFailureIsReported)
{
    TestFolder folder;
    writeAll(folder.file("plainfile"), "x");
    QString error;
    // The target's parent is a plain file, so the file cannot be created; save must return false
    // and fill in the error text.
    EXPECT_FALSE(DefaultSettingsFile(folder.file("plainfile/znt_default.ini")).save(DefaultSettings(), &error));
    EXPECT_FALSE(error.isEmpty());
}
