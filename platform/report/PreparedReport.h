#pragma once
// A prepared report: pages of positioned items, ready to draw. The preview,
// the printer and the PDF writer all draw these same items. Geometry is in
// millimetres from the page's top-left corner.

#include "platform/report/Template.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int frame = FrameNone;
    double frameWidth = 0.2;
    QByteArray picture;
    // The template text the item was prepared from ("[REBUILD_PRICE:#,##0.00]"):
    // what the designer and the tests name an item by. Not kept in the file,
    // and no part of what an item is: equal items draw the same.
    QString source;
    friend bool operator==(const PreparedItem& a, const PreparedItem& b)
    {
        return a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.font == b.font && a.hAlign == b.hAlign &&
               a.vAlign == b.vAlign && a.wordWrap == b.wordWrap && a.frame == b.frame && a.frameWidth == b.frameWidth &&
               a.picture == b.picture;
    }
};

struct PreparedPage {
    std::vector<PreparedItem> items;
    friend bool operator==(const PreparedPage&, const PreparedPage&) = default;
};

// A text that did not fit its box even at the smallest size: where it is and
// what it said, so that the designer can name it and a test can fail on it.
struct TextOverflow {
    QString band;   // the band's name, or its kind when it has none
    QString object; // the object's name, or empty
    QString source; // the object's template text, which names the field
    QString text;   // what it printed
    int page = 0;   // from 1
    friend bool operator==(const TextOverflow&, const TextOverflow&) = default;
};

struct PreparedReport {
    QString title;
    PageSetup page;
    std::vector<PreparedPage> pages;
    std::vector<TextOverflow> overflows; // not kept in the prepared file
    friend bool operator==(const PreparedReport&, const PreparedReport&) = default;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // The texts of a page in drawing order; with all pages for whole-report checks.
    QStringList pageTexts(int page) const;
    QStringList allTexts() const;
};

// The engine's own file of a prepared report (compressed JSON), which the
// preview saves and opens again.
inline constexpr const char* preparedExtension = ".txp";
void savePrepared(const PreparedReport& report, const QString& path); // throws ReportError
PreparedReport loadPrepared(const QString& path);                     // throws ReportError

} // namespace report
