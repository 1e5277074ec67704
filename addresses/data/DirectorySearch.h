#pragma once
// The search boxes of the directory windows. Each box narrows or moves a
// directory by a rule written as a C++ predicate over the cached rows: what
// the user types is compared with the values, never built into a filter text,
// so quotes, percent signs and the like are just characters to look for.

#include <QString>

#include <optional>

namespace dataset { class Dataset; }

namespace addresses {

// What a search box did to its directory.
enum class SearchOutcome {
    Off,          // empty text: the filter is switched off
    Filtered,     // the directory shows the matching rows
    NothingFound, // no row matched: the filter is switched off again
    Refused,      // the text is not a whole number: the box is to be cleared with a beep
};

// A whole number typed into a code box; nullopt for anything else.
std::optional<int> wholeNumber(const QString& text);

// Code box: rows whose codeField is at least the typed number.
SearchOutcome filterByCodeFrom(dataset::Dataset& directory, const QString& codeField, const QString& text);

// Name box: rows whose field contains the text anywhere, letter case ignored.
SearchOutcome filterByTextPart(dataset::Dataset& directory, const QString& field, const QString& text);

// Picker code box: the directory is ordered by codeField (then NAME) and the
// cursor moves to the first row whose code is at least the number; the rows
// shown stay as they are. False for text that is not a whole number or when
// no row is that large.
bool moveToCodeFrom(dataset::Dataset& directory, const QString& codeField, const QString& text);

// Removes a search filter if one is set; true when it did.
bool removeSearchFilter(dataset::Dataset& directory);

// Posts a pending edit, re-reads the rows and returns to the same row number
// (not the same key): a list keeps the user's place in it.
void rereadKeepingRowNumber(dataset::Dataset& directory);

} // namespace addresses
