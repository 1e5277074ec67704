// Laying a sheet's rows out on printed pages, and its manual page breaks.

#include "platform/xlsx/WorkbookImpl.h"

#include "platform/xlsx/CellRef.h"

#include <QRegularExpression>

#include <cstring>
#include <set>

namespace xlsx {
namespace {

constexpr double kPointsPerInch = 72;
// A page is laid out to this share of its height: a program that draws a
// row a little taller still prints the page's rows on that page.
constexpr double kPageFill = 0.97;

struct Paper {
    int code;
    double width, height; // points, portrait
};
constexpr Paper kPapers[] = {
    {1, 612, 792}, {5, 612, 1008}, {8, 841.89, 1190.55}, {9, 595.28, 841.89}, {11, 419.53, 595.28},
};

// The printable height of a page, in the sheet's points (before scaling),
// and whether the setup lets rows run over as many pages as they need.
struct PageBox {
    double height = 0;
    bool rowsPaged = true;
};

double sheetWidthPoints(const Worksheet::Impl& s)
{
    int lastCol = 0;
    for (const auto& [number, row] : s.rows)
        if (!row.cells.empty())
            lastCol = std::max(lastCol, row.cells.back().col);
    for (const auto& [last, m] : s.merges)
        lastCol = std::max(lastCol, m.lastCol);
    double width = 0;
    for (int col = 1; col <= lastCol; ++col)
        width += columnWidthPoints(s.columnWidth(col));
    return width;
}

PageBox pageBox(const Worksheet::Impl& s)
{
    const pugi::xml_node ws = s.doc.child("worksheet");
    const pugi::xml_node setup = ws.child("pageSetup");
    const pugi::xml_node margins = ws.child("pageMargins");
    const int code = setup.attribute("paperSize").as_int(9);
    Paper paper = kPapers[3];
    for (const Paper& p : kPapers)
        if (p.code == code)
            paper = p;
    const bool landscape = std::strcmp(setup.attribute("orientation").value(), "landscape") == 0;
    const double pageWidth = landscape ? paper.height : paper.width;
    const double pageHeight = landscape ? paper.width : paper.height;
    const double printableWidth =
        pageWidth - (margins.attribute("left").as_double(0.7) + margins.attribute("right").as_double(0.7)) * kPointsPerInch;
    const double printableHeight =
        pageHeight - (margins.attribute("top").as_double(0.75) + margins.attribute("bottom").as_double(0.75)) * kPointsPerInch;

    double scale = setup.attribute("scale").as_double(100) / 100;
    if (ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool()) {
        if (setup.attribute("fitToHeight").as_int(1) != 0)
            return {0, false};
        const double wide = sheetWidthPoints(s);
        const int pagesWide = std::max(setup.attribute("fitToWidth").as_int(1), 1);
        scale = wide > 0 ? std::min(1.0, printableWidth * pagesWide / wide) : 1.0;
    }
    return {printableHeight / std::max(scale, 0.1) * kPageFill, true};
}

// The rows printed at the top of every page: "'Акт'!$8:$9" of the sheet's
// print titles. {0, 0} when there are none.
std::pair<int, int> titleRows(const Worksheet::Impl& s)
{
    const int index = s.index();
    for (pugi::xml_node n : s.book->workbook.child("workbook").child("definedNames").children("definedName")) {
        if (std::strcmp(n.attribute("name").value(), "_xlnm.Print_Titles") != 0 ||
            n.attribute("localSheetId").as_int(-1) != index)
            continue;
        static const QRegularExpression rows(QStringLiteral(R"(!\$?(\d+):\$?(\d+)(?:,|$))"));
        const QRegularExpressionMatch m = rows.match(QString::fromUtf8(n.text().get()));
        if (m.hasMatch())
            return {m.captured(1).toInt(), m.captured(2).toInt()};
    }
    return {0, 0};
}

int lastPrintedRow(const Worksheet::Impl& s)
{
    int last = s.range().lastRow;
    for (const auto& [lastRow, m] : s.merges)
        last = std::max(last, lastRow);
    return last;
}

// A row's height as printed: its own, or what its texts need on one line
// each (a wrapped one in its width), at least the sheet's default.
double printedHeight(const Worksheet::Impl& s, int row)
{
    const detail::Row* r = s.row(row);
    if (!r)
        return s.defaultRowHeight;
    if (const std::string* hidden = detail::findAttribute(r->attrs, "hidden"); hidden && (*hidden == "1" || *hidden == "true"))
        return 0;
    if (const std::string* ht = detail::findAttribute(r->attrs, "ht"))
        return std::strtod(ht->c_str(), nullptr);
    return std::max(s.defaultRowHeight, s.textHeight(row, false));
}

} // namespace

std::vector<int> Worksheet::pageStarts(const std::vector<int>& alsoStartAt) const
{
    const PageBox box = pageBox(*d);
    if (!box.rowsPaged)
        return {};
    std::set<int> forced(alsoStartAt.begin(), alsoStartAt.end());
    for (pugi::xml_node b : d->doc.child("worksheet").child("rowBreaks").children("brk"))
        forced.insert(b.attribute("id").as_int() + 1);
    const auto [titleFirst, titleLast] = titleRows(*d);
    double titles = 0;
    for (int r = titleFirst; titleFirst > 0 && r <= titleLast; ++r)
        titles += printedHeight(*d, r);

    std::vector<int> starts;
    double used = 0;
    const int last = lastPrintedRow(*d);
    for (int r = 1; r <= last; ++r) {
        const double h = printedHeight(*d, r);
        if (r > 1 && (forced.count(r) || (used > 0 && used + h > box.height))) {
            starts.push_back(r);
            used = titleFirst > 0 && r > titleLast ? titles : 0;
        }
        used += h;
    }
    return starts;
}

void Worksheet::setPageBreaks(const std::vector<int>& pageStarts)
{
    pugi::xml_node ws = d->doc.child("worksheet");
    ws.remove_child("rowBreaks");
    if (pageStarts.empty())
        return;
    // In the order the sheet's schema gives: after the page setup and its
    // header and footer, before column breaks and drawings.
    pugi::xml_node after;
    for (const char* n : {"printOptions", "pageMargins", "pageSetup", "headerFooter"})
        if (pugi::xml_node x = ws.child(n))
            after = x;
    if (!after)
        for (const char* n : {"sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
                              "sortState", "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr",
                              "conditionalFormatting", "dataValidations", "hyperlinks"})
            if (pugi::xml_node x = ws.child(n))
                after = x;
    pugi::xml_node breaks = after ? ws.insert_child_after("rowBreaks", after) : ws.append_child("rowBreaks");
    breaks.append_attribute("count") = static_cast<unsigned>(pageStarts.size());
    breaks.append_attribute("manualBreakCount") = static_cast<unsigned>(pageStarts.size());
    for (int start : pageStarts) {
        pugi::xml_node b = breaks.append_child("brk");
        b.append_attribute("id") = start - 1; // the last row of the page before
        b.append_attribute("max") = 16383;
        b.append_attribute("man") = 1;
    }
}

} // namespace xlsx
