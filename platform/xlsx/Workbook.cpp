/*
 * Reads a spreadsheet package into pugixml documents plus per-sheet row records, lets callers read
 * and edit cells, row heights, merges and sheet visibility, and writes the package back.
 * Workbook::Impl::load parses content types, relationships, the workbook, styles and shared
 * strings, then each sheet, and indexes formulas only after every sheet's rows are read. Each
 * sheet keeps its merged ranges keyed by their last row and a formula index keyed by the largest
 * row a formula names on it, so insertRow can renumber rows, merges, formulas, defined names and
 * other sheet ranges from the insertion point down. saveAs flushes merges and dimensions, splices
 * the row records into each sheet's XML, and replaces the target through a temporary file in the
 * same folder.
 */
#include "platform/xlsx/Workbook.h"

#include "platform/xlsx/CellRef.h"
#include "platform/xlsx/Package.h"
#include "platform/xlsx/SheetData.h"
#include "platform/xlsx/TextLayout.h"
#include "platform/xlsx/WorkbookImpl.h"

#include <QDir>
#include <QLocale>
#include <QFileInfo>
#include <QTemporaryFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace xlsx {

using detail::Cell;
using detail::CellType;
using detail::Formula;
using detail::Row;

namespace {

// Written over the workbook's Override in saveAs, so a file opened from a template is saved as an
// ordinary workbook; isTemplate compares against kTemplateType.
const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char* kTemplateType = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
// Matched against the full Type string, while styles and shared strings in load are matched only
// by the end of their Type.
const char* kCalcChainRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
const char* kOfficeDocumentRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// pugixml attribute and text values are UTF-8, as is everything serialize writes, so both
// directions go through UTF-8.
QString qs(const char* s) { return QString::fromUtf8(s); }
std::string u8(const QString& s) { return s.toStdString(); }

// Throws Error naming the part when it does not parse. parse_ws_pcdata_single keeps text made only
// of whitespace when it is an element's sole child, so a shared string holding just spaces keeps
// them instead of becoming empty.
void parse(pugi::xml_document& doc, const QByteArray& data, const QString& part)
{
    const pugi::xml_parse_result r = doc.load_buffer(data.constData(), static_cast<size_t>(data.size()),
                                                     pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        throw Error("the part " + part.toStdString() + " is not valid XML");
}

// Collects pugixml's output chunks into one QByteArray.
struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), static_cast<qsizetype>(size)); }
};

QByteArray serialize(const pugi::xml_document& doc)
{
    ByteWriter w;
    // Raw format with no indentation: whitespace added between elements would become part of text
    // such as shared strings or formulas when the part is read again.
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.out);
}

// Relationship targets are relative to the folder of the part that names them.
QString resolveTarget(const QString& baseFolder, const QString& target)
{
    // A target starting with a slash is absolute within the package, and package names carry no
    // leading slash, so "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // QFileInfo gives "." for a part at the package root, so a workbook stored there resolves its
    // targets from the root.
    if (baseFolder.isEmpty() || baseFolder == QLatin1String("."))
        return QDir::cleanPath(target);
    // Example: folder "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and with
    // "../docProps/app.xml" cleans to "docProps/app.xml".
    return QDir::cleanPath(baseFolder + QLatin1Char('/') + target);
}

