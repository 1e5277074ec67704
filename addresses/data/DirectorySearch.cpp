/*
 * Runs the search boxes of the directory windows over rows already in the cache. Each filter
 * function first handles empty text by removing any filter and answering Off, then hands a
 * predicate to applyOrDrop, which keeps the filter only when a row is left. moveToCodeFrom never
 * filters: it reorders the directory and moves the cursor. rereadKeepingRowNumber is what
 * sendDirectoryChanges uses when a list keeps its row number. The only state involved is the
 * dataset's own filter, order and cursor.
 */
#include "addresses/data/DirectorySearch.h"

#include "platform/dataset/Dataset.h"

namespace addresses {
namespace {

// Applies the filter and keeps it only when some row is left.
SearchOutcome applyOrDrop(dataset::Dataset& directory, dataset::RowPredicate predicate)
{
    // The filter is set before the emptiness check because isEmpty sees only filtered rows;
    // clearing it again means a search with no hits leaves the full list in view.
    directory.setFilter(std::move(predicate));
    if (!directory.isEmpty())
        return SearchOutcome::Filtered;
    directory.clearFilter();
    return SearchOutcome::NothingFound;
}

} // namespace

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    // Trimming accepts " 12 "; toInt rejects "12a", "1.5" and values beyond int, which all give
    // nullopt.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

SearchOutcome filterByCodeFrom(dataset::Dataset& directory, const QString& codeField, const QString& text)
{
    if (text.isEmpty()) {
        removeSearchFilter(directory);
        return SearchOutcome::Off;
    }
    const std::optional<int> from = wholeNumber(text);
    if (!from) {
        // An earlier filter is dropped too, so once the box is cleared the whole directory shows.
        removeSearchFilter(directory);
        return SearchOutcome::Refused;
    }
    const int low = *from;
    return applyOrDrop(directory, [codeField, low](const dataset::RowView& row) {
        // NULL codes never match; with codes 4, 5, 6 and text "5", rows 5 and 6 stay.
        return !row.isNull(codeField) && row.asInt(codeField) >= low;
    });
}

SearchOutcome filterByTextPart(dataset::Dataset& directory, const QString& field, const QString& text)
{
    if (text.isEmpty()) {
        removeSearchFilter(directory);
        return SearchOutcome::Off;
    }
    return applyOrDrop(directory, [field, text](const dataset::RowView& row) {
        return row.asString(field).contains(text, Qt::CaseInsensitive);
    });
}

// Text that is no whole number, or a closed directory, returns false before the order is touched.
bool moveToCodeFrom(dataset::Dataset& directory, const QString& codeField, const QString& text)
{
    const std::optional<int> from = wholeNumber(text);
    if (!from || !directory.isOpen())
        return false;
    // The order is set before the scan, so rowAt walks by code and the first hit is the smallest
    // code at least the number: codes 3, 7, 9 and "5" land on 7. The new order stays even when
    // false is returned.
    directory.setOrder(dataset::orderBy(codeField + QStringLiteral(";NAME")));
    for (int i = 0; i < directory.recordCount(); ++i) {
        if (directory.rowAt(i).asInt(codeField) >= *from) {
            directory.moveTo(i);
            return true;
        }
    }
    return false;
}

bool removeSearchFilter(dataset::Dataset& directory)
{
    if (!directory.isFiltered())
        return false;
    directory.clearFilter();
    return true;
}

void rereadKeepingRowNumber(dataset::Dataset& directory)
{
    if (!directory.isOpen())
        return;
    // A pending edit is posted before recNo is read, so the re-read rows include it.
    directory.checkBrowseMode();
    const int at = directory.recNo();
    directory.refresh();
    // A negative recNo means no current row, so there is nothing to return to.
    if (at >= 0)
        directory.moveTo(at);
}

} // namespace addresses
