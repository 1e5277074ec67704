#pragma once
// The inside of a workbook and its sheets, shared by the files of this
// layer: the package and its parsed parts, each sheet's XML without its
// rows, the rows as records, and what laying rows out on pages needs of the
// formats, columns and merged ranges.

#include "platform/xlsx/Package.h"
#include "platform/xlsx/SheetData.h"
#include "platform/xlsx/TextLayout.h"
#include "platform/xlsx/Workbook.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace xlsx {

// What fitting a row needs of a cell format.
struct CellFormat {
    CellFont font;
    bool wrap = false;
    bool rotated = false;
};

struct Workbook::Impl {
    Package package;
    QString workbookPath, workbookFolder;
    pugi::xml_document contentTypes, workbook, workbookRels;
    std::vector<std::unique_ptr<Worksheet>> sheets;
    std::vector<QString> sharedStrings;
    std::vector<CellFormat> formats; // by style index
    bool recalcOnOpen = false;

    void load();
    void loadFormats(const QString& path);
    const CellFormat& format(int style) const
    {
        static const CellFormat plain;
        const auto i = static_cast<std::size_t>(std::max(style, 0));
        return i < formats.size() ? formats[i] : plain;
    }
    // Files the formula under every sheet it refers to, by the largest row it names there.
    void indexFormula(const std::shared_ptr<detail::Formula>& formula);
    void shiftDefinedNames(const QString& sheetName, int at);
};

struct Worksheet::Impl {
    Workbook::Impl* book = nullptr;
    QString name, path;
    pugi::xml_node sheetEntry; // <sheet> in the workbook part
    pugi::xml_document doc;    // the sheet without its rows
    pugi::xml_node sheetData;
    detail::Rows rows;
    // Formulas on any sheet that refer to this one, by the largest row they name here.
    std::multimap<int, std::weak_ptr<detail::Formula>> formulaIndex;
    std::multimap<int, MergedRange> merges; // by last row
    std::vector<double> columnWidths;        // by column from 1; read with the sheet
    double defaultColumnWidth = 8.43;
    double defaultRowHeight = 15;

    bool refersHere(const QString& qualifier, const void* owner) const
    {
        return qualifier.isEmpty() ? owner == this : qualifier == name;
    }
    detail::Row* row(int number)
    {
        const auto it = rows.find(number);
        return it == rows.end() ? nullptr : &it->second;
    }
    const detail::Row* row(int number) const { return const_cast<Impl*>(this)->row(number); }
    const detail::Cell* cell(int r, int c) const
    {
        const detail::Row* x = row(r);
        return x ? x->find(c) : nullptr;
    }
    detail::Cell& cellAt(int r, int c) { return rows[r].at(c); }
    int index() const; // among the workbook's sheets
    double columnWidth(int col) const; // in characters
    // The height the row's texts need: each in one line of its font, or a
    // wrapped one in its cell's width (only those when `wrappedOnly`).
    double textHeight(int row, bool wrappedOnly) const;
    void load();
    void flush();
    QByteArray serialize();
    CellRange range() const;
};

} // namespace xlsx
