/*
 * Turns report values into the texts the acts print: amounts in Ukrainian words, analog codes,
 * coefficient lines, owner fields and element-group headings. Each function takes plain values and
 * returns a new string or number. The only shared state is the constant word and group tables.
 * MoneyToWords builds its text by looking up one table entry per digit place. The numeric helpers
 * first format with '.' and then pass through withPoint to use the caller's decimal separator.
 */
#include "reports/data/report_fields.h"

#include <array>
#include <cmath>

namespace reports {
namespace {

// Words by digit, each exactly as the acts print it: zero words begin with a
// blank and every other word ends with one, so a zero place gives two blanks.
using Words = std::array<const char*, 10>;

// Indexed by the last digit. Entry 0 is used when the last digit is zero and no teen applies, e.g.
// 100 gives the hundreds word followed by this entry.
constexpr Words kUnits = {" гривень", "одна гривня", "дві гривні", "три гривні", "чотири гривні",
                          "п`ять гривень", "шість гривень", "сім гривень", "вісім гривень", "дев`ять гривень"};
// Used instead of kUnits when the tens digit is 1, indexed by the last digit: 13 gives entry 3.
constexpr Words kTeens = {"десять гривень", "одинадцять гривень", "дванадцять гривень", "тринадцять гривень",
                          "чотирнадцять гривень", "п`ятнадцять гривень", "шістнадцять гривень",
                          "сімнадцять гривень", "вісімнадцять гривень", "дев`ятнадцять гривень"};
// Indexed by a tens digit of 2 or more. Entries 0 and 1 are empty because a 0 adds nothing and a 1
// switches to a teens table.
constexpr Words kTens = {"", "", "двадцять ", "тридцять ", "сорок ", "п`ятдесят ", "шістдесят ", "сімдесят ",
                         "вісімдесят ", "дев`яносто "};
constexpr Words kHundreds = {"", "сто ", "двісті ", "триста ", "чотириста ", "п`ятсот ", "шістсот ", "сімсот ",
                             "вісімсот ", "дев`ятсот "};
// Indexed by the thousands digit, and used only when some thousands place is non-zero. Entry 0
// supplies the unit word after round tens or hundreds of thousands, e.g. 20000.
constexpr Words kThousands = {" тисяч ", "одна тисяча ", "дві тисячі ", "три тисячі ", "чотири тисячі ",
                              "п`ять тисяч ", "шість тисяч ", "сім тисяч ", "вісім тисяч ", "дев`ять тисяч "};
constexpr Words kTeenThousands = {"десять тисяч ", "одинадцять тисяч ", "дванадцять тисяч ", "тринадцять тисяч ",
                                  "чотирнадцять тисяч ", "п`ятнадцять тисяч ", "шістнадцять тисяч ",
                                  "сімнадцять тисяч ", "вісімнадцять тисяч ", "дев`ятнадцять тисяч "};
// Same pattern for the millions digit. Entry 0 follows round tens or hundreds of millions, e.g.
// 200000000.
constexpr Words kMillions = {" мільйонів ", "один мільйон ", "два мільйони ", "три мільйони ", "чотири мільйони ",
                             "п`ять мільйонів ", "шість мільйонів ", "сім мільйонів ", "вісім мільйонів ",
                             "дев`ять мільйонів "};
constexpr Words kTeenMillions = {"десять мільйонів ", "одинадцять мільйонів ", "дванадцять мільйонів ",
                                 "тринадцять мільйонів ", "чотирнадцять мільйонів ", "п`ятнадцять мільйонів ",
                                 "шістнадцять мільйонів ", "сімнадцять мільйонів ", "вісімнадцять мільйонів ",
                                 "дев`ятнадцять мільйонів "};

QString word(const Words& words, int digit) { return QString::fromUtf8(words[static_cast<std::size_t>(digit)]); }

struct GroupInfo {
    const char* view;
    const char* heading;
};
// Indexed by group - 1, so this order fixes the group numbers 1…13 used by elementGroupView,
// elementGroupHeading and the per-group rules below.
constexpr std::array<GroupInfo, kElementGroupCount> kGroups = {{
    {"OBJ_ELEMS_FOUND", "Фундаменти та цоколь"},
    {"OBJ_ELEMS_WALL", "Стіни"},
    {"OBJ_ELEMS_PART", "Перегородки"},
    {"OBJ_ELEMS_OVERLAP", "Перекриття"},
    {"OBJ_ELEMS_FLOOR", "Підлога"},
    {"OBJ_ELEMS_ROOF", "Дах і покрівля"},
    {"OBJ_ELEMS_WND", "Вікна"},
    {"OBJ_ELEMS_DOOR", "Двері"},
    {"OBJ_ELEMS_ENGE", "Інженерне обладнання"},
    {"OBJ_ELEMS_DECOR_INT", "Оздоблення внутрішнє"},
    {"OBJ_ELEMS_DECOR_EXT", "Оздоблення зовнішнє"},
    {"OBJ_ELEMS_ADDS_ENG", "Додаткове обладнання"},
    {"OBJ_ELEMS_ELEM", "Елементи будівель та окремі споруди"},
}};

// Replaces every '.' in the text, so it suits only texts whose dots are all decimal points.
QString withPoint(QString text, QChar decimalPoint)
{
    if (decimalPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

} // namespace

// Reads the decimal digits by place and picks one word per place. Trace 21: n = 2, d(1) = 1 and
// d(2) = 2, so tens is the twenty word and units is kUnits[1].
QString MoneyToWords(qint64 amount)
{
    if (amount <= 0)
        return {};
    const QString s = QString::number(amount);
    // Ten or more digits (1000000000 and up) have no table, so the result is empty.
    if (s.size() > 9)
        return {};
    const int n = static_cast<int>(s.size());
    // d(1) is the last digit, d(2) the one before it, and so on.
    auto d = [&](int place) { return place <= n ? s.at(n - place).digitValue() : 0; };

    QString units = word(kUnits, d(1)), tens, hundreds, thousands, tenThousands, hundredThousands, millions,
            tenMillions, hundredMillions;
    // A tens digit of 1 replaces the units word with a teen, e.g. 15 gives kTeens[5]. A tens digit
    // of 0 leaves units as it is.
    if (n >= 2) {
        if (d(2) == 1)
            units = word(kTeens, d(1));
        else if (d(2) >= 2)
            tens = word(kTens, d(2));
    }
    if (n >= 3)
        hundreds = word(kHundreds, d(3));
    // Places 4–6 are tested together, so with n ≥ 4 but all three zero (e.g. 1000005) no thousands
    // words appear. Places beyond n read as 0 through d.
    if (n >= 4 && (d(4) != 0 || d(5) != 0 || d(6) != 0)) {
        thousands = word(kThousands, d(4));
        if (n >= 5) {
            if (d(5) == 1)
                thousands = word(kTeenThousands, d(4));
            else if (d(5) >= 2)
                tenThousands = word(kTens, d(5));
        }
        if (n >= 6)
            hundredThousands = word(kHundreds, d(6));
    }
    // Once n ≥ 7 a millions word is always added. kMillions[0] covers a zero millions digit, as in
    // 200000000.
    if (n >= 7) {
        millions = word(kMillions, d(7));
        if (n >= 8) {
            if (d(8) == 1)
                millions = word(kTeenMillions, d(7));
            else if (d(8) >= 2)
                tenMillions = word(kTens, d(8));
        }
        if (n == 9)
            hundredMillions = d(9) == 2 ? QStringLiteral("двісті  ") : word(kHundreds, d(9));
    }
    QString result = hundredMillions + tenMillions + millions + hundredThousands + tenThousands + thousands +
                     hundreds + tens + units;
    // For any positive amount of up to nine digits the result is non-empty here, so indexing the
    // first character is in range.
    if (!result.isEmpty())
        result[0] = result.at(0).toUpper();
    return result;
}

// Non-finite prices (NaN, infinity) give 0 instead of reaching the cast. 1235.5 rounds to 1236.
qint64 roundToHryvnias(double price)
{
    if (!std::isfinite(price))
        return 0;
    return static_cast<qint64>(std::nearbyint(price)); // the default rounding mode goes to even
}

// A width of 0 or less means no limit. Width 3 turns "abcdef" into "abc".
QString cutToWidth(const QString& text, int width) { return width > 0 && text.size() > width ? text.left(width) : text; }

QString addressText(const QString& region, const QString& district, const QString& city, const QString& street,
                    const QString& number)
{
    return QStringLiteral("%1 обл, %2 р-н., %3, %4, буд. %5").arg(region, district, city, street, number);
}

QString analogCodeText(const AnalogRef& analog)
{
    if (analog.type == 0 && analog.code == 0)
        return {}; // no analog chosen yet
    // Type 3, code 12 and sub-code 2 give "ТИП № 3-12(2)". A sub-code of 0 or less adds nothing.
    QString text = QStringLiteral("ТИП № %1-%2").arg(analog.type).arg(analog.code);
    if (analog.subCode > 0)
        text += QStringLiteral("(%1)").arg(analog.subCode);
    return text;
}

QString letterAnalogText(int purposeCode, const QString& dictionaryCode, const AnalogRef& analog)
{
    // Purpose 7 prints the dictionary code even when it is empty. Every other purpose goes through
    // analogCodeText.
    return purposeCode == 7 ? dictionaryCode : analogCodeText(analog);
}

QString singleLetterAnalogText(int purposeCode, double analogForSeven, const AnalogRef& analog)
{
    if (purposeCode != 7)
        return analogCodeText(analog);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(generalNumber(analogForSeven))
        .arg(analog.type)
        .arg(analog.code)
        .arg(analog.subCode);
}

QString typeWorkLong(int buildType)
{
    return buildType == 1 ? QStringLiteral("Підрядний спосіб здійснення робіт")
                          : QStringLiteral("Господарський спосіб здійснення робіт");
}

QString typeWorkShort(int buildType)
{
    return buildType == 1 ? QStringLiteral("Підрядний") : QStringLiteral("Господарський");
}

QString decorationsName(int decorations)
{
    switch (decorations) {
    case 1: return QStringLiteral("Просте оздоблення");
    case 2: return QStringLiteral("Поліпшене оздоблення");
    case 3: return QStringLiteral("Високоякісне оздоблення");
    default: return {};
    }
}

// Only BUILD_TYPE 2 gets 0.88. Every other value counts as 1.00.
double workMethodFactor(int buildType) { return buildType == 2 ? 0.88 : 1.00; }

QString coefficientLine(double koeffOne, double mountKoeff, int buildType, double sumKoeff, QChar decimalPoint)
{
    // koeffOne is a percentage and is divided by 100. sumKoeff is printed as passed, not
    // recomputed. E.g. 125, 1.5, type 2 and 1.65 give "1.2500*1.50*0.88=1.6500" before the
    // separator swap.
    const QString text = QString::asprintf("%6.4f*%4.2f*%4.2f=%6.4f", koeffOne / 100.0, mountKoeff,
                                           workMethodFactor(buildType), sumKoeff);
    return withPoint(text, decimalPoint);
}

QString generalCoefficient(double koeffOne, QChar decimalPoint)
{
    return withPoint(QString::asprintf("%6.4f", koeffOne / 100.0), decimalPoint);
}

QString generalNumber(double value, QChar decimalPoint)
{
    // Uses up to 15 significant digits, so 100.5 prints as "100.5" and 100.0 as "100".
    return withPoint(QString::number(value, 'g', 15), decimalPoint);
}

QString shareText(const std::optional<double>& share, QChar decimalPoint)
{
    if (!share)
        return {};
    QString text = generalNumber(*share, decimalPoint);
    // Only the first separator becomes '/': 1.2 gives "1/2". A whole share such as 1.0 prints as
    // "1", with no slash.
    const int at = static_cast<int>(text.indexOf(decimalPoint));
    if (at >= 0)
        text[at] = QLatin1Char('/');
    return text;
}

QString fullOwnerName(int ownerType, const QString& name)
{
    if (ownerType == 1)
        return QStringLiteral("фіз. ") + name;
    if (ownerType == 2)
        return QStringLiteral("юр. ") + name;
    return name;
}

QString fullOwnerDescription(int ownerType, const QString& dateOrEmpty, const QString& taxNumber,
                             const QString& registerCode)
{
    // Every owner type other than 2, including 0 and unknown codes, takes the person's form.
    if (ownerType == 2)
        return registerCode;
    return dateOrEmpty.isEmpty() ? taxNumber : dateOrEmpty + QLatin1Char(';') + taxNumber;
}

QString actDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QString elementWithFacing(const QString& name, const QString& facing)
{
    // A facing made only of blanks counts as none. A real facing is inserted untrimmed.
    return facing.trimmed().isEmpty() ? name : name + QStringLiteral(" (") + facing + QLatin1Char(')');
}

QString elementGroupView(int group)
{
    if (group < 1 || group > kElementGroupCount)
        return {};
    return QString::fromLatin1(kGroups[static_cast<std::size_t>(group - 1)].view);
}

QString elementGroupHeading(int group)
{
    if (group < 1 || group > kElementGroupCount)
        return {};
    return QString::fromUtf8(kGroups[static_cast<std::size_t>(group - 1)].heading);
}

bool groupShowsFacing(int group) { return (group >= 1 && group <= 5) || group == 13; }

int groupHeadingWidth(int group) { return group == 7 || group == 9 || group == 10 || group == 11 ? 20 : 50; }

QString houseLetterMask(const QString& currentLetter)
{
    // Only the first character of the letter is kept before the wildcard: "2a" gives "2%".
    return currentLetter.isEmpty() ? QStringLiteral("%") : currentLetter.left(1) + QLatin1Char('%');
}

QString FileNamePart(const QString& text)
{
    QString result = text;
    // Only these three characters change, e.g. a/b"c becomes a_b_c.
    for (QChar& c : result)
        if (c == QLatin1Char('"') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return result;
}

} // namespace reports
