#pragma once
// The searches of the object list: by a number, by the calculation date and
// by the address. The address search narrows the list with a predicate that
// compares the row's values with the chosen ones; nothing typed becomes part
// of a filter text.

#include <QDate>
#include <QString>

#include <optional>

namespace dataset { class Dataset; }

namespace objectbase {

// "Пошук за номером": the four fields in the order they are tried.
struct NumberSearch {
    QString objCode;     // "Реєєстровий N"  → OBJ_CODE
    QString inventCode;  // "Інвертарний N"  → INVENT_CODE
    QString justCode;    // "N РПВН"         → JUST_CODE
    QString identifier;  // "Ідентифікатор"  → ID_OBJ
};

// The field of the first non-empty box and its text; nullopt when all are empty.
std::optional<std::pair<QString, QString>> numberSearchKey(const NumberSearch& search);

// Moves the list to the first row whose field begins with the text (a text
// field, letter case counts) or equals it (a number field). False when no row
// matches (the list stays where it was).
bool locateByNumber(dataset::Dataset& list, const QString& field, const QString& text);

// Moves the list to the first row with that calculation date.
bool locateByDate(dataset::Dataset& list, const QDate& date);

// A date typed into "Дата обчислення"; invalid when it is not a date.
QDate parseSearchDate(const QString& text);

// "Пошук за адресою".
struct AddressSearch {
    int regionCode = 0;
    int districtCode = 0;
    int cityCode = 0;
    bool noStreet = false; // "Вулиця не вказана"
    QString street;        // a part of the street's name, letter case ignored
};

// Narrows the list to the objects at the address: region, district and
// settlement equal, and a street name containing the text, or no street
// name at all when the box is ticked or the text is empty. When nothing is
// left the filter is removed, the list returns to the row number it had and
// the answer is false.
bool filterByAddress(dataset::Dataset& list, const AddressSearch& search);

// The code of a list item "code | name": the text before " | " as a whole
// number, 0 when it does not read as one.
int itemCode(const QString& item);
QString itemText(int code, const QString& name);

// "Об'єктів не знайдено", with the reminder about the filter on a new line
// when either filter of the main window is on.
QString notFoundText(bool listFilterOn);

inline const QString kNothingFound = QStringLiteral("Об'єктів не знайдено");
inline const QString kSwitchFilterOff = QStringLiteral("Якщо вімкнена фільтрація, необхідно її вимкнути");
inline const QString kBadDate = QStringLiteral("Невірно введена дата");

} // namespace objectbase
