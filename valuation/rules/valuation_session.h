// The edited object as the object data module holds it, with the reactions
// that each change of a field sets off, replayed in the order the data module
// runs them. The data module follows the same sequence over its datasets; the
// command-line calculator and the tests drive this class directly.
//
// What each change sets off:
//   a measured value or the purpose   the letter's geometry (what happens to the
//                                     letter's analog asks the appraiser and is
//                                     left to the caller)
//   the year of building              the letter is posted, its depreciation
//                                     period found, then as a letter choice
//   a letter choice (work method, finish, building type, depreciation period)
//                                     the letter is posted and recalculated
//   the letter's wear typed           every element takes it, then the letter
//                                     is recalculated
//   the basement height               the foundation's current row is
//                                     corrected and posted
//   a structure's units or price      the structure is recalculated and priced
//   the object's seismicity or index  every letter is recalculated
//   an element's field                the row rules (element_rules.h)
//   an element posted or deleted      the weights of all groups are
//                                     renormalised and the letter recalculated
// Every recalculation of a letter rebuilds the object's four totals from all
// its letters. They are summed when next read, once for any number of
// recalculations in between: always in letter order from the first, so the
// figures are those of an immediate rebuild, and entering many letters stays
// linear in their number.
//
// A value its field does not accept (wear outside 0 to 95, an index outside
// 0.1 to 100) is refused: the setter answers false and nothing changes.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "valuation/rules/element_rules.h"
#include "valuation/rules/records.h"

namespace valuation {

// An element row of a letter: its group and its element code.
struct ElementKey {
  int group = 0;
  double constr_code = 0.0;
};

class ValuationSession {
 public:
  enum class MeasuredField {
    VOLUME,
    PERIMETER,
    AREA_BASEMENT,
    AREA_FLOOR_1,
    AREA_FLOOR_2,
    AREA_FLOOR_3,
    AREA_FLOOR_4,
    AREA_OTHER,
    AREA_GROUND_FLOOR,
    AREA_GARRET,
  };
  // The measured fields in the order of the letter page.
  static constexpr MeasuredField kMeasuredFields[] = {
      MeasuredField::VOLUME,       MeasuredField::PERIMETER,    MeasuredField::AREA_BASEMENT,
      MeasuredField::AREA_FLOOR_1, MeasuredField::AREA_FLOOR_2, MeasuredField::AREA_FLOOR_3,
      MeasuredField::AREA_FLOOR_4, MeasuredField::AREA_OTHER,   MeasuredField::AREA_GROUND_FLOOR,
      MeasuredField::AREA_GARRET,
  };
  enum class LetterChoice { BUILD_TYPE, DECORATIONS, MATERIAL_OBJ, DEVAL_CODE };
  enum class StructureField { FLOORS_FACT, PRICE };

  ValuationSession(ObjectRecord object, std::vector<DevaluationRow> devaluation);

  // Loading, as the rows are read from the database: no rule runs.
  int AddLetter(LetterRecord letter);
  // The row goes into its group in ascending CONSTR_CODE, after equal codes.
  // False for a group outside 0 to 12 or an unknown letter.
  bool AddElement(int letter, int group, ElementRow row);

  // The object with its totals summed over the letters as they are now.
  const ObjectRecord& Object() const;
  int LetterCount() const { return static_cast<int>(letters_.size()); }
  const LetterRecord& Letter(int letter) const { return letters_[letter].record; }
  const LetterElements& Elements(int letter) const { return letters_[letter].elements; }
  const ElementRow* FindElement(int letter, ElementKey key) const;
  // The group sums as the last renormalisation or recalculation left them
  // (the captions of the calculation page show GroupWeightAdd).
  const GroupSums& Sums(int letter) const { return letters_[letter].sums; }
  // The coefficient of the letter's depreciation period (shown, not stored).
  std::optional<double> DevalKoeff(int letter) const;

  // --- The letter ----------------------------------------------------------
  void SetMeasuredValue(int letter, MeasuredField field, std::optional<double> value);
  void SetPurpose(int letter, std::optional<int> purpose);
  void SetYearOfBuilding(int letter, std::optional<int> year);
  void SetLetterChoice(int letter, LetterChoice field, std::optional<int> value);
  bool SetLetterWear(int letter, std::optional<double> wear);
  // The foundation group's current row is the one given; nothing happens to
  // the elements when there is none.
  void SetBasementHeight(int letter, std::optional<double> height,
                         std::optional<ElementKey> current_foundation_row);
  void SetStructureField(int letter, StructureField field, std::optional<double> value);
  // Posting the letter writes the defaults of its choices.
  void PostLetter(int letter);

  // --- The object ------------------------------------------------------------
  void SetSeismicity(std::optional<int> seismicity);
  bool SetMountKoeff(std::optional<double> mount_koeff);

  // --- Element rows (false: no such row, or a value the field refuses) -------
  bool SetElementKoeff(int letter, ElementKey key, std::optional<double> koeff);
  bool SetElementWear(int letter, ElementKey key, std::optional<double> wear);
  bool SetElementUserKoeff(int letter, ElementKey key, std::optional<double> user_koeff);
  bool SetElementFacingPrice(int letter, ElementKey key, std::optional<double> facing_price);
  void PostElement(int letter);
  bool DeleteElement(int letter, ElementKey key);

  // --- Recalculation -----------------------------------------------------------
  void RecalculateLetter(int letter);
  void RecalculateAllLetters();

 private:
  struct LetterState {
    LetterRecord record;
    LetterElements elements;
    GroupSums sums;
  };

  ElementRow* FindRow(int letter, ElementKey key);
  void RenormaliseAndRecalculate(int letter);
  void UpdateObjectTotals() const;

  friend bool EnterLetter(ValuationSession&, int, std::span<const ElementKey>);
  bool TypeElements(int letter, std::span<const ElementKey> typing_order);

  mutable ObjectRecord object_;
  mutable bool totals_stale_ = false;
  std::vector<DevaluationRow> devaluation_;
  std::vector<LetterState> letters_;
};

// A letter entered as the appraiser enters it: the measured values typed in
// the order of the letter page, then the year of building, then for each row
// of typing_order its KOEFF and WEAR_PERCENTAGE typed and the row posted. The
// values typed are those the records hold; the analog stays as it is.
// False when a row of typing_order is missing or one of its values is refused.
//
// Each post renormalises every row of the letter from the total T of the
// corrected weights, and the letter is recalculated. When T is positive after
// the last row, that last post rewrites every row and figure from the final
// values alone, so the rows are typed first and posted once: the same figures
// in time linear in the rows. Otherwise the rows keep the shares of the last
// post at which T was positive; that post is found by counting the rows of
// positive weight (T of weights that are none negative is positive exactly
// when one is), and only a letter with a negative weight is replayed post by
// post.
bool EnterLetter(ValuationSession& session, int letter, std::span<const ElementKey> typing_order);

}  // namespace valuation
