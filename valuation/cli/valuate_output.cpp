/*
 * Writes a ValuateResult back into the document it was read from, matching by position. letters[i]
 * goes with session letter i and input.letters[i], elements[e] with input.letters[i].elements[e],
 * and tables[t].points[p] with result.points[t][p]. Because QJsonObject::value hands out copies,
 * UpdateEach and WriteObject copy a part out, change it and store it back. Members that the figure
 * lists do not name are left as they were.
 */
#include "valuate_output.h"

#include <optional>
#include <utility>

#include <QJsonArray>
#include <QJsonValue>

namespace valuate {
namespace {

// An empty optional becomes JSON null, so a cleared figure overwrites any old value instead of
// leaving it in place.
template <typename T>
QJsonValue Json(const std::optional<T>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A figure of a record written under its database name.
template <typename Record>
using DoubleFigure = std::pair<const char*, std::optional<double> Record::*>;
// Each figure pairs a JSON member name with a pointer to the record's member, so one loop in
// WriteFigures serves every record type.
template <typename Record>
using IntFigure = std::pair<const char*, std::optional<int> Record::*>;

template <typename Record, typename Figures>
void WriteFigures(QJsonObject& json, const Record& record, const Figures& figures) {
  // Each named member is overwritten, whatever the document held there before.
  for (const auto& [name, member] : figures) json[QLatin1String(name)] = Json(record.*member);
}

using valuation::ElementRow;
using valuation::LetterRecord;
using valuation::ObjectRecord;

const DoubleFigure<LetterRecord> kLetterFigures[] = {
    {"AREA_ALL", &LetterRecord::AREA_ALL},
    {"PS", &LetterRecord::PS},
    {"N", &LetterRecord::N},
    {"H", &LetterRecord::H},
    {"H_F", &LetterRecord::H_F},
    {"K", &LetterRecord::K},
    {"A", &LetterRecord::A},
    {"CALC_KOEFF", &LetterRecord::CALC_KOEFF},
    {"SUM_KOEFF", &LetterRecord::SUM_KOEFF},
    {"CALC_PRICE", &LetterRecord::CALC_PRICE},
    {"REBUILD_PRICE", &LetterRecord::REBUILD_PRICE},
    {"WEAR_PERCENTAGE", &LetterRecord::WEAR_PERCENTAGE},
    {"INVENT_PRICE", &LetterRecord::INVENT_PRICE},
};

// Posting the letter wrote the defaults of the three choices.
const IntFigure<LetterRecord> kLetterCodes[] = {
    {"DEVAL_CODE", &LetterRecord::DEVAL_CODE},
    {"BUILD_TYPE", &LetterRecord::BUILD_TYPE},
    {"DECORATIONS", &LetterRecord::DECORATIONS},
    {"MATERIAL_OBJ", &LetterRecord::MATERIAL_OBJ},
};

const DoubleFigure<ElementRow> kElementFigures[] = {
    {"PERCENTAGE_NEW", &ElementRow::PERCENTAGE_NEW},
    {"PERCENTAGE_ADD", &ElementRow::PERCENTAGE_ADD},
    {"WEAR_PERCENTAGE_RES", &ElementRow::WEAR_PERCENTAGE_RES},
};

const DoubleFigure<ObjectRecord> kObjectFigures[] = {
    {"REBUILD_PRICE_MAIN", &ObjectRecord::REBUILD_PRICE_MAIN},
    {"INVENT_PRICE_MAIN", &ObjectRecord::INVENT_PRICE_MAIN},
    {"REBUILD_PRICE_ALL", &ObjectRecord::REBUILD_PRICE_ALL},
    {"INVENT_PRICE_ALL", &ObjectRecord::INVENT_PRICE_ALL},
};

// Lets write(item, index) change each object of the array parent[key] in
// place; an absent or empty array stays as it was.
template <typename Write>
void UpdateEach(QJsonObject& parent, const QString& key, Write write) {
  // An absent or non-array member reads as an empty array. Storing back only when the array is
  // non-empty keeps an absent key from being added as [].
  QJsonArray array = parent.value(key).toArray();
  for (qsizetype i = 0; i < array.size(); ++i) {
    QJsonObject item = array.at(i).toObject();
    write(item, i);
    array[i] = item;
  }
  if (!array.isEmpty()) parent[key] = array;
}

void WriteLetters(QJsonObject& document, const ValuateInput& input, const ValuateResult& result) {
  UpdateEach(document, QStringLiteral("letters"), [&](QJsonObject& letter, qsizetype i) {
    // The same i indexes the document's letters, input.letters and the session, so the document
    // must be the one ReadValuateInput read.
    const int index = static_cast<int>(i);
    WriteFigures(letter, result.session.Letter(index), kLetterFigures);
    WriteFigures(letter, result.session.Letter(index), kLetterCodes);
    letter[QStringLiteral("DEVAL_KOEFF")] = Json(result.session.DevalKoeff(index));
    UpdateEach(letter, QStringLiteral("elements"), [&](QJsonObject& element_json, qsizetype e) {
      const ElementInput& element = input.letters[i].elements[e];
      // If the session has no row with this group and code, the element's JSON is left untouched.
      const ElementRow* row = result.session.FindElement(index, {element.group, *element.row.CONSTR_CODE});
      if (row != nullptr) WriteFigures(element_json, *row, kElementFigures);
    });
  });
}

void WriteObject(QJsonObject& document, const ObjectRecord& object) {
  // Other members of object, such as MOUNT_KOEFF, stay as given.
  QJsonObject json = document.value(QStringLiteral("object")).toObject();
  WriteFigures(json, object, kObjectFigures);
  document[QStringLiteral("object")] = json;
}

void WritePoint(QJsonObject& json, const PointResult& point) {
  json[QStringLiteral("C_VOLUME")] = point.C_VOLUME;
  json[QStringLiteral("SECTOR_NUMBER")] = point.SECTOR_NUMBER;
  json[QStringLiteral("C_PRICE")] = point.C_PRICE;
  // FIT_* members are written only for fitted kinds; for other kinds, whatever the document
  // already holds there remains.
  if (point.fit) {
    json[QStringLiteral("FIT_PS")] = point.fit->ps;
    json[QStringLiteral("FIT_H_F")] = point.fit->h_f;
    json[QStringLiteral("FIT_PRICE")] = point.FIT_PRICE;
  }
}

void WriteTables(QJsonObject& document, const ValuateResult& result) {
  UpdateEach(document, QStringLiteral("tables"), [&](QJsonObject& table, qsizetype t) {
    UpdateEach(table, QStringLiteral("points"),
               [&](QJsonObject& point, qsizetype p) { WritePoint(point, result.points[t][p]); });
  });
}

}  // namespace

// Each step writes a different top-level member, so their order does not change the result.
void WriteResults(QJsonObject& document, const ValuateInput& input, const ValuateResult& result) {
  WriteObject(document, result.session.Object());
  WriteLetters(document, input, result);
  WriteTables(document, result);
}

}  // namespace valuate
