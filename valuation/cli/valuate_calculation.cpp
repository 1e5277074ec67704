/*
 * Valuate enters every letter of a checked input into a ValuationSession built from the object and
 * the depreciation table. It then looks up each point of every analog table and scans all computed
 * figures, throwing InputError at the first one that is not finite. The session and the point
 * results travel together in a ValuateResult, with points kept per table and per point in input
 * order, so later steps can address them by index. The check runs last because it reads what
 * EnterLetters and LookUpPoint leave behind.
 */
#include "valuate_calculation.h"

#include "valuation/rules/finite_figures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <stdexcept>

namespace valuate {
namespace {

using valuation::ElementKey;
using valuation::ValuationSession;

// Two orders are kept apart here: rows are added to the session sorted by CONSTR_CODE, while
// EnterLetter receives the document order as the typing order. For elements with codes 7 then 3,
// the rows go in as 3, 7 and are typed as 7, 3.
void EnterLetters(ValuationSession& session, const ValuateInput& input) {
  for (const LetterInput& letter : input.letters) {
    const int index = session.AddLetter(letter.record);
    std::vector<ElementKey> typing_order;
    typing_order.reserve(letter.elements.size());
    for (const ElementInput& element : letter.elements) {
      // The dereference relies on ReadElement having made CONSTR_CODE required.
      typing_order.push_back({element.group, *element.row.CONSTR_CODE});
    }
    // Loaded in the order the datasets keep them, each row goes to the end of
    // its group (codes are unique within a letter).
    std::vector<const ElementInput*> loading;
    loading.reserve(letter.elements.size());
    for (const ElementInput& element : letter.elements) loading.push_back(&element);
    std::sort(loading.begin(), loading.end(), [](const ElementInput* a, const ElementInput* b) {
      return *a->row.CONSTR_CODE < *b->row.CONSTR_CODE;
    });
    for (const ElementInput* element : loading) session.AddElement(index, element->group, element->row);
    // The input was checked, so every row exists and every value is accepted.
    if (!valuation::EnterLetter(session, index, typing_order)) {
      throw std::logic_error("letter " + letter.record.OBJ_SUB_CODE + " could not be entered");
    }
  }
  // An object without letters still gets its totals, all 0.
  if (input.letters.empty()) session.RecalculateAllLetters();
}

// Volume, sector and price are read at the point's own (ps, h_f). Only for kinds whose layout has
// shape_fit is the point moved onto the iso-volume line of point.volume and priced again there;
// otherwise fit stays empty and FIT_PRICE stays 0.
PointResult LookUpPoint(const TableInput& table, const PointInput& point) {
  PointResult result;
  const valuation::VolumeLookup volume =
      valuation::LookupVolumeTable(table.t_type, table.volume, point.ps, point.h_f);
  result.C_VOLUME = volume.volume;
  result.SECTOR_NUMBER = volume.sector;
  result.C_PRICE = valuation::LookupPriceTable(table.t_type, table.price, point.ps, point.h_f);
  if (valuation::LayoutOfKind(table.t_type).shape_fit) {
    result.fit = valuation::FitToVolume(table.t_type, table.volume, point.volume,
                                        {point.ps, point.h_f});
    result.FIT_PRICE =
        valuation::LookupPriceTable(table.t_type, table.price, result.fit->ps, result.fit->h_f);
  }
  return result;
}

// The letter part is left out when the code is empty, so a total reads as "object.<column>:
// значення …".
[[noreturn]] void RefuseFigure(const std::string& path, const std::string& letter_code) {
  throw InputError(path + ": " + (letter_code.empty() ? "" : "літера " + letter_code + ": ") +
                   "значення не обчислюється скінченним числом (вхідні значення завеликі)");
}

std::string LetterPath(std::size_t letter) { return "letters[" + std::to_string(letter) + "]"; }

// Each letter's figures, then the totals, then the points of the tables.
void CheckFiguresAreFinite(const ValuateInput& input, const ValuateResult& result) {
  // Session letter i is read against input.letters[i], so the session must hold the letters in
  // input order, as EnterLetters adds them.
  const ValuationSession& session = result.session;
  std::vector<valuation::LetterRecord> letters;
  for (int i = 0; i < session.LetterCount(); ++i) {
    const std::optional<valuation::UncomputableFigure> figure = valuation::FindUncomputableFigure(
        session.Letter(i), session.Elements(i), session.Object(), session.DevalKoeff(i));
    // Each record is collected before the skip, so the totals check sees every letter when none
    // was refused.
    letters.push_back(session.Letter(i));
    if (!figure) continue;
    std::string path = LetterPath(i);
    if (figure->constr_code) {
      const std::vector<ElementInput>& elements = input.letters[i].elements;
      // Codes are unique within a letter, so at most one element matches and the path gains a
      // single index, e.g. letters[1].elements[3].
      for (std::size_t e = 0; e < elements.size(); ++e) {
        if (elements[e].group == figure->group && elements[e].row.CONSTR_CODE == figure->constr_code) {
          path += ".elements[" + std::to_string(e) + "]";
        }
      }
    }
    RefuseFigure(path + "." + figure->column, session.Letter(i).OBJ_SUB_CODE);
  }
  if (auto total = valuation::FindUncomputableTotal(letters)) RefuseFigure("object." + total->column, {});
  for (std::size_t t = 0; t < result.points.size(); ++t) {
    for (std::size_t p = 0; p < result.points[t].size(); ++p) {
      const PointResult& point = result.points[t][p];
      // Without a fit, FIT_PS and FIT_H_F are checked as 0 and FIT_PRICE keeps its default 0, so
      // they never refuse such a point.
      const std::pair<const char*, double> figures[] = {
          {"C_VOLUME", point.C_VOLUME},
          {"C_PRICE", point.C_PRICE},
          {"FIT_PS", point.fit ? point.fit->ps : 0.0},
          {"FIT_H_F", point.fit ? point.fit->h_f : 0.0},
          {"FIT_PRICE", point.FIT_PRICE},
      };
      for (const auto& [column, value] : figures) {
        if (!std::isfinite(value)) {
          RefuseFigure("tables[" + std::to_string(t) + "].points[" + std::to_string(p) + "]." + column, {});
        }
      }
    }
  }
}

}  // namespace

ValuateResult Valuate(const ValuateInput& input) {
  ValuateResult result{ValuationSession(input.object, input.devaluation), {}};
  EnterLetters(result.session, input);
  for (const TableInput& table : input.tables) {
    // A table with no points still gets its empty entry, keeping result.points[t] aligned with
    // input.tables[t].
    std::vector<PointResult>& points = result.points.emplace_back();
    for (const PointInput& point : table.points) points.push_back(LookUpPoint(table, point));
  }
  CheckFiguresAreFinite(input, result);
  return result;
}

}  // namespace valuate
