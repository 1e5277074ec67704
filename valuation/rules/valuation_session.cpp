/*
 * Holds one object's records in memory and replays, in a fixed order, the reactions each edited
 * field sets off, leaving the arithmetic to the included rule files. Letters and elements are
 * loaded by index through AddLetter and AddElement, and every later call addresses them by that
 * index and an ElementKey of group and code. Element setters only write a row; PostElement or
 * DeleteElement then renormalises the weights, and RecalculateLetter rebuilds the group sums and
 * the letter's figures. A recalculation only marks the object's totals stale, and Object() sums
 * them when read. EnterLetter replays a whole letter's entry through these same methods.
 */
#include "valuation/rules/valuation_session.h"

#include <algorithm>
#include <utility>

#include "valuation/rules/depreciation.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/field_rules.h"
#include "valuation/rules/geometry.h"
#include "valuation/rules/letter_calculation.h"

namespace valuation {
namespace {

// The measured field of a letter record, writable or not as the record is.
template <typename Record>
auto& MeasuredValue(Record& record, ValuationSession::MeasuredField field) {
  using Field = ValuationSession::MeasuredField;
  // Each enumerator maps to the member of the same name; the reference is const or not as the
  // record is, so EnterLetter reads through it and SetMeasuredValue writes through it.
  switch (field) {
    case Field::VOLUME: return record.VOLUME;
    case Field::PERIMETER: return record.PERIMETER;
    case Field::AREA_BASEMENT: return record.AREA_BASEMENT;
    case Field::AREA_FLOOR_1: return record.AREA_FLOOR_1;
    case Field::AREA_FLOOR_2: return record.AREA_FLOOR_2;
    case Field::AREA_FLOOR_3: return record.AREA_FLOOR_3;
    case Field::AREA_FLOOR_4: return record.AREA_FLOOR_4;
    case Field::AREA_OTHER: return record.AREA_OTHER;
    case Field::AREA_GROUND_FLOOR: return record.AREA_GROUND_FLOOR;
    case Field::AREA_GARRET: return record.AREA_GARRET;
  }
  return record.VOLUME;
}

}  // namespace

ValuationSession::ValuationSession(ObjectRecord object, std::vector<DevaluationRow> devaluation)
    : object_(std::move(object)), devaluation_(std::move(devaluation)) {}

int ValuationSession::AddLetter(LetterRecord letter) {
  // The new letter starts with no elements and default sums; the index returned is the one every
  // later call takes.
  letters_.push_back(LetterState{std::move(letter), {}, {}});
  return LetterCount() - 1;
}

bool ValuationSession::AddElement(int letter, int group, ElementRow row) {
  if (letter < 0 || letter >= LetterCount() || !IsElementGroup(group)) return false;
  std::vector<ElementRow>& rows = letters_[letter].elements[group];
  // An empty code sorts first, as in the datasets' index.
  const auto code_less = [](const ElementRow& a, const ElementRow& b) {
    // An empty code is below any present code, and two empty codes compare equal, so they keep
    // their loading order.
    if (!a.CONSTR_CODE) return b.CONSTR_CODE.has_value();
    return b.CONSTR_CODE && *a.CONSTR_CODE < *b.CONSTR_CODE;
  };
  // upper_bound places the row after every equal code: with codes 1, 2, 2, 3 a new 2 goes to index
  // 3, so the row found by that code stays the first one loaded.
  rows.insert(std::upper_bound(rows.begin(), rows.end(), row, code_less), std::move(row));
  return true;
}

const ElementRow* ValuationSession::FindElement(int letter, ElementKey key) const {
  // FindRow changes nothing, so casting away const only lets the const lookup share its search.
  return const_cast<ValuationSession*>(this)->FindRow(letter, key);
}

ElementRow* ValuationSession::FindRow(int letter, ElementKey key) {
  if (letter < 0 || letter >= LetterCount() || !IsElementGroup(key.group)) return nullptr;
  // The group is kept in ascending code, an empty code first: the first row
  // of the code is found by halving.
  std::vector<ElementRow>& rows = letters_[letter].elements[key.group];
  // The predicate skips empty and smaller codes, landing on the first row not below the key: with
  // codes 1, 2, 2, 3 a key of 2 finds index 1, and a later duplicate is never reached by key.
  const auto row = std::lower_bound(rows.begin(), rows.end(), key.constr_code,
                                    [](const ElementRow& candidate, double code) {
                                      return !candidate.CONSTR_CODE || *candidate.CONSTR_CODE < code;
                                    });
  // An empty code never matches, and a code that is not stored answers nullptr.
  if (row == rows.end() || !row->CONSTR_CODE || *row->CONSTR_CODE != key.constr_code) return nullptr;
  return &*row;
}

std::optional<double> ValuationSession::DevalKoeff(int letter) const {
  return DevaluationKoeff(Letter(letter).DEVAL_CODE, devaluation_);
}

void ValuationSession::SetMeasuredValue(int letter, MeasuredField field,
                                        std::optional<double> value) {
  // letter must be an index returned by AddLetter; the letter setters index letters_ without
  // checking it.
  LetterRecord& record = letters_[letter].record;
  MeasuredValue(record, field) = value;
  UpdateGeometry(record);
}

void ValuationSession::SetPurpose(int letter, std::optional<int> purpose) {
  LetterRecord& record = letters_[letter].record;
  record.PURPOSE_CODE = purpose;
  UpdateGeometry(record);
}

void ValuationSession::SetYearOfBuilding(int letter, std::optional<int> year) {
  // Posting comes first, so the choice defaults are written before the new year and its period.
  PostLetter(letter);
  LetterRecord& record = letters_[letter].record;
  record.DATE_OF_BUILDING = year;
  // The period is first cleared to 0 and then set; each change recalculates
  // the letter, and only the last one shows in the figures.
  SetLetterChoice(letter, LetterChoice::DEVAL_CODE, DevaluationPeriod(year, devaluation_));
}

void ValuationSession::SetLetterChoice(int letter, LetterChoice field, std::optional<int> value) {
  LetterRecord& record = letters_[letter].record;
  switch (field) {
    case LetterChoice::BUILD_TYPE: record.BUILD_TYPE = value; break;
    case LetterChoice::DECORATIONS: record.DECORATIONS = value; break;
    case LetterChoice::MATERIAL_OBJ: record.MATERIAL_OBJ = value; break;
    case LetterChoice::DEVAL_CODE: record.DEVAL_CODE = value; break;
  }
  // The letter is posted after the field is written, so the defaults are applied with the new
  // choice in place, and only then recalculated.
  PostLetter(letter);
  RecalculateLetter(letter);
}

bool ValuationSession::SetLetterWear(int letter, std::optional<double> wear) {
  // A refused wear returns before anything is written, to the letter or to any row.
  if (!IsWearAccepted(wear)) return false;
  LetterState& state = letters_[letter];
  state.record.WEAR_PERCENTAGE = wear;
  // Each row takes the letter's wear and is posted with the post reaction
  // held off: no renormalisation, one recalculation at the end.
  for (std::vector<ElementRow>& group : state.elements) {
    for (ElementRow& row : group) SetWear(row, wear);
  }
  // RecalculateLetter sums the groups as they stand; it does not renormalise the weights.
  RecalculateLetter(letter);
  return true;
}

void ValuationSession::SetBasementHeight(int letter, std::optional<double> height,
                                         std::optional<ElementKey> current_foundation_row) {
  // The height is stored even without a foundation row; then nothing is recalculated.
  letters_[letter].record.BASEMENT_HEIGHT = height;
  // A row of any other group is ignored, so only kGroupFoundation is corrected.
  if (!current_foundation_row || current_foundation_row->group != kGroupFoundation) return;
  ElementRow* row = FindRow(letter, *current_foundation_row);
  // ApplyBasementHeight answers whether the row was corrected; only then is it posted, which
  // renormalises and recalculates the letter.
  if (row != nullptr && ApplyBasementHeight(*row, height)) PostElement(letter);
}

void ValuationSession::SetStructureField(int letter, StructureField field,
                                         std::optional<double> value) {
  LetterRecord& record = letters_[letter].record;
  if (field == StructureField::FLOORS_FACT) {
    record.FLOORS_FACT = value;
  } else {
    record.PRICE = value;
  }
  // A letter that is not a structure keeps the new value but is not recalculated.
  if (IsStructure(record)) RecalculateLetter(letter);
}

void ValuationSession::PostLetter(int letter) { ApplyPostDefaults(letters_[letter].record); }

void ValuationSession::SetSeismicity(std::optional<int> seismicity) {
  // Unlike the index, the seismicity is stored without a range check.
  object_.SEISMICITY_OBJ = seismicity;
  RecalculateAllLetters();
}

bool ValuationSession::SetMountKoeff(std::optional<double> mount_koeff) {
  if (!IsMountKoeffAccepted(mount_koeff)) return false;
  object_.MOUNT_KOEFF = mount_koeff;
  RecalculateAllLetters();
  return true;
}

bool ValuationSession::SetElementKoeff(int letter, ElementKey key, std::optional<double> koeff) {
  ElementRow* row = FindRow(letter, key);
  if (row == nullptr) return false;
  // Only the row is written; its new weight reaches the letter when PostElement renormalises and
  // recalculates.
  SetKoeff(*row, koeff);
  return true;
}

bool ValuationSession::SetElementWear(int letter, ElementKey key, std::optional<double> wear) {
  ElementRow* row = FindRow(letter, key);
  if (row == nullptr || !IsWearAccepted(wear)) return false;
  SetWear(*row, wear);
  return true;
}

bool ValuationSession::SetElementUserKoeff(int letter, ElementKey key,
                                           std::optional<double> user_koeff) {
  ElementRow* row = FindRow(letter, key);
  if (row == nullptr) return false;
  // The rule also reads the row's group and the letter's basement height, so both go with the
  // value.
  SetUserKoeff(*row, key.group, user_koeff, Letter(letter).BASEMENT_HEIGHT);
  return true;
}

bool ValuationSession::SetElementFacingPrice(int letter, ElementKey key,
                                             std::optional<double> facing_price) {
  ElementRow* row = FindRow(letter, key);
  if (row == nullptr) return false;
  SetFacingPrice(*row, key.group, facing_price, Letter(letter).BASEMENT_HEIGHT);
  return true;
}

void ValuationSession::PostElement(int letter) { RenormaliseAndRecalculate(letter); }

bool ValuationSession::DeleteElement(int letter, ElementKey key) {
  const ElementRow* row = FindRow(letter, key);
  if (row == nullptr) return false;
  std::vector<ElementRow>& rows = letters_[letter].elements[key.group];
  // The index is the row's distance from the vector's start; the pointer is not used after the
  // erase.
  rows.erase(rows.begin() + (row - rows.data()));
  RenormaliseAndRecalculate(letter);
  return true;
}

void ValuationSession::RenormaliseAndRecalculate(int letter) {
  LetterState& state = letters_[letter];
  state.sums = RenormaliseGroupWeights(state.elements);
  RecalculateLetter(letter);
}

void ValuationSession::RecalculateLetter(int letter) {
  LetterState& state = letters_[letter];
  state.sums = SumGroups(state.elements);
  valuation::RecalculateLetter(state.record, state.sums, object_, DevalKoeff(letter));
  // The totals are only marked here; Object() rebuilds them once for any number of recalculations.
  totals_stale_ = true;
}

void ValuationSession::RecalculateAllLetters() {
  for (int letter = 0; letter < LetterCount(); ++letter) RecalculateLetter(letter);
  totals_stale_ = true;  // an object without letters gets zero totals
}

const ObjectRecord& ValuationSession::Object() const {
  // Object() is const yet may rebuild the totals, which is why object_ and totals_stale_ are
  // mutable.
  if (totals_stale_) UpdateObjectTotals();
  return object_;
}

void ValuationSession::UpdateObjectTotals() const {
  ObjectTotals totals;
  for (const LetterState& state : letters_) AddToTotals(totals, state.record);
  StoreTotals(object_, totals);
  totals_stale_ = false;
}

namespace {

// A row of a letter by its place: group and position in the group.
struct RowPlace {
  int group = 0;
  std::size_t index = 0;
};

struct TypedValues {
  std::optional<double> koeff;
  std::optional<double> wear;
};

// KOEFF and WEAR_PERCENTAGE typed into the row, as the grid would; false
// when the field refuses the wear.
bool TypeInto(ElementRow& row, const TypedValues& typed) {
  // The wear is checked before anything is typed, so a refused row is left untouched.
  if (!IsWearAccepted(typed.wear)) return false;
  SetKoeff(row, typed.koeff);
  SetWear(row, typed.wear);
  return true;
}

double TotalWeight(const LetterElements& elements) {
  return SumSlots(SumGroups(elements).GroupWeightNew);
}

}  // namespace

bool ValuationSession::TypeElements(int letter, std::span<const ElementKey> typing_order) {
  if (typing_order.empty()) return true;  // nothing posted
  LetterState& state = letters_[letter];
  std::vector<RowPlace> places;
  std::vector<TypedValues> typed;
  places.reserve(typing_order.size());
  typed.reserve(typing_order.size());
  // Every key is resolved before any typing, so a missing row answers false with the letter
  // unchanged.
  for (const ElementKey& key : typing_order) {
    const ElementRow* row = FindRow(letter, key);
    if (row == nullptr) return false;
    const std::vector<ElementRow>& rows = state.elements[key.group];
    // Places are indices, not pointers, so one place addresses the live rows, before and scratch
    // alike.
    places.push_back({key.group, static_cast<std::size_t>(row - rows.data())});
    typed.push_back({row->KOEFF, row->WEAR_PERCENTAGE});
  }
  const auto type_steps = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (!TypeInto(state.elements[places[i].group][places[i].index], typed[i])) return false;
    }
    return true;
  };

  const LetterElements before = state.elements;
  // A refused wear stops the typing at that row, without a post.
  if (!type_steps(0, places.size())) return false;
  if (TotalWeight(state.elements) > 0.0) {
    RenormaliseAndRecalculate(letter);
    return true;
  }

  // No positive total after the last post: find the last post that had one.
  LetterElements scratch = before;
  // positive counts the rows whose PERCENTAGE_NEW is above zero; negative records whether any is
  // below.
  int positive = 0;
  bool negative = false;
  for (const std::vector<ElementRow>& group : scratch) {
    for (const ElementRow& row : group) {
      positive += Num(row.PERCENTAGE_NEW) > 0.0;
      negative = negative || Num(row.PERCENTAGE_NEW) < 0.0;
    }
  }
  std::optional<std::size_t> last_positive_post;
  // The typing is replayed on scratch only, adjusting the count row by row; the loop ends at the
  // first negative weight.
  for (std::size_t i = 0; i < places.size() && !negative; ++i) {
    ElementRow& row = scratch[places[i].group][places[i].index];
    positive -= Num(row.PERCENTAGE_NEW) > 0.0;
    TypeInto(row, typed[i]);
    positive += Num(row.PERCENTAGE_NEW) > 0.0;
    // Set from this row alone; the loop ends as soon as it is true, so it never needs clearing.
    negative = Num(row.PERCENTAGE_NEW) < 0.0;
    // Example: two positive rows before typing; step 0 zeroes one (count 1, last_positive_post 0),
    // step 1 zeroes the other (count 0), so the shares of post 0 are kept.
    if (positive > 0) last_positive_post = i;
  }

  // The live rows go back to their untyped state for the real replay.
  state.elements = before;
  if (negative) {  // the sign of T depends on the order of the additions
    for (std::size_t i = 0; i < places.size(); ++i) {
      // Each row is typed and posted before the next, so the additions happen in the same order as
      // the appraiser's posts.
      if (!type_steps(i, i + 1)) return false;
      RenormaliseAndRecalculate(letter);
    }
    return true;
  }
  std::size_t typed_so_far = 0;
  if (last_positive_post) {
    typed_so_far = *last_positive_post + 1;
    // Rows up to the last positive post are typed, then renormalised once, which gives the shares
    // of that post.
    type_steps(0, typed_so_far);
    RenormaliseGroupWeights(state.elements);
  }
  // The remaining rows are typed without renormalising; every wear passed the first pass, so the
  // ignored results cannot be false.
  type_steps(typed_so_far, places.size());
  RenormaliseAndRecalculate(letter);  // T is not positive: nothing renormalised
  return true;
}

bool EnterLetter(ValuationSession& session, int letter, std::span<const ElementKey> typing_order) {
  // Each measured value is read and written back unchanged, in page order, so its geometry
  // reaction runs as if it were typed.
  for (ValuationSession::MeasuredField field : ValuationSession::kMeasuredFields) {
    const std::optional<double> value = MeasuredValue(session.Letter(letter), field);
    session.SetMeasuredValue(letter, field, value);
  }
  // The stored year is set again, which posts the letter, finds its depreciation period and
  // recalculates it.
  session.SetYearOfBuilding(letter, session.Letter(letter).DATE_OF_BUILDING);
  return session.TypeElements(letter, typing_order);
}

}  // namespace valuation

