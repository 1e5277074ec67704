/*
 * Turns the input JSON into a ValuateInput, checking as it goes and throwing InputError at the
 * first problem with a message of the form "path: problem". Members wraps one JSON object with the
 * path that names it, so each typed read can report where it failed. Absent and null are read
 * alike: as empty for optional members and as missing for required ones. ReadValuateInput reads
 * the object, then DEVALUATION, then letters (through ReadLetter and ReadElement), then tables
 * (through ReadTable, BuildTable and ReadTableRows), so an earlier part's problem is the one
 * reported.
 */
#include "valuate_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/field_rules.h"
#include "valuation/rules/finite_figures.h"

namespace valuate {
namespace {

using valuation::AnalogTable;
using valuation::DevaluationRow;
using valuation::ElementRow;
using valuation::LetterRecord;

[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
  throw InputError(path + ": " + problem);
}

std::string Indexed(const std::string& path, qsizetype index) {
  return path + "[" + std::to_string(index) + "]";
}

// Seventeen significant digits show the value as the double holds it, so a value just outside a
// bound is not rounded into it in the message.
std::string Shown(double value) { return QString::number(value, 'g', 17).toStdString(); }

// The members of one JSON object, read with the path that names them.
class Members {
 public:
  // Only a reference to the object is kept, so the QJsonObject must outlive the Members; every
  // caller keeps it in a local or parameter for the whole read.
  Members(const QJsonObject& object, std::string path) : object_(object), path_(std::move(path)) {}

  // The top-level Members has an empty path, so its members are named bare ("object") and nested
  // ones with a dot ("letters[0].PURPOSE_CODE").
  std::string PathOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  // Absent and null both give nullopt; any other non-number, such as the string "5" or true, is
  // refused rather than converted.
  std::optional<double> Number(const char* key) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isDouble()) Fail(PathOf(key), "очікується число");
    return value.toDouble();
  }

  // The value must be whole and within int, so 3.0 gives 3 while 2.5 and 3e10 are refused; the
  // range check keeps the cast below defined.
  std::optional<int> Integer(const char* key) const {
    const std::optional<double> number = Number(key);
    if (!number) return std::nullopt;
    if (*number != std::floor(*number) || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
      Fail(PathOf(key), "очікується ціле число");
    }
    return static_cast<int>(*number);
  }

  // A null counts as absent, so a required member given as null is refused as missing, not as the
  // wrong type.
  int RequiredInteger(const char* key) const {
    const std::optional<int> number = Integer(key);
    if (!number) Fail(PathOf(key), "обов'язкове поле відсутнє");
    return *number;
  }

  double RequiredNumber(const char* key) const {
    const std::optional<double> number = Number(key);
    if (!number) Fail(PathOf(key), "обов'язкове поле відсутнє");
    return *number;
  }

  std::string RequiredText(const char* key) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) Fail(PathOf(key), "обов'язкове поле відсутнє");
    if (!value.isString()) Fail(PathOf(key), "очікується текст");
    return value.toString().toStdString();
  }

  // An absent or null array is empty.
  QJsonArray Array(const char* key) const {
    // A non-array value, such as an object, is refused, not read as empty.
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return {};
    if (!value.isArray()) Fail(PathOf(key), "очікується масив");
    return value.toArray();
  }

  QJsonObject RequiredObject(const char* key) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) Fail(PathOf(key), "обов'язкове поле відсутнє");
    if (!value.isObject()) Fail(PathOf(key), "очікується об'єкт");
    return value.toObject();
  }

 private:
  const QJsonObject& object_;
  std::string path_;
};

// Each array item must itself be an object; the error names the item's own path, e.g. tables[2].
QJsonObject ObjectAt(const QJsonArray& array, qsizetype index, const std::string& path) {
  if (!array.at(index).isObject()) Fail(path, "очікується об'єкт");
  return array.at(index).toObject();
}

// The bounds are those of IsWearAccepted; the message quotes the refused value and the range 0 to
// 95.
void CheckWear(const Members& members, const char* key, std::optional<double> wear) {
  if (!valuation::IsWearAccepted(wear)) {
    Fail(members.PathOf(key), "значення " + Shown(*wear) + " поза межами від 0 до 95");
  }
}

