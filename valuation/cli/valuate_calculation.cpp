#include "valuate_calculation.h"

#include <algorithm>
#include <stdexcept>

namespace valuate {
namespace {

using valuation::ElementKey;
using valuation::ValuationSession;

void EnterLetters(ValuationSession& session, const ValuateInput& input) {
  for (const LetterInput& letter : input.letters) {
    const int index = session.AddLetter(letter.record);
    std::vector<ElementKey> typing_order;
    typing_order.reserve(letter.elements.size());
    for (const ElementInput& element : letter.elements) {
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

}  // namespace

ValuateResult Valuate(const ValuateInput& input) {
  ValuateResult result{ValuationSession(input.object, input.devaluation), {}};
  EnterLetters(result.session, input);
  for (const TableInput& table : input.tables) {
    std::vector<PointResult>& points = result.points.emplace_back();
    for (const PointInput& point : table.points) points.push_back(LookUpPoint(table, point));
  }
  return result;
}

}  // namespace valuate