QString relsPathOf(const QString& part)
{
    // With no slash lastIndexOf gives -1, so left(0) is empty: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels" and "book.xml" gives "_rels/book.xml.rels".
    const int slash = static_cast<int>(part.lastIndexOf(QLatin1Char('/')));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Text a cell may hold in XML: control characters other than tab and line ends are dropped.
QString xmlSafe(const QString& text)
{
    // XML 1.0 cannot hold characters below 0x20 other than tab, line feed and carriage return, not
    // even escaped, so a cell holding one would make the sheet part unreadable.
    auto unsafe = [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    };
    // Most texts hold none and are returned without building a copy.
    if (std::none_of(text.begin(), text.end(), unsafe))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += c;
    return out;
}

// A number as a person writes it: 150, 2.5, 1234567; an exponent only for
// magnitudes no cell of an act or a directory holds.
QString displayNumber(double v)
{
    // Format 'f' at the shortest round-trip precision never writes an exponent, so 1234567 stays
    // "1234567" rather than "1.234567e+06" and 2.5 stays "2.5"; infinity, NaN and magnitudes from
    // 1e15 up go through 'g', which may use one.
    if (std::isfinite(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', QLocale::FloatingPointShortest);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString CellValue::toString() const
{
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Number: return displayNumber(number);
    case Kind::Bool: return boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Text:
    case Kind::Error: return text;
    }
    // Reached only if kind holds a value outside the enumeration.
    return {};
}

// Succeeds only for a whole number within int range, read from a number or from a text that parses
// after trimming: " 42 " gives 42, while 2.5, "12a" and 3e9 fail, and out is left untouched on
// failure.
bool CellValue::toInt(int& out) const
{
    double v = 0;
    if (kind == Kind::Number)
        v = number;
    else if (kind == Kind::Text) {
        bool ok = false;
        v = text.trimmed().toDouble(&ok);
        if (!ok)
            return false;
    } else
        return false;
    if (std::floor(v) != v || std::fabs(v) > 2147483647.0)
        return false;
    out = static_cast<int>(v);
    return true;
}

// ------------------------------------------------------------------ loading

void Workbook::Impl::load()
{
    const QByteArray* types = package.find(QStringLiteral("[Content_Types].xml"));
    const QByteArray* rootRels = package.find(QStringLiteral("_rels/.rels"));
    // Both parts are needed before anything else: content types are kept for saving, and the root
    // relationships lead to the workbook part.
    if (!types || !rootRels)
        throw Error("not a workbook: the package has no content types or relationships");
    parse(contentTypes, *types, QStringLiteral("[Content_Types].xml"));
    pugi::xml_document rels;
    parse(rels, *rootRels, QStringLiteral("_rels/.rels"));
    // The last officeDocument relationship wins; workbookPath stays empty when there is none,
    // which the check below rejects.
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        if (std::string(r.attribute("Type").value()) == kOfficeDocumentRel)
            workbookPath = resolveTarget(QString(), qs(r.attribute("Target").value()));
    const QByteArray* wb = package.find(workbookPath);
    if (workbookPath.isEmpty() || !wb)
        throw Error("not a workbook: no workbook part");
    // The folder the workbook's own relationship targets are relative to, such as "xl" for
    // "xl/workbook.xml".
    workbookFolder = QFileInfo(workbookPath).path();
    parse(workbook, *wb, workbookPath);
    const QByteArray* wbRels = package.find(relsPathOf(workbookPath));
    if (!wbRels)
        throw Error("not a workbook: the workbook has no relationships");
    parse(workbookRels, *wbRels, relsPathOf(workbookPath));

    // Maps each relationship Id to its resolved part path, so a sheet entry's r:id can be turned
    // into its part below.
    std::map<std::string, QString> targets;
    for (pugi::xml_node r : workbookRels.child("Relationships").children("Relationship")) {
        targets[r.attribute("Id").value()] = resolveTarget(workbookFolder, qs(r.attribute("Target").value()));
        // Styles are read as soon as their relationship is met; a styles part missing from the
        // package leaves formats empty rather than failing the load.
        if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QStringLiteral("/styles")))
            loadFormats(resolveTarget(workbookFolder, qs(r.attribute("Target").value())));
        // A shared strings relationship whose part is missing leaves the table empty, and shared
        // string cells then read as empty text.
        if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QStringLiteral("/sharedStrings"))) {
            const QString path = resolveTarget(workbookFolder, qs(r.attribute("Target").value()));
            if (const QByteArray* data = package.find(path)) {
                pugi::xml_document sst;
                parse(sst, *data, path);
                for (pugi::xml_node si : sst.child("sst").children("si")) {
                    QString text;
                    // Plain text, or the runs of rich text; phonetic hints are no part of the value.
                    if (pugi::xml_node t = si.child("t"))
                        text = qs(t.text().get());
                    for (pugi::xml_node r2 : si.children("r"))
                        text += qs(r2.child("t").text().get());
                    // Pushed even when empty, so positions in sharedStrings stay equal to the
                    // indexes cells store.
                    sharedStrings.push_back(text);
                }
            }
        }
    }
    // Sheets follow the order of the workbook's sheets list, which is the tab order index() and
    // setHidden count in.
    for (pugi::xml_node s : workbook.child("workbook").child("sheets").children("sheet")) {
        auto impl = std::make_unique<Worksheet::Impl>();
        impl->book = this;
        impl->name = qs(s.attribute("name").value());
        // Kept as a node of the workbook document, so isHidden and setHidden read and edit the
        // workbook XML directly.
        impl->sheetEntry = s;
        const auto it = targets.find(s.attribute("r:id").value());
        // A sheet whose r:id has no relationship, or whose part is absent from the package, fails
        // the whole load.
        if (it == targets.end())
            throw Error("the sheet " + u8(impl->name) + " has no part");
        impl->path = it->second;
        const QByteArray* data = package.find(impl->path);
        if (!data)
            throw Error("the part of sheet " + u8(impl->name) + " is missing");
        parse(impl->doc, *data, impl->path);
        sheets.push_back(std::unique_ptr<Worksheet>(new Worksheet(std::move(impl))));
    }
    // Every sheet's rows first, then the formulas: a formula may name a sheet further on.
    std::vector<std::shared_ptr<Formula>> found;
    for (auto& sheet : sheets) {
        Worksheet::Impl& s = *sheet->d;
        // Each sheet's widths, merges and sheetData node are read before its rows.
        s.load();
        detail::readRows(s.sheetData, s.rows, &s, [&](const std::shared_ptr<Formula>& f) { found.push_back(f); });
    }
    // Done last because indexFormula asks every sheet whether a formula refers to it, and only now
    // do all sheets exist.
    for (const auto& f : found)
        indexFormula(f);
}

// Builds formats in cellXfs order, so a cell's style number is its position in formats; fonts are
// looked up by fontId in the order the fonts list gives them.
void Workbook::Impl::loadFormats(const QString& path)
{
    const QByteArray* data = package.find(path);
    if (!data)
        return;
    pugi::xml_document doc;
    parse(doc, *data, path);
    const pugi::xml_node sheet = doc.child("styleSheet");
    std::vector<CellFont> fonts;
    for (pugi::xml_node f : sheet.child("fonts").children("font")) {
        CellFont font;
        // A font without sz keeps 11 points, and an sz whose val cannot be read also gives 11.
        if (pugi::xml_node sz = f.child("sz"))
            font.size = sz.attribute("val").as_double(11);
        // A bare <b/> means bold; val="0" or "false" turns it off.
        if (pugi::xml_node b = f.child("b"))
            font.bold = b.attribute("val").as_bool(true);
        fonts.push_back(font);
    }
    for (pugi::xml_node xf : sheet.child("cellXfs").children("xf")) {
        CellFormat format;
        // A missing fontId reads as 0, and an index past the fonts list leaves the default
        // CellFont.
        const auto font = static_cast<std::size_t>(xf.attribute("fontId").as_int());
        if (font < fonts.size())
            format.font = fonts[font];
        const pugi::xml_node alignment = xf.child("alignment");
        // A missing alignment node is a null node whose attributes read as false and 0, so the
        // format is neither wrapped nor rotated.
        format.wrap = alignment.attribute("wrapText").as_bool();
        // Any rotation at all counts; textHeight skips such cells.
        format.rotated = alignment.attribute("textRotation").as_int() != 0;
        formats.push_back(format);
    }
}

