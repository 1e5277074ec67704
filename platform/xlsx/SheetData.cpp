/*
 * Keeps a worksheet's cells as plain records and converts them from and to the sheet's XML.
 * readRows walks the <row> and <c> nodes, turns each cell into a Cell with its style, type, value
 * and formula, and keeps everything it does not interpret as raw XML text in CellExtras. It
 * reports each formula with text through a callback and then strips sheetData's children from the
 * tree. writeRows prints the Rows map back as text, building every cell reference from the row
 * number and column. Row::find and Row::at rely on each row's cells staying sorted by column, and
 * the attribute helpers search their list linearly by first match.
 */
#include "platform/xlsx/SheetData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace xlsx::detail {

const std::string* findAttribute(const Attributes& attrs, const char* name)
{
    for (const auto& [n, v] : attrs)
        if (n == name)
            return &v;
    return nullptr;
}

// Replaces the first attribute of that name in place, so the order stays as read, and a new name
// goes to the end.
void setAttribute(Attributes& attrs, const char* name, std::string value)
{
    for (auto& [n, v] : attrs)
        if (n == name) {
            v = std::move(value);
            return;
        }
    attrs.emplace_back(name, std::move(value));
}

void removeAttribute(Attributes& attrs, const char* name)
{
    std::erase_if(attrs, [&](const auto& a) { return a.first == name; });
}

// Formula and extras get new objects, so editing the copy leaves the original untouched, but the
// copied formula's owner still names the original's sheet.
Cell Cell::copy() const
{
    Cell c(col);
    c.style = style;
    c.type = type;
    c.value = value;
    if (formula)
        c.formula = std::make_shared<Formula>(*formula);
    if (extras)
        c.extras = std::make_unique<CellExtras>(*extras);
    return c;
}

// The other attributes and children kept in extras stay and are written back with the cleared
// cell.
void Cell::clear()
{
    type = CellType::Empty;
    value.clear();
    formula.reset();
    if (extras) {
        extras->type.clear();
        extras->inlineXml.clear();
    }
}

// Reuses the const search; the cast only removes the const this overload added.
Cell* Row::find(int col) { return const_cast<Cell*>(std::as_const(*this).find(col)); }

const Cell* Row::find(int col) const
{
    // Needs cells sorted by column: lower_bound gives the first cell at or after col, and a hit
    // must match exactly.
    const auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const Cell& c, int v) { return c.col < v; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

Cell& Row::at(int col)
{
    // Cells are mostly written left to right: try the end first.
    auto it = !cells.empty() && cells.back().col < col
                  ? cells.end()
                  : std::lower_bound(cells.begin(), cells.end(), col, [](const Cell& c, int v) { return c.col < v; });
    // With cells at columns 2 and 5, col 7 appends at the end without a search, while col 3 lands
    // before column 5 and is inserted there.
    if (it != cells.end() && it->col == col)
        return *it;
    Cell c(col);
    // A cell in a row with its own format takes that format.
    const std::string* custom = findAttribute(attrs, "customFormat");
    // The row's style applies only when it has both "s" and customFormat "1" or "true"; otherwise
    // the cell keeps style -1.
    if (const std::string* s = findAttribute(attrs, "s"); s && custom && (*custom == "1" || *custom == "true"))
        c.style = std::atoi(s->c_str());
    // Inserting at the found position keeps the columns sorted, and the returned reference lasts
    // until the row's vector next grows.
    return *cells.insert(it, std::move(c));
}

// ------------------------------------------------------------------ names and numbers

namespace {
// Twelve characters hold any int, including the eleven of "-2147483648".
void appendNumber(QByteArray& out, int n)
{
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, static_cast<qsizetype>(r.ptr - digits));
}
} // namespace

// Reads letters after an optional "$" in either case and stops at the first non-letter, so "$ab12"
// gives 1·26+2 = 28. No letters gives 0.
int columnOfReference(const char* ref)
{
    int col = 0;
    const char* p = ref;
    if (*p == '$')
        ++p;
    for (; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        col = col * 26 + (c - 'A' + 1);
        // Checking at each step returns 0 for anything past XFD (16384) before a long run of
        // letters can overflow.
        if (col > 16384)
            return 0;
    }
    return col;
}

// Writes the column in base 26 with no zero digit: col 28 gives (27 % 26) → 'B', then col 1 gives
// 'A', read back in reverse as "AB". Four letters cover XFD.
void appendCellName(QByteArray& out, int row, int col)
{
    char letters[4];
    int n = 0;
    while (col > 0 && n < 4) {
        letters[n++] = static_cast<char>('A' + (col - 1) % 26);
        col = (col - 1) / 26;
    }
    while (n > 0)
        out += letters[--n];
    appendNumber(out, row);
}

