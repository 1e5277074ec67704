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
    friend bool operator==(const PreparedItem&, const PreparedItem&) = default;
};

struct PreparedPage {
    std::vector<PreparedItem> items;
    friend bool operator==(const PreparedPage&, const PreparedPage&) = default;
};

struct PreparedReport {
    QString title;
    PageSetup page;
    std::vector<PreparedPage> pages;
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