void Worksheet::Impl::load()
{
    pugi::xml_node ws = doc.child("worksheet");
    sheetData = ws.child("sheetData");
    // A sheet without sheetData gets one, after sheetFormatPr or else after cols, so the rows
    // always have a place to be written into.
    if (!sheetData)
        sheetData = ws.insert_child_after("sheetData", ws.child("sheetFormatPr") ? ws.child("sheetFormatPr") : ws.child("cols"));
    const pugi::xml_node format = ws.child("sheetFormatPr");
    // 15 points when the sheet names no default height.
    defaultRowHeight = format.attribute("defaultRowHeight").as_double(15);
    // Without defaultColWidth the member keeps the value it held before load.
    if (pugi::xml_attribute w = format.attribute("defaultColWidth"))
        defaultColumnWidth = w.as_double(defaultColumnWidth);
    for (pugi::xml_node c : ws.child("cols").children("col")) {
        // Column numbers are clamped to 16384, the last column a sheet can have; ranges starting
        // below 1 or ending before they start are skipped.
        const int first = c.attribute("min").as_int(), last = std::min(c.attribute("max").as_int(), 16384);
        if (first < 1 || last < first)
            continue;
        // Indexed by column number with slot 0 unused; columns no <col> covers hold 0, which
        // columnWidth replaces with the default.
        if (columnWidths.size() < static_cast<std::size_t>(last) + 1)
            columnWidths.resize(static_cast<std::size_t>(last) + 1, 0);
        for (int i = first; i <= last; ++i)
            columnWidths[static_cast<std::size_t>(i)] = c.attribute("width").as_double();
    }
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
        // A ref without a colon names a single cell, used as both corners: "B2" gives B2:B2.
        const QStringList parts = qs(m.attribute("ref").value()).split(QLatin1Char(':'));
        const auto a = parseCell(parts.value(0));
        const auto b = parseCell(parts.value(1, parts.value(0)));
        // Refs that do not parse are dropped. Keyed by the last row, so lower_bound(row) reaches
        // every range ending on or after a row.
        if (a && b)
            merges.emplace(b->row, MergedRange{a->row, a->col, b->row, b->col});
    }
}

// Registers the formula on each sheet it refers to, under the largest row it names there; a sheet
// it names no rows of does not index it.
void Workbook::Impl::indexFormula(const std::shared_ptr<Formula>& formula)
{
    const QString text = QString::fromStdString(formula->text);
    for (auto& sheet : sheets) {
        Worksheet::Impl* s = sheet->d.get();
        // The predicate hands each sheet qualifier found in the text, together with the formula's
        // owning sheet, to refersHere of the sheet being checked.
        const int largest = largestRowReferenced(text, [&](const QString& q) { return s->refersHere(q, formula->owner); });
        if (largest > 0)
            s->formulaIndex.emplace(largest, formula);
    }
}

// Bounding box of the cells with content; empty row records and cleared cells do not widen it, and
// a sheet without content gives an empty range.
CellRange Worksheet::Impl::range() const
{
    CellRange range;
    for (const auto& [row, r] : rows)
        for (const Cell& c : r.cells) {
            if (!c.hasContent())
                continue;
            // The first content cell seeds all four bounds.
            if (range.isEmpty()) {
                range = {row, c.col, row, c.col};
                continue;
            }
            range.firstRow = std::min(range.firstRow, row);
            range.lastRow = std::max(range.lastRow, row);
            range.firstCol = std::min(range.firstCol, c.col);
            range.lastCol = std::max(range.lastCol, c.col);
        }
    return range;
}

// Writes the merged ranges and the dimension back into the sheet's XML.
void Worksheet::Impl::flush()
{
    pugi::xml_node ws = doc.child("worksheet");
    pugi::xml_node mc = ws.child("mergeCells");
    // With no ranges left the mergeCells element is removed entirely.
    if (merges.empty()) {
        if (mc)
            ws.remove_child(mc);
    } else {
        if (!mc) {
            // mergeCells comes after sheetData and these elements in the worksheet schema's order,
            // so the last of them present is the anchor, or sheetData when none is.
            pugi::xml_node after = sheetData;
            for (const char* n : {"sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
                                  "sortState", "dataConsolidate", "customSheetViews"})
                if (pugi::xml_node x = ws.child(n))
                    after = x;
            mc = ws.insert_child_after("mergeCells", after);
        }
        // Rewritten from merges on each flush, so ranges added or shifted in memory replace what
        // the file held.
        while (mc.first_child())
            mc.remove_child(mc.first_child());
        for (const auto& [last, m] : merges)
            mc.append_child("mergeCell").append_attribute("ref") =
                u8(cellName(m.firstRow, m.firstCol) + QLatin1Char(':') + cellName(m.lastRow, m.lastCol)).c_str();
        // Removed and prepended so count stays the first attribute and holds the current number of
        // ranges.
        mc.remove_attribute("count");
        mc.prepend_attribute("count") = static_cast<unsigned>(merges.size());
    }
    // The dimension records the used range, or "A1" for a sheet without content: content in B2 and
    // D7 gives "B2:D7".
    CellRange r = range();
    pugi::xml_node dim = ws.child("dimension");
    if (!dim) // after sheetPr, before everything else
        dim = ws.child("sheetPr") ? ws.insert_child_after("dimension", ws.child("sheetPr")) : ws.prepend_child("dimension");
    dim.remove_attribute("ref");
    dim.append_attribute("ref") =
        r.isEmpty() ? "A1" : u8(cellName(r.firstRow, r.firstCol) + QLatin1Char(':') + cellName(r.lastRow, r.lastCol)).c_str();
}