// Only inputs are read; the object's totals are left to the calculation. MOUNT_KOEFF is required
// and range-checked, while SEISMICITY_OBJ may be empty.
valuation::ObjectRecord ReadObject(const QJsonObject& json) {
  const Members members(json, "object");
  valuation::ObjectRecord object;
  object.MOUNT_KOEFF = members.RequiredNumber("MOUNT_KOEFF");
  if (!valuation::IsMountKoeffAccepted(object.MOUNT_KOEFF)) {
    Fail(members.PathOf("MOUNT_KOEFF"),
         "значення " + Shown(*object.MOUNT_KOEFF) + " поза межами від 0,1 до 100");
  }
  object.SEISMICITY_OBJ = members.Integer("SEISMICITY_OBJ");
  return object;
}

// Every row must be an object with an integer CODE; years and KOEFF may be empty. Rows are kept in
// document order with no checks across rows.
std::vector<DevaluationRow> ReadDevaluation(const QJsonArray& rows) {
  std::vector<DevaluationRow> table;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const std::string path = Indexed("DEVALUATION", i);
    const QJsonObject json = ObjectAt(rows, i, path);
    const Members members(json, path);
    DevaluationRow row;
    row.CODE = members.RequiredInteger("CODE");
    row.MIN_YEAR = members.Integer("MIN_YEAR");
    row.MAX_YEAR = members.Integer("MAX_YEAR");
    row.KOEFF = members.Number("KOEFF");
    table.push_back(row);
  }
  return table;
}

void CheckLetterCode(const std::string& code, const std::string& path) {
  // Fail never returns, so the cases cannot fall through; each problem the check reports gets its
  // own message.
  switch (valuation::CheckLetterCode(code)) {
    case valuation::LetterCodeProblem::kNone: return;
    case valuation::LetterCodeProblem::kEmpty: Fail(path, "Необхідно задати літеру");
    case valuation::LetterCodeProblem::kForbiddenCharacter:
      Fail(path, "літера містить недопустимий символ");
    case valuation::LetterCodeProblem::kInvisibleCharacter:
      Fail(path, "літера містить керівний або невидимий символ");
    case valuation::LetterCodeProblem::kTooLong: Fail(path, "літера довша за 30 символів");
  }
}

// CONSTR_CODE is required but read as any number, not only an integer; EnterLetters and the
// uniqueness check in ReadLetter depend on it being present.
ElementInput ReadElement(const QJsonObject& json, const std::string& path) {
  const Members members(json, path);
  ElementInput element;
  element.group = members.RequiredInteger("group");
  if (!valuation::IsElementGroup(element.group)) {
    Fail(members.PathOf("group"), "група має бути від 0 до 12");
  }
  ElementRow& row = element.row;
  row.CONSTR_CODE = members.RequiredNumber("CONSTR_CODE");
  row.PERCENTAGE_OLD = members.Number("PERCENTAGE_OLD");
  row.KOEFF = members.Number("KOEFF");
  row.WEAR_PERCENTAGE = members.Number("WEAR_PERCENTAGE");
  CheckWear(members, "WEAR_PERCENTAGE", row.WEAR_PERCENTAGE);
  // Stored values the row holds before it is typed and posted.
  row.PERCENTAGE_NEW = members.Number("PERCENTAGE_NEW");
  row.PERCENTAGE_ADD = members.Number("PERCENTAGE_ADD");
  row.WEAR_PERCENTAGE_RES = members.Number("WEAR_PERCENTAGE_RES");
  return element;
}

