// The input document of `valuate`, read and checked.
//
// The document is JSON: the object's MOUNT_KOEFF (required) and
// SEISMICITY_OBJ, the depreciation table DEVALUATION, the letters with their
// columns by database name and their elements, and analog tables with points
// to look up. An absent member or null is an empty field. The seismicity
// factors are constants of the calculation, so no SEISMICITY rows are read; a
// member the program does not know is left alone and comes back unchanged.
//
// A table's rows may come in any order: they are taken by ascending TITLE (an
// empty TITLE first) as the reference datasets hold them, and each must carry
// TITLE and the 13 or 16 values of its kind; a table the kind does not use is
// not read. A header whose P/S keys do not descend is refused; a table without
// a header or data rows is accepted and answers 0.
//
// Everything is checked before anything is computed; the first problem is
// reported as an InputError with a one-line Ukrainian message naming where it
// is (for example "letters[0].elements[2].WEAR_PERCENTAGE").
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <QJsonObject>

#include "valuation/rules/analog_tables.h"
#include "valuation/rules/records.h"

namespace valuate {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Purposes the reference base knows: 1 to 7.
inline constexpr int kFirstPurpose = 1;
inline constexpr int kLastPurpose = 7;

struct ElementInput {
  int group = 0;
  valuation::ElementRow row;
};

struct LetterInput {
  valuation::LetterRecord record;
  std::vector<ElementInput> elements;  // in the order they are typed
};

struct PointInput {
  double ps = 0.0;
  double h_f = 0.0;
  double volume = 0.0;
};

struct TableInput {
  int t_type = 0;
  valuation::AnalogTable volume;
  valuation::AnalogTable price;
  std::vector<PointInput> points;
};

struct ValuateInput {
  valuation::ObjectRecord object;
  std::vector<valuation::DevaluationRow> devaluation;
  std::vector<LetterInput> letters;
  std::vector<TableInput> tables;
};

// Throws InputError.
ValuateInput ReadValuateInput(const QJsonObject& document);

}  // namespace valuate