// The sheet's XML with its rows written into <sheetData> from the records.
QByteArray Worksheet::Impl::serialize()
{
    // Merges and dimension must be in doc before it is serialized.
    flush();
    // A placeholder set as sheetData's text so the serialized XML shows where the rows belong; the
    // row records are never turned into XML nodes.
    static const char kMark[] = "@@tx-sheet-rows@@";
    sheetData.text().set(kMark);
    QByteArray xml = xlsx::serialize(doc);
    // The placeholder node is removed at once, leaving doc as it was so a later save can place the
    // mark again.
    sheetData.remove_child(sheetData.first_child());
    const qsizetype at = xml.indexOf(kMark);
    // Not finding the mark means it did not reach the output unchanged, and the rows would have
    // nowhere to go.
    if (at < 0)
        throw Error("the sheet " + u8(name) + " could not be written");
    QByteArray out;
    // Room for the sheet plus about 128 bytes a row, to spare repeated growth while the rows are
    // written.
    out.reserve(xml.size() + static_cast<qsizetype>(rows.size()) * 128);
    out.append(xml.constData(), at);
    detail::writeRows(rows, out);
    // sizeof kMark counts the terminating null, hence the minus one: the copy resumes right after
    // the mark's last character.
    out.append(xml.constData() + at + sizeof kMark - 1, xml.size() - at - static_cast<qsizetype>(sizeof kMark - 1));
    return out;
}

// ------------------------------------------------------------------ Worksheet