LetterInput ReadLetter(const QJsonObject& json, const std::string& path) {
  const Members members(json, path);
  LetterInput letter;
  LetterRecord& r = letter.record;
  r.OBJ_SUB_CODE = members.RequiredText("OBJ_SUB_CODE");
  CheckLetterCode(r.OBJ_SUB_CODE, members.PathOf("OBJ_SUB_CODE"));
  r.PURPOSE_CODE = members.RequiredInteger("PURPOSE_CODE");
  // PURPOSE_CODE is required, so the dereference always has a value; codes outside 1 to 7 are
  // refused.
  if (*r.PURPOSE_CODE < kFirstPurpose || *r.PURPOSE_CODE > kLastPurpose) {
    Fail(members.PathOf("PURPOSE_CODE"),
         "невідоме призначення " + std::to_string(*r.PURPOSE_CODE) + " (очікується від 1 до 7)");
  }
  r.B_TYPE = members.Integer("B_TYPE");
  // Each measured column is read by its database name and stored through its pointer to member, so
  // a column added to kMeasuredColumns needs no change here.
  for (const valuation::MeasuredColumn& measured : valuation::kMeasuredColumns) {
    const std::optional<double> value = members.Number(measured.column);
    if (!valuation::IsMeasuredValueAccepted(value)) {
      Fail(members.PathOf(measured.column),
           "виміряне значення " + Shown(*value) + " не може бути від'ємним");
    }
    r.*measured.member = value;
  }
  r.BUILD_TYPE = members.Integer("BUILD_TYPE");
  r.DECORATIONS = members.Integer("DECORATIONS");
  r.MATERIAL_OBJ = members.Integer("MATERIAL_OBJ");
  r.DATE_OF_BUILDING = members.Integer("DATE_OF_BUILDING");
  r.DEVAL_CODE = members.Integer("DEVAL_CODE");
  r.BASEMENT_HEIGHT = members.Number("BASEMENT_HEIGHT");
  r.ANALOG_TYPE = members.Integer("ANALOG_TYPE");
  r.ANALOG_CODE = members.Integer("ANALOG_CODE");
  r.ANALOG_SUB_CODE = members.Integer("ANALOG_SUB_CODE");
  r.ANALOG_FOR_7 = members.Number("ANALOG_FOR_7");
  r.PRICE = members.Number("PRICE");
  r.FLOORS_FACT = members.Number("FLOORS_FACT");
  r.WEAR_PERCENTAGE = members.Number("WEAR_PERCENTAGE");
  CheckWear(members, "WEAR_PERCENTAGE", r.WEAR_PERCENTAGE);
  // Figures the letter holds from before; the geometry keeps them while the
  // base area is not positive.
  r.PS = members.Number("PS");
  r.N = members.Number("N");
  r.H = members.Number("H");
  r.H_F = members.Number("H_F");
  r.K = members.Number("K");
  r.A = members.Number("A");

  const QJsonArray elements = members.Array("elements");
  // Codes must be unique across the whole letter, not just within a group: code 101 in group 1 and
  // again in group 3 is refused. The sort in EnterLetters and the element lookups by group and
  // code rely on this.
  std::set<double> codes;
  for (qsizetype i = 0; i < elements.size(); ++i) {
    const std::string element_path = Indexed(members.PathOf("elements"), i);
    ElementInput element = ReadElement(ObjectAt(elements, i, element_path), element_path);
    if (!codes.insert(*element.row.CONSTR_CODE).second) {
      Fail(element_path + ".CONSTR_CODE",
           "елемент з кодом " + Shown(*element.row.CONSTR_CODE) + " уже є в літері");
    }
    letter.elements.push_back(std::move(element));
  }
  return letter;
}

// A table row: TITLE and the values, an empty value read as 0.
struct TableRow {
  std::optional<double> title;
  std::vector<double> values;
};

