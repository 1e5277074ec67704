#include "valuate_output.h"

#include <optional>

#include <QJsonArray>
#include <QJsonValue>

namespace valuate {
namespace {

QJsonValue Json(const std::optional<double>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue Json(const std::optional<int>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

void WriteLetter(QJsonObject& json, const valuation::LetterRecord& letter,
                 const std::optional<double>& deval_koeff) {
  json[QStringLiteral("AREA_ALL")] = Json(letter.AREA_ALL);
  json[QStringLiteral("PS")] = Json(letter.PS);
  json[QStringLiteral("N")] = Json(letter.N);
  json[QStringLiteral("H")] = Json(letter.H);
  json[QStringLiteral("H_F")] = Json(letter.H_F);
  json[QStringLiteral("K")] = Json(letter.K);
  json[QStringLiteral("A")] = Json(letter.A);
  json[QStringLiteral("DEVAL_CODE")] = Json(letter.DEVAL_CODE);
  json[QStringLiteral("DEVAL_KOEFF")] = Json(deval_koeff);
  json[QStringLiteral("CALC_KOEFF")] = Json(letter.CALC_KOEFF);
  json[QStringLiteral("SUM_KOEFF")] = Json(letter.SUM_KOEFF);
  json[QStringLiteral("CALC_PRICE")] = Json(letter.CALC_PRICE);
  json[QStringLiteral("REBUILD_PRICE")] = Json(letter.REBUILD_PRICE);
  json[QStringLiteral("WEAR_PERCENTAGE")] = Json(letter.WEAR_PERCENTAGE);
  json[QStringLiteral("INVENT_PRICE")] = Json(letter.INVENT_PRICE);
  // Posting the letter wrote the defaults of these choices.
  json[QStringLiteral("BUILD_TYPE")] = Json(letter.BUILD_TYPE);
  json[QStringLiteral("DECORATIONS")] = Json(letter.DECORATIONS);
  json[QStringLiteral("MATERIAL_OBJ")] = Json(letter.MATERIAL_OBJ);
}

void WriteElement(QJsonObject& json, const valuation::ElementRow& row) {
  json[QStringLiteral("PERCENTAGE_NEW")] = Json(row.PERCENTAGE_NEW);
  json[QStringLiteral("PERCENTAGE_ADD")] = Json(row.PERCENTAGE_ADD);
  json[QStringLiteral("WEAR_PERCENTAGE_RES")] = Json(row.WEAR_PERCENTAGE_RES);
}

void WriteLetters(QJsonObject& document, const ValuateInput& input, const ValuateResult& result) {
  QJsonArray letters = document.value(QStringLiteral("letters")).toArray();
  for (qsizetype i = 0; i < letters.size(); ++i) {
    const int index = static_cast<int>(i);
    QJsonObject letter = letters.at(i).toObject();
    WriteLetter(letter, result.session.Letter(index), result.session.DevalKoeff(index));
    QJsonArray elements = letter.value(QStringLiteral("elements")).toArray();
    for (qsizetype e = 0; e < elements.size(); ++e) {
      const ElementInput& element = input.letters[i].elements[e];
      const valuation::ElementRow* row =
          result.session.FindElement(index, {element.group, *element.row.CONSTR_CODE});
      QJsonObject element_json = elements.at(e).toObject();
      if (row != nullptr) WriteElement(element_json, *row);
      elements[e] = element_json;
    }
    if (!elements.isEmpty()) letter[QStringLiteral("elements")] = elements;
    letters[i] = letter;
  }
  if (!letters.isEmpty()) document[QStringLiteral("letters")] = letters;
}

void WriteObject(QJsonObject& document, const valuation::ObjectRecord& object) {
  QJsonObject json = document.value(QStringLiteral("object")).toObject();
  json[QStringLiteral("REBUILD_PRICE_MAIN")] = Json(object.REBUILD_PRICE_MAIN);
  json[QStringLiteral("INVENT_PRICE_MAIN")] = Json(object.INVENT_PRICE_MAIN);
  json[QStringLiteral("REBUILD_PRICE_ALL")] = Json(object.REBUILD_PRICE_ALL);
  json[QStringLiteral("INVENT_PRICE_ALL")] = Json(object.INVENT_PRICE_ALL);
  document[QStringLiteral("object")] = json;
}

void WritePoint(QJsonObject& json, const PointResult& point) {
  json[QStringLiteral("C_VOLUME")] = point.C_VOLUME;
  json[QStringLiteral("SECTOR_NUMBER")] = point.SECTOR_NUMBER;
  json[QStringLiteral("C_PRICE")] = point.C_PRICE;
  if (point.fit) {
    json[QStringLiteral("FIT_PS")] = point.fit->ps;
    json[QStringLiteral("FIT_H_F")] = point.fit->h_f;
    json[QStringLiteral("FIT_PRICE")] = point.FIT_PRICE;
  }
}

void WriteTables(QJsonObject& document, const ValuateResult& result) {
  QJsonArray tables = document.value(QStringLiteral("tables")).toArray();
  for (qsizetype t = 0; t < tables.size(); ++t) {
    QJsonObject table = tables.at(t).toObject();
    QJsonArray points = table.value(QStringLiteral("points")).toArray();
    for (qsizetype p = 0; p < points.size(); ++p) {
      QJsonObject point = points.at(p).toObject();
      WritePoint(point, result.points[t][p]);
      points[p] = point;
    }
    if (!points.isEmpty()) table[QStringLiteral("points")] = points;
    tables[t] = table;
  }
  if (!tables.isEmpty()) document[QStringLiteral("tables")] = tables;
}

}  // namespace

void WriteResults(QJsonObject& document, const ValuateInput& input, const ValuateResult& result) {
  WriteObject(document, result.session.Object());
  WriteLetters(document, input, result);
  WriteTables(document, result);
}

}  // namespace valuate