// to_chars without a precision writes the shortest text that round-trips, and 32 characters fit
// any double.
std::string numberText(double value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// ------------------------------------------------------------------ reading

namespace {

struct StringWriter : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string printed(pugi::xml_node node)
{
    std::string out;
    StringWriter w(out);
    // format_raw adds no indentation or line breaks, so captured XML is written back without added
    // whitespace.
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

// Copies each run of plain characters with one append and escapes only what must be escaped. A
// carriage return is always escaped because parsers turn it into a line feed. Quotes, line feeds
// and tabs are escaped only in attributes, where a parser would turn literal whitespace into
// spaces.
template <class Out>
void appendEscaped(Out& out, const char* s, size_t n, bool attribute)
{
    size_t plain = 0;
    for (size_t i = 0; i < n; ++i) {
        const char* entity = nullptr;
        switch (s[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '\r': entity = "&#13;"; break;
        case '"': entity = attribute ? "&quot;" : nullptr; break;
        case '\n': entity = attribute ? "&#10;" : nullptr; break;
        case '\t': entity = attribute ? "&#9;" : nullptr; break;
        default: break;
        }
        if (!entity)
            continue;
        out.append(s + plain, static_cast<qsizetype>(i - plain));
        out += entity;
        plain = i + 1;
    }
    out.append(s + plain, static_cast<qsizetype>(n - plain));
}

template <class Out>
void appendEscaped(Out& out, const std::string& s, bool attribute = false)
{
    appendEscaped(out, s.data(), s.size(), attribute);
}

// A missing or "n" type is a number. An unknown name becomes Other, and readCell keeps its text.
CellType typeNamed(const char* t)
{
    if (!*t || std::strcmp(t, "n") == 0)
        return CellType::Number;
    if (std::strcmp(t, "s") == 0)
        return CellType::Shared;
    if (std::strcmp(t, "inlineStr") == 0)
        return CellType::Inline;
    if (std::strcmp(t, "str") == 0)
        return CellType::String;
    if (std::strcmp(t, "b") == 0)
        return CellType::Bool;
    if (std::strcmp(t, "e") == 0)
        return CellType::Error;
    return CellType::Other;
}

const char* typeName(const Cell& c)
{
    switch (c.type) {
    case CellType::Shared: return "s";
    case CellType::Inline: return "inlineStr";
    case CellType::String: return "str";
    case CellType::Bool: return "b";
    case CellType::Error: return "e";
    case CellType::Other: return c.extras ? c.extras->type.c_str() : "";
    case CellType::Empty:
    case CellType::Number: return "";
    }
    return "";
}

// Extras are allocated on first need, so plain cells stay small.
CellExtras& extrasOf(Cell& c)
{
    if (!c.extras)
        c.extras = std::make_unique<CellExtras>();
    return *c.extras;
}

Cell readCell(pugi::xml_node node, int col, const void* owner)
{
    Cell c(col);
    const char* t = "";
    for (pugi::xml_attribute a : node.attributes()) {
        const char* name = a.name();
        // The reference is dropped because writeCell rebuilds it from the row and column.
        if (std::strcmp(name, "r") == 0)
            continue;
        if (std::strcmp(name, "s") == 0)
            c.style = a.as_int();
        else if (std::strcmp(name, "t") == 0)
            t = a.value();
        else {
            // Other attributes are stored escaped, each with its leading space, so writeCell can
            // append them unchanged.
            std::string& attrs = extrasOf(c).attrs;
            attrs += ' ';
            attrs += name;
            attrs += "=\"";
            appendEscaped(attrs, a.value(), std::strlen(a.value()), true);
            attrs += '"';
        }
    }
    const CellType type = typeNamed(t);
    for (pugi::xml_node child : node.children()) {
        const char* name = child.name();
        if (std::strcmp(name, "v") == 0) {
            // An inlineStr cell that carries a <v> instead of <is> is kept as String and is
            // written back with t="str" and a <v>.
            c.type = type == CellType::Inline ? CellType::String : type;
            c.value = child.text().get();
        } else if (std::strcmp(name, "f") == 0) {
            auto f = std::make_shared<Formula>();
            f->text = child.text().get();
            f->owner = owner;
            for (pugi::xml_attribute a : child.attributes())
                f->attrs.emplace_back(a.name(), a.value());
            c.formula = std::move(f);
        } else if (std::strcmp(name, "is") == 0) {
            c.type = CellType::Inline;
            pugi::xml_node only = child.first_child();
            // A lone <t> is plain text, kept without its XML, and writeCell rebuilds it.
            if (only && !only.next_sibling() && std::strcmp(only.name(), "t") == 0) {
                c.value = only.text().get();
                continue;
            }
            // Rich text: its runs make the value; the XML is written back as it was.
            c.value.clear();
            // The value joins the direct <t> and the texts of the runs: runs "Ab" and "c" give
            // "Abc".
            if (pugi::xml_node tt = child.child("t"))
                c.value = tt.text().get();
            for (pugi::xml_node r : child.children("r"))
                c.value += r.child("t").text().get();
            extrasOf(c).inlineXml = printed(child);
        } else if (child.type() == pugi::node_element) {
            extrasOf(c).children += printed(child);
        }
    }
    if (c.type == CellType::Other)
        extrasOf(c).type = t;
    return c;
}

} // namespace

// Rows with the same number merge into one Row: later attributes overwrite earlier ones by name,
// and cells are appended. "r" and "spans" are not stored.
void readRows(pugi::xml_node sheetData, Rows& rows, const void* owner,
              const std::function<void(const std::shared_ptr<Formula>&)>& formulaFound)
{
    int last = 0;
    for (pugi::xml_node r : sheetData.children("row")) {
        int n = r.attribute("r").as_int();
        // Rows numbered 5, then missing, then missing read as 5, 6 and 7.
        if (n <= 0) // rows without numbers follow the one before
            n = last + 1;
        last = n;
        Row& row = rows[n];
        for (pugi::xml_attribute a : r.attributes())
            if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
                setAttribute(row.attrs, a.name(), a.value());
        // Starting from the cells already held, a repeated row's cells count as ordered only if
        // they come after those.
        int lastCol = row.cells.empty() ? 0 : row.cells.back().col;
        bool ordered = true;
        for (pugi::xml_node c : r.children("c")) {
            const pugi::xml_attribute ref = c.attribute("r");
            const int col = ref ? columnOfReference(ref.value()) : lastCol + 1; // cells without one follow too
            // A reference without column letters, or past XFD, drops the cell.
            if (col <= 0)
                continue;
            ordered = ordered && col > lastCol;
            lastCol = col;
            row.cells.push_back(readCell(c, col, owner));
            // Only formulas with text are reported; an empty <f/> is kept but not passed on.
            if (const auto& f = row.cells.back().formula; f && !f->text.empty())
                formulaFound(f);
        }
        // The sort runs only when a column went backwards or repeated, and stable_sort keeps
        // repeated columns in reading order.
        if (!ordered)
            std::stable_sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });
    }
    // Every child of sheetData is removed, not only rows, so the tree holds no cells once they
    // live in rows.
    while (pugi::xml_node child = sheetData.first_child())
        sheetData.remove_child(child);
}

// ------------------------------------------------------------------ writing

namespace {

void append(QByteArray& out, const std::string& s) { out.append(s.data(), static_cast<qsizetype>(s.size())); }

// Leading or trailing spaces, tabs and line ends are kept only when the text says so.
bool needsPreserve(const std::string& s)
{
    if (s.empty())
        return false;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // " a" and "a\nb" need preserve; "a b" does not.
    return space(s.front()) || space(s.back()) || s.find('\n') != std::string::npos;
}

void writeCell(const Cell& c, int row, QByteArray& out)
{
    out += "<c r=\"";
    appendCellName(out, row, c.col);
    out += '"';
    if (c.style >= 0) {
        out += " s=\"";
        appendNumber(out, c.style);
        out += '"';
    }
    if (const char* t = typeName(c); *t) {
        out += " t=\"";
        out += t;
        out += '"';
    }
    if (c.extras)
        append(out, c.extras->attrs);
    // A cell with no formula, value or kept children is self-closed, though its style, type and
    // kept attributes still appear.
    const bool hasChildren = c.formula || c.type != CellType::Empty || (c.extras && !c.extras->children.empty());
    if (!hasChildren) {
        out += "/>";
        return;
    }
    out += '>';
    if (c.formula) {
        out += "<f";
        for (const auto& [name, value] : c.formula->attrs) {
            out += ' ';
            append(out, name);
            out += "=\"";
            appendEscaped(out, value, true);
            out += '"';
        }
        // A formula with no text is written as an empty <f/> that still carries its attributes.
        if (c.formula->text.empty())
            out += "/>";
        else {
            out += '>';
            appendEscaped(out, c.formula->text);
            out += "</f>";
        }
    }
    if (c.type == CellType::Inline) {
        // Rich text goes back as it was read; otherwise the value is written as one <t>, preserved
        // when whitespace would be lost.
        if (c.extras && !c.extras->inlineXml.empty())
            append(out, c.extras->inlineXml);
        else {
            out += needsPreserve(c.value) ? "<is><t xml:space=\"preserve\">" : "<is><t>";
            appendEscaped(out, c.value);
            out += "</t></is>";
        }
    } else if (c.type != CellType::Empty) {
        out += "<v>";
        appendEscaped(out, c.value);
        out += "</v>";
    }
    // Kept children follow the formula and the value.
    if (c.extras)
        append(out, c.extras->children);
    out += "</c>";
}

} // namespace

// The map gives rows in ascending order, and each row's cells are already sorted by column, so the
// output stays ordered.
void writeRows(const Rows& rows, QByteArray& out)
{
    for (const auto& [number, row] : rows) {
        out += "<row r=\"";
        appendNumber(out, number);
        out += '"';
        for (const auto& [name, value] : row.attrs) {
            out += ' ';
            append(out, name);
            out += "=\"";
            appendEscaped(out, value, true);
            out += '"';
        }
        // A row without cells is still written so that its attributes survive.
        if (row.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const Cell& c : row.cells)
            writeCell(c, number, out);
        out += "</row>";
    }
}

} // namespace xlsx::detail