// The first cell of each row is TITLE and the rest are its values. A null TITLE stays empty, a
// null value becomes 0, and any other non-number cell is refused with its own index in the path.
std::vector<TableRow> ReadTableRows(const QJsonArray& rows, const std::string& path) {
  std::vector<TableRow> table;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const std::string row_path = Indexed(path, i);
    if (!rows.at(i).isArray()) Fail(row_path, "очікується масив [TITLE, VAL_1, …]");
    const QJsonArray cells = rows.at(i).toArray();
    if (cells.isEmpty()) Fail(row_path, "рядок таблиці порожній");
    TableRow row;
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const QJsonValue cell = cells.at(c);
      if (!cell.isNull() && !cell.isDouble()) Fail(Indexed(row_path, c), "очікується число");
      const std::optional<double> value =
          cell.isNull() ? std::nullopt : std::optional<double>(cell.toDouble());
      if (c == 0) {
        row.title = value;
      } else {
        row.values.push_back(value.value_or(0.0));
      }
    }
    table.push_back(std::move(row));
  }
  // The rows of an analog come ordered by TITLE, an empty TITLE first.
  std::stable_sort(table.begin(), table.end(), [](const TableRow& a, const TableRow& b) {
    // Empty titles compare equal to one another and sort before any title; stable_sort keeps equal
    // titles in document order, so titles 3, null, 1 come out as null, 1, 3.
    if (!a.title) return b.title.has_value();
    return b.title && *a.title < *b.title;
  });
  return table;
}

AnalogTable BuildTable(const QJsonArray& rows, int columns, const std::string& path) {
  AnalogTable table(columns);
  if (columns == 0) return table;  // the kind does not use this table
  for (const TableRow& row : ReadTableRows(rows, path)) {
    // Every row must carry exactly the layout's count of values; an empty TITLE is stored as 0.
    if (static_cast<int>(row.values.size()) != columns) {
      Fail(path, "кожен рядок таблиці має містити TITLE і " + std::to_string(columns) +
                     " значень");
    }
    table.AppendRow(row.title.value_or(0.0), row.values);
  }
  // This runs only after all rows are appended, and only this problem is refused here.
  if (table.Check() == AnalogTable::Problem::kColumnKeysNotDescending) {
    Fail(path, "ключі P/S у заголовку таблиці мають іти за спаданням");
  }
  return table;
}

// T_TYPE picks the layout, which sets how many values the volume and price rows carry. A point's
// PS, H_F or VOLUME that is absent or null reads as 0.
TableInput ReadTable(const QJsonObject& json, const std::string& path) {
  const Members members(json, path);
  TableInput table;
  table.t_type = members.RequiredInteger("T_TYPE");
  const valuation::TableKindLayout layout = valuation::LayoutOfKind(table.t_type);
  table.volume = BuildTable(members.Array("volume"), layout.volume_columns, members.PathOf("volume"));
  table.price = BuildTable(members.Array("price"), layout.price_columns, members.PathOf("price"));
  const QJsonArray points = members.Array("points");
  for (qsizetype i = 0; i < points.size(); ++i) {
    const std::string point_path = Indexed(members.PathOf("points"), i);
    const QJsonObject point_json = ObjectAt(points, i, point_path);
    const Members point(point_json, point_path);
    table.points.push_back({point.Number("PS").value_or(0.0), point.Number("H_F").value_or(0.0),
                            point.Number("VOLUME").value_or(0.0)});
  }
  return table;
}

}  // namespace

// The object is required, while DEVALUATION, letters and tables may be absent. Letter codes must
// be unique as exact strings within the object.
ValuateInput ReadValuateInput(const QJsonObject& document) {
  const Members top(document, "");
  ValuateInput input;
  input.object = ReadObject(top.RequiredObject("object"));
  input.devaluation = ReadDevaluation(top.Array("DEVALUATION"));

  const QJsonArray letters = top.Array("letters");
  std::set<std::string> letter_codes;
  for (qsizetype i = 0; i < letters.size(); ++i) {
    const std::string path = Indexed("letters", i);
    LetterInput letter = ReadLetter(ObjectAt(letters, i, path), path);
    if (!letter_codes.insert(letter.record.OBJ_SUB_CODE).second) {
      Fail(path + ".OBJ_SUB_CODE", "літера " + letter.record.OBJ_SUB_CODE + " уже є в об'єкті");
    }
    input.letters.push_back(std::move(letter));
  }

  const QJsonArray tables = top.Array("tables");
  for (qsizetype i = 0; i < tables.size(); ++i) {
    const std::string path = Indexed("tables", i);
    input.tables.push_back(ReadTable(ObjectAt(tables, i, path), path));
  }
  return input;
}

}  // namespace valuate
