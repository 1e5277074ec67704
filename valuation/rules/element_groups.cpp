/*
 * Holds the display name and dictionary class of each element group in a fixed table indexed by
 * group number.
 */
#include "valuation/rules/element_groups.h"

#include <array>

namespace valuation {
namespace {

struct GroupInfo {
  std::string_view name;
  int dictionary_class;
};

// Rows must stay in the order of the ElementGroup values, since the group index is used directly
// as the array position.
constexpr std::array<GroupInfo, kElementGroupCount> kGroups{{
    {"Фундаменти та цоколь", 192},
    {"Стіни", 193},
    {"Перегородки", 197},
    {"Перекриття", 194},
    {"Підлога", 195},
    {"Дах і покрівля", 196},
    {"Вікна і балконні двері", 202},
    {"Двері", 203},
    {"Інженерне обладнання", 207},
    {"Оздоблення зовнішнє", 204},
    {"Оздоблення внутрішнє", 198},
    {"Елементи будівель та окремі споруди", 7},
    {"Додаткове обладнання", 208},
}};

}  // namespace

std::string_view GroupName(int group) {
  return IsElementGroup(group) ? kGroups[group].name : std::string_view{};
}

int GroupDictionaryClass(int group) {
  return IsElementGroup(group) ? kGroups[group].dictionary_class : 0;
}

}  // namespace valuation
