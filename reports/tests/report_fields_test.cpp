// The calculated texts of the report queries, checked without a database.
#include "reports/data/report_fields.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace reports {
namespace {

// One amount and the exact UTF-8 text expected for it, blanks included.
struct WordsCase {
    qint64 amount;
    const char* words;
};

// Each digit in each place, the teens of every group, zero places that add
// two blanks, and the limits.
const WordsCase kWords[] = {
    {0, ""},
    {-5, ""},
    {1, "Одна гривня"},
    {2, "Дві гривні"},
    {3, "Три гривні"},
    {4, "Чотири гривні"},
    {5, "П`ять гривень"},
    {6, "Шість гривень"},
    {7, "Сім гривень"},
    {8, "Вісім гривень"},
    {9, "Дев`ять гривень"},
    {10, "Десять гривень"},
    {11, "Одинадцять гривень"},
    {12, "Дванадцять гривень"},
    {13, "Тринадцять гривень"},
    {14, "Чотирнадцять гривень"},
    {15, "П`ятнадцять гривень"},
    {16, "Шістнадцять гривень"},
    {17, "Сімнадцять гривень"},
    {18, "Вісімнадцять гривень"},
    {19, "Дев`ятнадцять гривень"},
    {20, "Двадцять  гривень"},
    {21, "Двадцять одна гривня"},
    {32, "Тридцять дві гривні"},
    {43, "Сорок три гривні"},
    {54, "П`ятдесят чотири гривні"},
    {65, "Шістдесят п`ять гривень"},
    {76, "Сімдесят шість гривень"},
    {87, "Вісімдесят сім гривень"},
    {98, "Дев`яносто вісім гривень"},
    {100, "Сто  гривень"},
    {209, "Двісті дев`ять гривень"},
    {318, "Триста вісімнадцять гривень"},
    {427, "Чотириста двадцять сім гривень"},
    {536, "П`ятсот тридцять шість гривень"},
    {645, "Шістсот сорок п`ять гривень"},
    {754, "Сімсот п`ятдесят чотири гривні"},
    {863, "Вісімсот шістдесят три гривні"},
    {972, "Дев`ятсот сімдесят дві гривні"},
    {1000, "Одна тисяча  гривень"},
    {2001, "Дві тисячі одна гривня"},
    {3000, "Три тисячі  гривень"},
    {4000, "Чотири тисячі  гривень"},
    {5000, "П`ять тисяч  гривень"},
    {6000, "Шість тисяч  гривень"},
    {7000, "Сім тисяч  гривень"},
    {8000, "Вісім тисяч  гривень"},
    {9000, "Дев`ять тисяч  гривень"},
    {10000, "Десять тисяч  гривень"},
    {11000, "Одинадцять тисяч  гривень"},
    {19019, "Дев`ятнадцять тисяч дев`ятнадцять гривень"},
    {20000, "Двадцять  тисяч  гривень"},
    {47000, "Сорок сім тисяч  гривень"},
    {100000, "Сто  тисяч  гривень"},
    {125430, "Сто двадцять п`ять тисяч чотириста тридцять  гривень"},
    {900000, "Дев`ятсот  тисяч  гривень"},
    {1000000, "Один мільйон  гривень"},
    {2000000, "Два мільйони  гривень"},
    {3000000, "Три мільйони  гривень"},
    {4000000, "Чотири мільйони  гривень"},
    {5000000, "П`ять мільйонів  гривень"},
    {6000000, "Шість мільйонів  гривень"},
    {7000000, "Сім мільйонів  гривень"},
    {8000000, "Вісім мільйонів  гривень"},
    {9000000, "Дев`ять мільйонів  гривень"},
    {10000000, "Десять мільйонів  гривень"},
    {12345678, "Дванадцять мільйонів триста сорок п`ять тисяч шістсот сімдесят вісім гривень"},
    {17000001, "Сімнадцять мільйонів одна гривня"},
    {30000000, "Тридцять  мільйонів  гривень"},
    {100000000, "Сто  мільйонів  гривень"},
    {200000000, "Двісті   мільйонів  гривень"},
    {252000000, "Двісті  п`ятдесят два мільйони  гривень"},
    {300000000, "Триста  мільйонів  гривень"},
    {999999999, "Дев`ятсот дев`яносто дев`ять мільйонів дев`ятсот дев`яносто дев`ять тисяч дев`ятсот дев`яносто "
                "дев`ять гривень"},
    {1000000000, ""},
};

// Zero, negatives and 1,000,000,000 give an empty text, so only 1 to 999,999,999 is spelled.
// Gender follows the unit: "Одна тисяча" and "одна гривня", but "Один мільйон". The currency word
// follows the last digits: 1 gives "гривня", 2 to 4 give "гривні", and 11 to 19 and the rest give
// "гривень". For example, 754 ends "чотири гривні" and 19019 ends "гривень".
TEST(MoneyToWords, SpellsEveryDigitInEveryPlace)
{
    for (const WordsCase& c : kWords)
        EXPECT_EQ(MoneyToWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

TEST(MoneyToWords, PricesAreRoundedHalfToEven)
{
    const std::pair<double, qint64> cases[] = {{1234.5, 1234}, {1235.5, 1236}, {0.4, 0}, {99.51, 100}, {-0.5, 0}};
    for (const auto& [price, whole] : cases)
        EXPECT_EQ(roundToHryvnias(price), whole) << price;
}

// The region gets "обл" and the district "р-н.", the settlement and street stay as given, and the
// house number gets "буд.", all joined with ", ".
TEST(ReportFields, AddressLineFillsTheFivePlaces)
{
    EXPECT_EQ(addressText(QStringLiteral("Київська"), QStringLiteral("Броварський"), QStringLiteral("м. Бровари"),
                          QStringLiteral("вул. Шевченка"), QStringLiteral("12а")),
              QStringLiteral("Київська обл, Броварський р-н., м. Бровари, вул. Шевченка, буд. 12а"));
}

TEST(ReportFields, AnalogCodes)
{
    // The third part is shown in brackets only when it is above zero, so 0 and -1 both drop it.
    EXPECT_EQ(analogCodeText({2, 15, 3}), QStringLiteral("ТИП № 2-15(3)"));
    EXPECT_EQ(analogCodeText({2, 15, 0}), QStringLiteral("ТИП № 2-15"));
    EXPECT_EQ(analogCodeText({2, 15, -1}), QStringLiteral("ТИП № 2-15"));
    // Kind 7 takes the given code text, and kind 1 takes the type text built from the three parts.
    EXPECT_EQ(letterAnalogText(7, QStringLiteral("13.01.002"), {2, 15, 3}), QStringLiteral("13.01.002"));
    EXPECT_EQ(letterAnalogText(1, QStringLiteral("13.01.002"), {2, 15, 3}), QStringLiteral("ТИП № 2-15(3)"));
    // Here kind 7 prints the number followed by the three parts after dots, and kind 3 gives the
    // type text.
    EXPECT_EQ(singleLetterAnalogText(7, 2130100200, {0, 0, 0}), QStringLiteral("2130100200.0.0.0"));
    EXPECT_EQ(singleLetterAnalogText(3, 2130100200, {3, 1, 0}), QStringLiteral("ТИП № 3-1"));
    EXPECT_EQ(letterAnalogText(1, {}, {0, 0, 0}), QString()); // no analog chosen: nothing, not "ТИП № 0-0"
}

// Each value uses the given separator. The percent 100 shows as 1,0000 with four decimals and the
// factor with two. Work method 2 shows as 0,88 and method 1 as 1.00, and the final value has four
// decimals.
TEST(ReportFields, CoefficientLineUsesTheGivenSeparatorAndTheWorkMethod)
{
    EXPECT_EQ(coefficientLine(100, 1.25, 2, 1.1, QLatin1Char(',')), QStringLiteral("1,0000*1,25*0,88=1,1000"));
    EXPECT_EQ(coefficientLine(98.5, 1.0, 1, 0.985, QLatin1Char('.')), QStringLiteral("0.9850*1.00*1.00=0.9850"));
    // The percent is divided by 100 and shown with four decimals, so 100 gives 1,0000.
    EXPECT_EQ(generalCoefficient(100, QLatin1Char(',')), QStringLiteral("1,0000"));
}

// Method 1 is contract work and 2 is own-forces work, and the short form gives own-forces for 0.
// Finish 4 has no name. Owner type 1 gets "фіз.", type 2 gets "юр.", and type 3 gets no prefix.
TEST(ReportFields, WorkMethodFinishAndOwnerTexts)
{
    EXPECT_EQ(typeWorkLong(1), QStringLiteral("Підрядний спосіб здійснення робіт"));
    EXPECT_EQ(typeWorkLong(2), QStringLiteral("Господарський спосіб здійснення робіт"));
    EXPECT_EQ(typeWorkShort(0), QStringLiteral("Господарський"));
    EXPECT_EQ(decorationsName(1), QStringLiteral("Просте оздоблення"));
    EXPECT_EQ(decorationsName(3), QStringLiteral("Високоякісне оздоблення"));
    EXPECT_EQ(decorationsName(4), QString());
    EXPECT_EQ(fullOwnerName(1, QStringLiteral("Іванов")), QStringLiteral("фіз. Іванов"));
    EXPECT_EQ(fullOwnerName(2, QStringLiteral("ТОВ")), QStringLiteral("юр. ТОВ"));
    EXPECT_EQ(fullOwnerName(3, QStringLiteral("ТОВ")), QStringLiteral("ТОВ"));
}

// For a person (type 1) the birth date and tax number are joined with ";", the date is left out
// when empty, and the register code is ignored. For an entity (type 2) only the register code
// counts.
TEST(ReportFields, OwnerDescriptionNamesAPersonByBirthAndTaxNumberAndAnEntityByItsRegisterCode)
{
    struct Case {
        int type;
        QString date, tax, code, expected;
    } cases[] = {
        {1, {}, QStringLiteral("123"), {}, QStringLiteral("123")},
        {1, QStringLiteral("14.03.1960"), QStringLiteral("123"), {}, QStringLiteral("14.03.1960;123")},
        {1, QStringLiteral("14.03.1960"), QStringLiteral("123"), QStringLiteral("555"), QStringLiteral("14.03.1960;123")},
        {2, {}, {}, QStringLiteral("38211044"), QStringLiteral("38211044")},
        {2, QStringLiteral("01.02.2003"), QStringLiteral("123"), QStringLiteral("38211044"), QStringLiteral("38211044")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullOwnerDescription(c.type, c.date, c.tax, c.code), c.expected) << c.type << " " << c.date.toStdString();
}

// Under the C, Ukrainian and English defaults the date is always day.month.four-digit year,
// checked with a year in each of two centuries.
TEST(ReportFields, ActDatesHaveTheFourDigitYearWhateverTheLocale)
{
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Ukrainian, QLocale::Ukraine), QLocale(QLocale::English)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(actDate(QDate(1961, 4, 17)), QStringLiteral("17.04.1961"));
        EXPECT_EQ(actDate(QDate(2026, 12, 1)), QStringLiteral("01.12.2026"));
    }
    // Restoring the C default keeps later tests in this process from running under English.
    QLocale::setDefault(QLocale::c());
    // An invalid date gives an empty text.
    EXPECT_EQ(actDate(QDate()), QString());
}

// A blank or whitespace-only facing leaves the name alone, with no empty brackets.
TEST(ReportFields, ElementNameCarriesItsFacingInBracketsOnlyWhenThereIsOne)
{
    EXPECT_EQ(elementWithFacing(QStringLiteral("Стіни цегляні"), QStringLiteral("штукатурка")),
              QStringLiteral("Стіни цегляні (штукатурка)"));
    EXPECT_EQ(elementWithFacing(QStringLiteral("Стіни цегляні"), QString()), QStringLiteral("Стіни цегляні"));
    EXPECT_EQ(elementWithFacing(QStringLiteral("Стіни цегляні"), QStringLiteral("  ")), QStringLiteral("Стіни цегляні"));
}

// The result is the whole part, a slash and the decimal digits: 1.2 gives "1/2" and 1.25 gives
// "1/25". A whole 1.0 gives just "1", and no value gives an empty text.
TEST(ReportFields, SharesReadAsFractions)
{
    EXPECT_EQ(shareText(1.2, QLatin1Char(',')), QStringLiteral("1/2"));
    EXPECT_EQ(shareText(1.25, QLatin1Char('.')), QStringLiteral("1/25"));
    EXPECT_EQ(shareText(1.0, QLatin1Char(',')), QStringLiteral("1"));
    EXPECT_EQ(shareText(std::nullopt, QLatin1Char(',')), QString());
}

// Groups 1 to 13 each have a view and a heading, and 14 has no view. Facing shows for groups 1 to
// 5 and 13, and headings are 20 wide for groups 7, 9, 10 and 11 and 50 otherwise.
TEST(ReportFields, ElementGroupsInTheirFixedOrder)
{
    EXPECT_EQ(elementGroupView(1), QStringLiteral("OBJ_ELEMS_FOUND"));
    EXPECT_EQ(elementGroupHeading(1), QStringLiteral("Фундаменти та цоколь"));
    EXPECT_EQ(elementGroupView(3), QStringLiteral("OBJ_ELEMS_PART"));
    EXPECT_EQ(elementGroupView(4), QStringLiteral("OBJ_ELEMS_OVERLAP"));
    EXPECT_EQ(elementGroupHeading(13), QStringLiteral("Елементи будівель та окремі споруди"));
    EXPECT_EQ(elementGroupView(14), QString());
    for (int g = 1; g <= 13; ++g) {
        EXPECT_EQ(groupShowsFacing(g), g <= 5 || g == 13) << g;
        EXPECT_EQ(groupHeadingWidth(g), (g == 7 || g == 9 || g == 10 || g == 11) ? 20 : 50) << g;
    }
}

// Only the first character is kept, with "%" appended and its case unchanged. So "Б" and "Б1" give
// the same mask, and an empty letter gives "%" alone.
TEST(ReportFields, HouseActMaskTakesTheFirstCharacter)
{
    EXPECT_EQ(houseLetterMask(QString()), QStringLiteral("%"));
    EXPECT_EQ(houseLetterMask(QStringLiteral("Б")), QStringLiteral("Б%"));
    EXPECT_EQ(houseLetterMask(QStringLiteral("Б1")), QStringLiteral("Б%"));
    EXPECT_EQ(houseLetterMask(QStringLiteral("а1")), QStringLiteral("а%"));
}

// Each slash, backslash and double quote becomes "_", one for one, while spaces and Cyrillic stay.
// So 12/3\"А" 4 turns into 12_3__А_ 4.
TEST(ReportFields, FileNamePartReplacesQuotesAndSlashesOnly)
{
    EXPECT_EQ(FileNamePart(QStringLiteral("12/3\\\"А\" 4")), QStringLiteral("12_3__А_ 4"));
    EXPECT_EQ(FileNamePart(QStringLiteral("код 15")), QStringLiteral("код 15"));
}

// Width counts characters, so five Cyrillic letters are cut to three, and a shorter text is
// returned whole.
TEST(ReportFields, CutToWidth)
{
    EXPECT_EQ(cutToWidth(QStringLiteral("абвгд"), 3), QStringLiteral("абв"));
    EXPECT_EQ(cutToWidth(QStringLiteral("аб"), 3), QStringLiteral("аб"));
    // Trailing zero decimals are dropped: 100 stays "100", and 100.5 with ',' gives "100,5".
    EXPECT_EQ(generalNumber(100), QStringLiteral("100"));
    EXPECT_EQ(generalNumber(100.5, QLatin1Char(',')), QStringLiteral("100,5"));
}

} // namespace
} // namespace reports