Worksheet::Worksheet(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Worksheet::~Worksheet() = default;

const QString& Worksheet::name() const { return d->name; }

// Converts the stored record into a CellValue; a missing or empty cell gives Kind::Empty.
CellValue Worksheet::cell(int row, int col) const
{
    CellValue v;
    const Cell* c = d->cell(row, col);
    if (!c)
        return v;
    switch (c->type) {
    case CellType::Empty:
        break;
    case CellType::Inline:
    case CellType::String:
        v.kind = CellValue::Kind::Text;
        v.text = QString::fromStdString(c->value);
        break;
    case CellType::Shared: {
        // A shared string index outside the table gives Text kind with empty text rather than
        // failing.
        const int i = std::atoi(c->value.c_str());
        v.kind = CellValue::Kind::Text;
        if (i >= 0 && static_cast<std::size_t>(i) < d->book->sharedStrings.size())
            v.text = d->book->sharedStrings[static_cast<std::size_t>(i)];
        break;
    }
    case CellType::Bool:
        v.kind = CellValue::Kind::Bool;
        // Both "1" and "true" read as true; any other value is false.
        v.boolean = c->value == "1" || c->value == "true";
        break;
    case CellType::Error:
        v.kind = CellValue::Kind::Error;
        v.text = QString::fromStdString(c->value);
        break;
    // Number and Other both parse as numbers; strtod gives 0 for a value that does not start with
    // one.
    case CellType::Number:
    case CellType::Other:
        v.kind = CellValue::Kind::Number;
        v.number = std::strtod(c->value.c_str(), nullptr);
        break;
    }
    return v;
}

// The formula text as stored, without a leading '='; empty for a cell without a formula.
QString Worksheet::formula(int row, int col) const
{
    const Cell* c = d->cell(row, col);
    return c && c->formula ? QString::fromStdString(c->formula->text) : QString();
}

int Worksheet::styleOf(int row, int col) const
{
    const Cell* c = d->cell(row, col);
    // Cells without a style, and negative style numbers, report 0, the first entry of cellXfs.
    return c && c->style > 0 ? c->style : 0;
}

CellRange Worksheet::usedRange() const { return d->range(); }

// 0 means the row has no explicit height; callers fall back to defaultRowHeight, as fitRowHeight
// does.
double Worksheet::rowHeight(int row) const
{
    const Row* r = d->row(row);
    const std::string* ht = r ? detail::findAttribute(r->attrs, "ht") : nullptr;
    return ht ? std::strtod(ht->c_str(), nullptr) : 0;
}

double Worksheet::defaultRowHeight() const { return d->defaultRowHeight; }

// Position of this sheet in the workbook's list, or -1 if it is not there.
int Worksheet::Impl::index() const
{
    for (std::size_t i = 0; i < book->sheets.size(); ++i)
        if (book->sheets[i]->d.get() == this)
            return static_cast<int>(i);
    return -1;
}

// The greatest height in points the row's texts need: each unwrapped text one line of its font,
// each wrapped one as many lines as its width allows. wrappedOnly skips unwrapped cells, rotated
// cells are always skipped, and a row without texts needs 0.
double Worksheet::Impl::textHeight(int row, bool wrappedOnly) const
{
    const Row* r = this->row(row);
    if (!r)
        return 0;
    double needed = 0;
    for (const Cell& c : r->cells) {
        const CellFormat& format = book->format(c.style);
        if ((wrappedOnly && !format.wrap) || format.rotated)
            continue;
        // Only inline, string and shared string cells carry text here; any other cell leaves text
        // empty and is skipped below.
        QString text;
        if (c.type == CellType::Inline || c.type == CellType::String)
            text = QString::fromStdString(c.value);
        else if (c.type == CellType::Shared) {
            const auto i = static_cast<std::size_t>(std::atoi(c.value.c_str()));
            text = i < book->sharedStrings.size() ? book->sharedStrings[i] : QString();
        }
        if (text.isEmpty())
            continue;
        // An unwrapped text is counted as a single line: an 11-point font needs 11 × 1.17 + 2.5 =
        // 15.37 points.
        if (!format.wrap) {
            needed = std::max(needed, rowHeightForLines(1, format.font));
            continue;
        }
        // The cell's width, or that of the merged range it starts; a range over several rows shares its height.
        int lastCol = c.col;
        bool spansRows = false;
        // Looks at ranges ending at or after this row that start at or before it and cover the
        // cell's column; the last one in key order sets the width.
        for (auto it = merges.lower_bound(row); it != merges.end(); ++it)
            if (const MergedRange& m = it->second; m.firstRow <= row && m.firstCol <= c.col && m.lastCol >= c.col) {
                lastCol = m.lastCol;
                spansRows = m.firstRow != m.lastRow;
            }
        // A range over several rows shares its height among them, so no single row is sized for
        // it.
        if (spansRows)
            continue;
        double width = 0;
        // Example: two columns 10 characters wide are (10 × 7 + 5) × 0.75 = 56.25 points each,
        // 112.5 in all; wrappedLines takes off 4 points of padding, leaving 108.5 for the words.
        for (int col = c.col; col <= lastCol; ++col)
            width += columnWidthPoints(columnWidth(col));
        // Two lines of an 11-point font need 2 × 11 × 1.17 + 2.5 = 28.24 points.
        needed = std::max(needed, rowHeightForLines(wrappedLines(text, width, format.font), format.font));
    }
    return needed;
}

// Stored widths of 0 or less, columns below 1 and columns past the list fall back to the sheet's
// default width.
double Worksheet::Impl::columnWidth(int col) const
{
    const auto i = static_cast<std::size_t>(col);
    const double w = col > 0 && i < columnWidths.size() ? columnWidths[i] : 0;
    return w > 0 ? w : defaultColumnWidth;
}

double Worksheet::columnWidth(int col) const { return d->columnWidth(col); }

// Only grows a row, and only for wrapped texts: a row already tall enough keeps its height, even
// one set by hand.
void Worksheet::fitRowHeight(int row)
{
    const double needed = d->textHeight(row, true);
    const double current = rowHeight(row) > 0 ? rowHeight(row) : d->defaultRowHeight;
    // The 0.01 margin stops rewriting a height that differs only by rounding; the new height is
    // rounded up to a quarter point, so 28.24 becomes ceil(112.96) / 4 = 28.25.
    if (needed > current + 0.01)
        setRowHeight(row, std::ceil(needed * 4) / 4);
}

// Sorted by first row, then first column, rather than by the last-row key they are stored under.
std::vector<MergedRange> Worksheet::mergedRanges() const
{
    std::vector<MergedRange> out;
    for (const auto& [last, m] : d->merges)
        out.push_back(m);
    std::sort(out.begin(), out.end(), [](const MergedRange& a, const MergedRange& b) {
        return std::tie(a.firstRow, a.firstCol) < std::tie(b.firstRow, b.firstCol);
    });
    return out;
}

bool Worksheet::isHidden() const
{
    // Both hidden states count; a visible sheet's entry carries no state, or another value.
    const std::string state = d->sheetEntry.attribute("state").value();
    return state == "hidden" || state == "veryHidden";
}

void Worksheet::setNumber(int row, int col, double value)
{
    Cell& c = d->cellAt(row, col);
    c.clear();
    // An infinite or NaN value leaves the cell cleared instead of being stored.
    if (!std::isfinite(value))
        return;
    c.type = CellType::Number;
    c.value = detail::numberText(value);
}

void Worksheet::setText(int row, int col, const QString& text)
{
    // Empty text clears rather than storing an empty string, and creates no row or cell that was
    // not already there.
    if (text.isEmpty()) {
        clearValue(row, col);
        return;
    }
    Cell& c = d->cellAt(row, col);
    c.clear();
    c.type = CellType::Inline;
    // Control characters the XML part cannot hold are dropped first.
    c.value = xmlSafe(text).toStdString();
}

void Worksheet::setBool(int row, int col, bool value)
{
    Cell& c = d->cellAt(row, col);
    c.clear();
    c.type = CellType::Bool;
    // Stored as "1" or "0", which cell() reads back as true or false.
    c.value = value ? "1" : "0";
}

void Worksheet::setFormula(int row, int col, const QString& formula)
{
    Cell& c = d->cellAt(row, col);
    // The old value is cleared and the cell holds only the formula, with no computed result.
    c.clear();
    // The stored text has no leading '=', so "=A1+1" and "A1+1" store the same formula.
    const QString text = formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula;
    c.formula = std::make_shared<Formula>(Formula{text.toStdString(), {}, d.get()});
    // Indexed at once so a later insertRow on any sheet it refers to rewrites it.
    d->book->indexFormula(c.formula);
}

// Empties the cell's record but leaves it and its row in place; nothing is created when the row or
// cell is absent.
void Worksheet::clearValue(int row, int col)
{
    if (Row* r = d->row(row))
        if (Cell* c = r->find(col))
            c->clear();
}

void Worksheet::setRowHeight(int row, double points)
{
    // operator[] creates the row record when the row had none.
    Row& r = d->rows[row];
    // Zero or a negative height removes the explicit height, so the row goes back to the sheet's
    // default.
    if (points <= 0) {
        detail::removeAttribute(r.attrs, "ht");
        detail::removeAttribute(r.attrs, "customHeight");
        return;
    }
    detail::setAttribute(r.attrs, "ht", detail::numberText(points));
    // customHeight is set with ht and removed with it above, so the two never appear apart.
    detail::setAttribute(r.attrs, "customHeight", "1");
}

// Keyed by the last row, like ranges read from the file; the range is not checked against existing
// ones.
void Worksheet::addMergedRange(const MergedRange& range) { d->merges.emplace(range.lastRow, range); }

void Worksheet::setHidden(bool hidden)
{
    // Removing state first lets setHidden(false) show the sheet and makes setHidden(true) write
    // exactly one state attribute.
    d->sheetEntry.remove_attribute("state");
    if (!hidden)
        return;
    d->sheetEntry.append_attribute("state") = "hidden";
    // A hidden sheet can be neither the active nor a selected tab.
    pugi::xml_node wb = d->book->workbook.child("workbook");
    // mine is this sheet's tab index; firstVisible is the first other sheet not hidden, or -1 when
    // every other sheet is hidden.
    int index = 0, firstVisible = -1, mine = -1;
    for (const auto& s : d->book->sheets) {
        if (s->d.get() == d.get())
            mine = index;
        else if (firstVisible < 0 && !s->isHidden())
            firstVisible = index;
        ++index;
    }
    for (pugi::xml_node v : wb.child("bookViews").children("workbookView")) {
        // The active tab moves to the first visible sheet; with none visible it is left as it was.
        if (v.attribute("activeTab").as_int() == mine && firstVisible >= 0) {
            v.remove_attribute("activeTab");
            v.append_attribute("activeTab") = firstVisible;
        }
        // A firstSheet naming this sheet is dropped.
        if (v.attribute("firstSheet").as_int() == mine)
            v.remove_attribute("firstSheet");
    }
    // This sheet's views lose tabSelected, and the first visible sheet's views gain it.
    for (pugi::xml_node v : d->doc.child("worksheet").child("sheetViews").children("sheetView"))
        v.remove_attribute("tabSelected");
    if (firstVisible >= 0)
        for (pugi::xml_node v : d->book->sheets[static_cast<std::size_t>(firstVisible)]
                                    ->d->doc.child("worksheet").child("sheetViews").children("sheetView")) {
            v.remove_attribute("tabSelected");
            v.append_attribute("tabSelected") = 1;
        }
}

// Inserts an empty row at at, moving at and every row below it down by one together with
// everything that names those rows; a row number below 1 does nothing.
void Worksheet::insertRow(int at)
{
    if (at < 1)
        return;
    // Maps an old row number to its new one: with at 4, row 3 stays and row 4 becomes 5.
    auto shift = [at](int r) { return r >= at ? r + 1 : r; };
    // Rows from the bottom up, each keeping its record: only its number changes.
    std::vector<int> moved;
    // The numbers are gathered first, since extracting nodes while walking the map would
    // invalidate the iterator.
    for (auto it = d->rows.lower_bound(at); it != d->rows.end(); ++it)
        moved.push_back(it->first);
    // Bottom up so each new number is already free: moving row 4 to 5 before row 5 had moved would
    // find the key taken, and the node would not be inserted.
    for (auto number = moved.rbegin(); number != moved.rend(); ++number) {
        auto node = d->rows.extract(*number);
        // Only the key changes; the cells stay in the record, and a formula's ref attribute is
        // shifted with it.
        node.key() += 1;
        for (Cell& c : node.mapped().cells)
            if (c.formula)
                if (const std::string* ref = detail::findAttribute(c.formula->attrs, "ref"))
                    detail::setAttribute(c.formula->attrs, "ref", u8(shiftRangeList(qs(ref->c_str()), at, 1)));
        d->rows.insert(std::move(node));
    }
    // Merged ranges that reach the moved rows.
    std::vector<MergedRange> merges;
    // Every range ending at or after at; one starting above at grows by a row, so rows 3 to 5 with
    // at 4 become 3 to 6, while rows 4 to 5 become 5 to 6.
    for (auto it = d->merges.lower_bound(at); it != d->merges.end(); ++it)
        merges.push_back(it->second);
    // Erased and re-inserted because their key, the last row, changes.
    d->merges.erase(d->merges.lower_bound(at), d->merges.end());
    for (MergedRange m : merges) {
        m.firstRow = shift(m.firstRow);
        m.lastRow = shift(m.lastRow);
        d->merges.emplace(m.lastRow, m);
    }
    // Formulas on any sheet that refer to the moved rows of this one.
    std::vector<std::shared_ptr<Formula>> formulas;
    // Formulas whose largest row on this sheet is at or after at; entries whose formula is gone
    // fail to lock and are dropped by the erase.
    for (auto it = d->formulaIndex.lower_bound(at); it != d->formulaIndex.end(); ++it)
        if (auto f = it->second.lock())
            formulas.push_back(std::move(f));
    d->formulaIndex.erase(d->formulaIndex.lower_bound(at), d->formulaIndex.end());
    for (const auto& f : formulas) {
        // Only references this sheet's refersHere accepts are shifted, and the formula is
        // reindexed under its new largest row.
        auto here = [&](const QString& q) { return d->refersHere(q, f->owner); };
        const QString text = rewriteRows(QString::fromStdString(f->text), here, [&](const RowPart& p) { return shift(p.row); });
        f->text = text.toStdString();
        d->formulaIndex.emplace(largestRowReferenced(text, here), f);
    }
    // Defined names live in the workbook part, so the workbook rewrites them.
    d->book->shiftDefinedNames(d->name, at);
    // Ranges the sheet keeps elsewhere.
    pugi::xml_node ws = d->doc.child("worksheet");
    // An absent attribute is left alone, as is one asked of a null node such as a missing
    // autoFilter.
    auto shiftAttr = [&](pugi::xml_node n, const char* attr) {
        if (pugi::xml_attribute a = n.attribute(attr))
            a.set_value(u8(shiftRangeList(qs(a.value()), at, 1)).c_str());
    };
    for (pugi::xml_node cf : ws.children("conditionalFormatting")) {
        shiftAttr(cf, "sqref");
        for (pugi::xml_node rule : cf.children("cfRule"))
            for (pugi::xml_node f : rule.children("formula")) {
                // References in conditional formatting formulas are checked with this sheet as
                // their owner.
                const QString text = rewriteRows(qs(f.text().get()), [&](const QString& q) { return d->refersHere(q, d.get()); },
                                                 [&](const RowPart& p) { return shift(p.row); });
                f.text().set(u8(text).c_str());
            }
    }
    for (pugi::xml_node dv : ws.child("dataValidations").children("dataValidation"))
        shiftAttr(dv, "sqref");
    for (pugi::xml_node h : ws.child("hyperlinks").children("hyperlink"))
        shiftAttr(h, "ref");
    shiftAttr(ws.child("autoFilter"), "ref");
    for (pugi::xml_node v : ws.child("sheetViews").children("sheetView"))
        for (pugi::xml_node s : v.children("selection")) {
            shiftAttr(s, "sqref");
            shiftAttr(s, "activeCell");
        }
    // A row break's id is its row number; breaks at or after at move down by one with the rows.
    for (pugi::xml_node b : ws.child("rowBreaks").children("brk"))
        if (pugi::xml_attribute id = b.attribute("id"); id.as_int() >= at)
            id.set_value(id.as_int() + 1);
}

// Copies row from onto row to for columns 1 to width: layout attributes, cell records with their
// formulas moved by the row distance, and one-row merged ranges. A missing source row, or copying
// a row onto itself, does nothing.
void Worksheet::copyRow(int from, int to, int width)
{
    const Row* src = d->row(from);
    if (!src || from == to)
        return;
    Row& dst = d->rows[to]; // a new row leaves the source where it is: map entries do not move
    // Each attribute is removed from the target first, so afterwards the target has the source's
    // value or none.
    for (const char* a : {"ht", "customHeight", "s", "customFormat", "hidden", "outlineLevel"}) {
        detail::removeAttribute(dst.attrs, a);
        if (const std::string* x = detail::findAttribute(src->attrs, a))
            dst.attrs.emplace_back(a, *x);
    }
    const int delta = to - from;
    for (const Cell& c : src->cells) {
        // Cells outside columns 1 to width are not copied, and target cells there keep what they
        // held.
        if (c.col < 1 || c.col > width)
            continue;
        Cell& t = dst.at(c.col);
        t = c.copy();
        // A copied formula moves its relative rows with it, whatever sheet they name; a
        // cell of a shared formula other than its first (no text of its own) keeps its value only.
        if (t.formula && t.formula->text.empty())
            t.formula.reset();
        // The copy belongs to this sheet, loses its attributes such as a shared formula's ref, and
        // is indexed so later inserts reach it. With from 5 and to 8, "A5*2" becomes "A8*2" while
        // "A$5*2" keeps row 5, whatever sheet the reference names.
        if (t.formula) {
            t.formula->owner = d.get();
            t.formula->attrs.clear();
            t.formula->text = u8(rewriteRows(QString::fromStdString(c.formula->text), [](const QString&) { return true; },
                                             [&](const RowPart& p) { return p.absolute ? p.row : p.row + delta; }));
            d->book->indexFormula(t.formula);
        }
    }
    std::vector<MergedRange> copies;
    // Ranges ending on row from; only those that also start there and end within width are copied
    // onto row to, keeping their columns.
    const auto [first, last] = d->merges.equal_range(from);
    for (auto it = first; it != last; ++it)
        if (it->second.firstRow == from && it->second.lastCol <= width)
            copies.push_back({to, it->second.firstCol, to, it->second.lastCol});
    for (const MergedRange& m : copies)
        d->merges.emplace(to, m);
}

// ------------------------------------------------------------------ Workbook

void Workbook::Impl::shiftDefinedNames(const QString& sheetName, int at)
{
    // Rows at or after at move by one in references qualified with exactly this sheet name,
    // absolute or not: with at 3, a reference to $A$5 on that sheet becomes $A$6.
    for (pugi::xml_node n : workbook.child("workbook").child("definedNames").children("definedName")) {
        const QString text = rewriteRows(qs(n.text().get()), [&](const QString& q) { return q == sheetName; },
                                         [&](const RowPart& p) { return p.row >= at ? p.row + 1 : p.row; });
        n.text().set(u8(text).c_str());
    }
}

Workbook::Workbook(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

// Errors from reading the package or from loading it propagate as exceptions.
Workbook Workbook::open(const QString& path)
{
    auto impl = std::make_unique<Impl>();
    impl->package = Package::read(path);
    impl->load();
    return Workbook(std::move(impl));
}

// Builds a minimal one-sheet package with a single font and cell format, then runs the same load
// as open, so both leave the workbook in the same state.
Workbook Workbook::create(const QString& sheetName)
{
    auto impl = std::make_unique<Impl>();
    Package& p = impl->package;
    p.put(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "</Types>");
    p.put(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
          "</Relationships>");
    pugi::xml_document wb;
    wb.load_string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                   "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
                   "<sheets><sheet sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // Added through pugixml, which escapes the name, and prepended so it comes before sheetId.
    wb.child("workbook").child("sheets").child("sheet").prepend_attribute("name") = u8(sheetName).c_str();
    p.put(QStringLiteral("xl/workbook.xml"), serialize(wb));
    p.put(QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "</Relationships>");
    p.put(QStringLiteral("xl/worksheets/sheet1.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<dimension ref=\"A1\"/><sheetData/></worksheet>");
    p.put(QStringLiteral("xl/styles.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Arial\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
          "</styleSheet>");
    impl->load();
    return Workbook(std::move(impl));
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->sheets)
        names << s->name();
    return names;
}

Worksheet* Workbook::sheet(const QString& name)
{
    for (auto& s : d->sheets)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

const Worksheet* Workbook::sheet(const QString& name) const { return const_cast<Workbook*>(this)->sheet(name); }

// at() throws std::out_of_range for an index outside the sheets, negative ones included since they
// convert to large sizes.
Worksheet& Workbook::sheetAt(int index) { return *d->sheets.at(static_cast<std::size_t>(index)); }

// The text of the first defined name with that name, or an empty string when there is none.
QString Workbook::definedName(const QString& name) const
{
    for (pugi::xml_node n : d->workbook.child("workbook").child("definedNames").children("definedName"))
        if (qs(n.attribute("name").value()) == name)
            return qs(n.text().get());
    return {};
}

// True only when the workbook part's own Override carries the template content type; a workbook
// typed only through a Default entry reports false.
bool Workbook::isTemplate() const
{
    for (pugi::xml_node o : d->contentTypes.child("Types").children("Override"))
        if (qs(o.attribute("PartName").value()) == QLatin1Char('/') + d->workbookPath)
            return std::string(o.attribute("ContentType").value()) == kTemplateType;
    return false;
}

// Takes effect in saveAs, which sets fullCalcOnLoad on calcPr.
void Workbook::setRecalculateOnOpen(bool on) { d->recalcOnOpen = on; }

void Workbook::saveAs(const QString& path)
{
    // The parts are copied and the edited ones replaced in out, but the XML edits below are made
    // on the workbook's own documents, so they remain for later saves.
    Package out = d->package;
    // The workbook's content type, never the template's.
    for (pugi::xml_node o : d->contentTypes.child("Types").children("Override"))
        if (qs(o.attribute("PartName").value()) == QLatin1Char('/') + d->workbookPath)
            o.attribute("ContentType").set_value(kWorkbookType);
    // Cells moved: the calculation chain is dropped (it is rebuilt) with its
    // content type and relationship.
    for (pugi::xml_node r : d->workbookRels.child("Relationships").children("Relationship"))
        if (std::string(r.attribute("Type").value()) == kCalcChainRel) {
            // Only the first calcChain relationship is handled; its part, its Override and the
            // relationship itself go together so nothing names a part that is gone.
            const QString target = resolveTarget(d->workbookFolder, qs(r.attribute("Target").value()));
            out.remove(target);
            for (pugi::xml_node o : d->contentTypes.child("Types").children("Override"))
                if (qs(o.attribute("PartName").value()) == QLatin1Char('/') + target) {
                    d->contentTypes.child("Types").remove_child(o);
                    break;
                }
            d->workbookRels.child("Relationships").remove_child(r);
            break;
        }
    pugi::xml_node wb = d->workbook.child("workbook");
    if (d->recalcOnOpen) {
        // calcPr follows these elements in the workbook schema's order; with none of them present
        // it is appended at the end.
        pugi::xml_node calc = wb.child("calcPr");
        if (!calc) {
            pugi::xml_node after;
            for (const char* n : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                if (pugi::xml_node x = wb.child(n))
                    after = x;
            calc = after ? wb.insert_child_after("calcPr", after) : wb.append_child("calcPr");
        }
        calc.remove_attribute("fullCalcOnLoad");
        calc.append_attribute("fullCalcOnLoad") = 1;
    }
    out.put(QStringLiteral("[Content_Types].xml"), serialize(d->contentTypes));
    out.put(d->workbookPath, serialize(d->workbook));
    out.put(relsPathOf(d->workbookPath), serialize(d->workbookRels));
    // Each sheet's serialize flushes its merges and dimension and splices in its rows.
    for (auto& s : d->sheets)
        out.put(s->d->path, s->d->serialize());
    // Content types first, as readers expect.
    std::stable_partition(out.parts.begin(), out.parts.end(),
                          [](const auto& p) { return p.first == QStringLiteral("[Content_Types].xml"); });

    const QFileInfo target(path);
    // The temporary file sits in the target's folder, named after it with a leading dot, so the
    // target is replaced by a single rename within one file system instead of being written in
    // place.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        throw Error("cannot write into the folder of " + path.toStdString());
    // Opened only to create the file and reserve its unique name; out.write then writes to that
    // path.
    temp.close();
    out.write(temp.fileName());
    // If the rename fails, the temporary file is still auto-removed when temp goes out of scope,
    // and the target stays as it was.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw Error("cannot replace " + path.toStdString());
    // After the rename the temporary name no longer exists, so automatic removal is turned off.
    temp.setAutoRemove(false);
    // Readable by all and writable by the owner, rather than the owner-only permissions
    // QTemporaryFile creates its files with.
    QFile::setPermissions(target.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace xlsx
