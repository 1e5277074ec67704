#pragma once
// The texts the report queries calculate on top of the database's report
// procedures: the amount in words, the address line, analog codes, the
// work-method and finish texts, the coefficient line of a letter, owners'
// names and shares, element-group headings, and the house act's letter
// mask. Plain functions of plain values, so that every rule can be checked
// without a database.

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

namespace reports {

// The sum of hryvnias in Ukrainian words, first letter in upper case; empty
// for 0, for negative amounts and for amounts of more than nine digits.
QString MoneyToWords(qint64 amount);

// A price rounded to whole hryvnias as the amount in words takes it: the
// nearest whole number, halves to the even neighbour (1234.5 → 1234).
qint64 roundToHryvnias(double price);

// Texts longer than the calculated field's width are cut to it.
QString cutToWidth(const QString& text, int width);

// "%s обл, %s р-н., %s, %s, буд. %s".
QString addressText(const QString& region, const QString& district, const QString& city, const QString& street,
                    const QString& number);

// The analog of a letter as the acts print it: for a structure priced by the
// unit (purpose 7) its dictionary element code, otherwise "ТИП № t-c" with
// "(s)" added when the sub-code is positive; nothing while no analog is chosen.
struct AnalogRef {
    int type = 0;
    int code = 0;
    int subCode = 0;
};
QString analogCodeText(const AnalogRef& analog);
QString letterAnalogText(int purposeCode, const QString& dictionaryCode, const AnalogRef& analog);
// The single-letter form: purpose 7 gives "element.type.code.sub".
QString singleLetterAnalogText(int purposeCode, double analogForSeven, const AnalogRef& analog);

// The way the works are done: BUILD_TYPE 1 is by contract.
QString typeWorkLong(int buildType);
QString typeWorkShort(int buildType);

QString decorationsName(int decorations);

// The work-method factor of a letter: 0.88 for works done by the owner.
double workMethodFactor(int buildType);

// "k*index*method=sum" with four, two, two and four decimals and the given
// decimal separator.
QString coefficientLine(double koeffOne, double mountKoeff, int buildType, double sumKoeff, QChar decimalPoint);
QString generalCoefficient(double koeffOne, QChar decimalPoint);

// A share n/m is stored as the number n.m: the number in the shortest
// general form with its first decimal separator replaced by "/"; empty for
// no share.
QString shareText(const std::optional<double>& share, QChar decimalPoint);

// "фіз. name" for private persons (1), "юр. name" for legal entities (2).
QString fullOwnerName(int ownerType, const QString& name);
// What identifies an owner beside the name: for a legal entity (2) its
// register code; for a person the date of birth, ";" and the tax number, or
// only the tax number when there is no date.
QString fullOwnerDescription(int ownerType, const QString& dateOrEmpty, const QString& taxNumber,
                             const QString& registerCode);

// A date as every act prints it, whatever the desktop's locale: dd.MM.yyyy.
QString actDate(const QDate& date);

// An element's name with its facing in brackets; no brackets without a facing.
QString elementWithFacing(const QString& name, const QString& facing);

// The element groups of a letter, 1 … 13, in the fixed order of the acts.
inline constexpr int kElementGroupCount = 13;
QString elementGroupView(int group);
QString elementGroupHeading(int group);
// Groups whose element name carries the facing in brackets.
bool groupShowsFacing(int group);
// Width of NAME_GROUP: 20 in groups 7, 9, 10 and 11, else 50.
int groupHeadingWidth(int group);

// The letters the house act reports: every letter that begins with the
// current letter's first character (either case), or every letter.
QString houseLetterMask(const QString& currentLetter);

// A value as it may appear in a file name: quotes and slashes become "_".
QString FileNamePart(const QString& text);

// A number in the shortest general form ("100", "100.5", "1.25e+20"-like
// forms are never expected for identifiers).
QString generalNumber(double value, QChar decimalPoint = QLatin1Char('.'));

} // namespace reports
