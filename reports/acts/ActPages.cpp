#include "reports/acts/ActPages.h"

#include "platform/xlsx/Workbook.h"

#include <algorithm>

namespace reports {

void keepClosingRowsTogether(xlsx::Worksheet& sheet, int firstClosingRow)
{
    const int last = sheet.usedRange().lastRow;
    auto splitsClosing = [&](const std::vector<int>& starts) {
        return std::any_of(starts.begin(), starts.end(), [&](int s) { return s > firstClosingRow && s <= last; });
    };
    std::vector<int> starts = sheet.pageStarts();
    if (splitsClosing(starts)) {
        // The closing rows begin a page of their own, unless even a page of their own cannot hold them.
        std::vector<int> kept = sheet.pageStarts({firstClosingRow});
        if (!splitsClosing(kept))
            starts = std::move(kept);
    }
    sheet.setPageBreaks(starts);
}

} // namespace reports
