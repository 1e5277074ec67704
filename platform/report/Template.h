#pragma once
// The report template: a page, its bands in the order they are laid out, and
// the objects on each band. Geometry is in millimetres; a band's objects are
// placed relative to the band's top-left corner.

#include <QByteArray>
#include <QString>
#include <vector>

namespace report {

enum class BandKind {
    ReportTitle,   // once, at the start
    PageHeader,    // top of every page
    Header,        // before the rows of the data band with the same dataset
    GroupHeader,   // when its expression changes between rows of its dataset
    MasterData,    // once per row of its dataset
    DetailData,    // once per row of its dataset matching the current master row
    GroupFooter,   // after the last row of a group
    Footer,        // after the rows of the data band with the same dataset
    PageFooter,    // bottom of every page
    ReportSummary, // once, at the end
};

enum class ObjectKind { Text, Line, Rect, Picture };

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Frame sides, combined as bits.
enum FrameSide : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Serif");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double x = 0, y = 0, width = 40, height = 5; // mm on the band
    // Text with embedded expressions in square brackets: "Літера [OBJ_SUB_CODE]".
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false;        // grows downwards to fit its text
    bool stretchToBand = false;  // takes the band's final height (table cells)
    int frame = FrameNone;
    double frameWidth = 0.2;     // mm; also the pen of lines
    // Number or date format for values of single-expression texts; an
    // expression may carry its own after a colon: [VOLUME:0.00].
    QString format;
    QByteArray picture;          // PNG or JPEG bytes for pictures
    friend bool operator==(const ReportObject&, const ReportObject&) = default;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10; // mm, the least height; stretched objects may grow it
    QString dataset;    // data, header, footer and group bands
    QString groupExpression;  // group header: rows with equal values form one group
    QString masterField;      // detail data: rows whose detailField equals
    QString detailField;      //   the master row's masterField
    bool repeatOnNewPage = false; // headers printed again at the top of a new page
    bool printIfEmpty = false;    // header/footer printed even without rows
    bool startNewPage = false;    // begins on a fresh page
    bool onFirstPage = true;      // page header: also on the first page
    std::vector<ReportObject> objects;
    friend bool operator==(const Band&, const Band&) = default;
};

struct PageSetup {
    double width = 210, height = 297; // mm, A4 portrait by default
    bool landscape = false;
    double marginLeft = 20, marginTop = 10, marginRight = 10, marginBottom = 10;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;

    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    double printableWidth() const { return pageWidth() - marginLeft - marginRight; }
    double printableHeight() const { return pageHeight() - marginTop - marginBottom; }
};

struct Template {
    QString title;
    PageSetup page;
    std::vector<Band> bands;
    friend bool operator==(const Template&, const Template&) = default;
};

QString bandKindName(BandKind kind);
bool bandKindFromName(const QString& name, BandKind& kind);
QString objectKindName(ObjectKind kind);
bool bandUsesDataset(BandKind kind);

} // namespace report
