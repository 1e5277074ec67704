// The thirteen element groups of a letter in their fixed order. The group
// index is the position in this order; every per-group array of the
// valuation is indexed by it, and slot 13 (the letter's extensions) follows
// the groups without taking part in any sum.
#pragma once

#include <string_view>

#include "valuation/rules/records.h"

namespace valuation {

enum ElementGroup : int {
  kGroupFoundation = 0,        // the only group that the basement height corrects
  kGroupWalls = 1,
  kGroupPartitions = 2,
  kGroupOverlaps = 3,
  kGroupFloors = 4,
  kGroupRoof = 5,
  kGroupWindows = 6,
  kGroupDoors = 7,
  kGroupEngineering = 8,       // its coefficient is the appraiser's own
  kGroupDecorExternal = 9,
  kGroupDecorInternal = 10,
  kGroupBuildingElements = 11, // also prices the structures
  kGroupAdditionalEquipment = 12,
  kSlotExtensions = 13,
};

inline constexpr bool IsElementGroup(int group) {
  return group >= 0 && group < kElementGroupCount;
}

// The group's name as the calculation page shows it (UTF-8).
std::string_view GroupName(int group);

// The class of the element dictionary from which elements of the group are
// chosen; 0 for an index outside the thirteen groups.
int GroupDictionaryClass(int group);

}  // namespace valuation
