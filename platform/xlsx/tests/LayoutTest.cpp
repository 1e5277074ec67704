// How the workbook layer lays texts and rows out: the lines a wrapped text
// takes, rows raised to their wrapped texts, and rows laid out on pages.
#include "platform/xlsx/Package.h"
#include "platform/xlsx/TextLayout.h"
#include "platform/xlsx/Workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace xlsx {
namespace {

QString words(int n, const QString& word = QStringLiteral("слово"))
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << word;
    return list.join(QLatin1Char(' '));
}

// A column 30 characters wide is 161.25 points; less the cell's padding, 157.25
// points hold 31 small letters of a 10-point font (5 points each), or 5 words
// of 5 letters with the spaces between them.
TEST(TextLayoutTest, LinesFollowTheWordsTheWidthAndTheFont)
{
    const double width = columnWidthPoints(30);
    EXPECT_DOUBLE_EQ(width, 161.25);
    const CellFont plain{10, false}, bold{10, true};
    const struct {
        const char* name;
        QString text;
        double width;
        CellFont font;
        int lines;
    } cases[] = {
        {"empty", QString(), width, plain, 1},
        {"short", QStringLiteral("буд. 12"), width, plain, 1},
        {"a word that just fits", QString(31, QChar(u'а')), width, plain, 1},
        {"a word one letter too long is broken", QString(32, QChar(u'а')), width, plain, 2},
        {"five words on a line", words(5), width, plain, 1},
        {"the sixth word starts a line", words(6), width, plain, 2},
        {"ten words", words(10), width, plain, 2},
        {"eleven words", words(11), width, plain, 3},
        {"a line end", QStringLiteral("рядок\nрядок"), width, plain, 2},
        {"bold letters are wider", QString(29, QChar(u'а')), width, bold, 2},
        {"the same in plain", QString(29, QChar(u'а')), width, plain, 1},
        {"capitals are wider", QString(22, QChar(u'Ж')), width, plain, 2},
        {"fewer capitals fit", QString(21, QChar(u'Ж')), width, plain, 1},
        {"twice as wide", words(11), 2 * width, plain, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrappedLines(c.text, c.width, c.font), c.lines) << c.name;
    // Lines 1.17 ems apart, and 2.5 points of the row's own.
    EXPECT_DOUBLE_EQ(rowHeightForLines(1, plain), 14.2);
    EXPECT_DOUBLE_EQ(rowHeightForLines(3, plain), 37.6);
}

// ------------------------------------------------------------------ a sheet to lay out

const char* kStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><sz val=\"10\"/></font>"
    "<font><b/><sz val=\"10\"/></font></fonts>"
    "<fills count=\"1\"><fill><patternFill/></fill></fills><borders count=\"1\"><border/></borders>"
    "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"5\">"
    "<xf fontId=\"0\"/>"
    "<xf fontId=\"1\" applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>"                     // 1 wrapped
    "<xf fontId=\"1\"/>"                                                                          // 2 not wrapped
    "<xf fontId=\"2\" applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>"                     // 3 wrapped bold
    "<xf fontId=\"1\" applyAlignment=\"1\"><alignment wrapText=\"1\" textRotation=\"90\"/></xf>" // 4 upwards
    "</cellXfs></styleSheet>";

// A workbook of one sheet whose part is `sheetXml`, with the styles above
// and, when given, print titles.
Workbook makeBook(const QTemporaryDir& dir, const QByteArray& sheetXml, const QString& printTitles = {})
{
    Package p;
    p.put(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "</Types>");
    p.put(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
          "</Relationships>");
    QByteArray names;
    if (!printTitles.isEmpty())
        names = "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Акт'!" + printTitles.toUtf8() +
                "</definedName></definedNames>";
    p.put(QStringLiteral("xl/workbook.xml"),
          "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Акт\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" + names + "</workbook>");
    p.put(QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "</Relationships>");
    p.put(QStringLiteral("xl/styles.xml"), kStyles);
    p.put(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    const QString path = dir.filePath(QStringLiteral("layout.xlsx"));
    p.write(path);
    return Workbook::open(path);
}

QByteArray sheet(const QByteArray& cols, const QByteArray& rows, const QByteArray& after = {}, const QByteArray& pr = {})
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + pr +
           "<sheetFormatPr defaultRowHeight=\"15\"/><cols>" + cols + "</cols><sheetData>" + rows + "</sheetData>" + after +
           "</worksheet>";
}

TEST(FitRowHeightTest, AWrappedTextRaisesItsRowToItsLines)
{
    // Columns A to C 30 characters wide; B:C merged on row 3; row 5 40 points high.
    const struct {
        const char* name;
        int row, col, style;
        QString text;
        double height; // 0: the default height; else a quarter point above the lines' height
    } cases[] = {
        {"a short text keeps the default height", 1, 1, 1, QStringLiteral("буд. 12"), 0},
        {"two lines", 2, 1, 1, words(10), 26},
        {"four lines", 4, 1, 1, words(20), 49.5},
        {"eight lines", 6, 1, 1, words(40), 96.25},
        {"bold takes more lines", 7, 1, 3, words(10), 37.75},
        {"the merged range is twice as wide", 3, 2, 1, words(10), 0},
        {"an unwrapped text overflows and leaves the row", 8, 1, 2, words(40), 0},
        {"an upward text leaves the row", 9, 1, 4, words(40), 0},
        {"a row is never lowered", 5, 1, 1, QStringLiteral("буд. 12"), 40},
    };
    // The cells stand in the template with their formats; the texts are written into them.
    QByteArray rows;
    for (const auto& c : cases) {
        const QByteArray ht = c.row == 5 ? " ht=\"40\" customHeight=\"1\"" : "";
        rows += "<row r=\"" + QByteArray::number(c.row) + "\"" + ht + "><c r=\"" + (c.col == 1 ? "A" : "B") +
                QByteArray::number(c.row) + "\" s=\"" + QByteArray::number(c.style) + "\"/></row>";
    }
    QTemporaryDir dir;
    Workbook book = makeBook(dir, sheet("<col min=\"1\" max=\"3\" width=\"30\" customWidth=\"1\"/>", rows,
                                        "<mergeCells count=\"1\"><mergeCell ref=\"B3:C3\"/></mergeCells>"));
    Worksheet& s = book.sheetAt(0);
    for (const auto& c : cases) {
        s.setText(c.row, c.col, c.text);
        s.fitRowHeight(c.row);
        EXPECT_DOUBLE_EQ(s.rowHeight(c.row), c.height) << c.name;
    }
    // Saved, the heights are the rows' own.
    book.saveAs(dir.filePath(QStringLiteral("saved.xlsx")));
    Workbook again = Workbook::open(dir.filePath(QStringLiteral("saved.xlsx")));
    EXPECT_DOUBLE_EQ(again.sheetAt(0).rowHeight(6), 96.25);
}

// ------------------------------------------------------------------ pages

// Portrait A4 with half-inch margins: 769.89 points of height, filled to 97 %
// (746.79): 37 rows of 20 points. Row 1 repeats at the top of every page.
// Each row holds its number in column A, and in column J when `wide`.
QByteArray pagedSheet(int rows, const QByteArray& setup, const QByteArray& cols = "<col min=\"1\" max=\"1\" width=\"10\"/>",
                      bool wide = false)
{
    QByteArray data;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\" ht=\"20\" customHeight=\"1\"><c r=\"A" + n + "\"><v>" + n + "</v></c>" +
                (wide ? "<c r=\"J" + n + "\"><v>" + n + "</v></c>" : QByteArray()) + "</row>";
    }
    return sheet(cols, data,
                 "<pageMargins left=\"0.5\" right=\"0.5\" top=\"0.5\" bottom=\"0.5\" header=\"0.3\" footer=\"0.3\"/>" + setup,
                 "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
}

TEST(PagesTest, RowsFillEachPageAndTheRepeatedRowsTakeTheirPlace)
{
    const QByteArray portrait = "<pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" fitToHeight=\"0\"/>";
    // Ten columns of 108.75 points are wider than the page (523.28 points): the sheet is scaled
    // to 0.4812, and 1552 points of it fill a page: 77 rows.
    const QByteArray wide = "<col min=\"1\" max=\"10\" width=\"20\"/>";
    const struct {
        const char* name;
        QByteArray sheet;
        QString titles;
        std::vector<int> alsoStartAt, starts;
    } cases[] = {
        {"37 rows a page", pagedSheet(100, portrait), {}, {}, {38, 75}},
        {"the repeated row takes one row of every later page", pagedSheet(100, portrait), QStringLiteral("$1:$1"), {}, {38, 74}},
        {"a page also starts where asked", pagedSheet(100, portrait), QStringLiteral("$1:$1"), {50}, {38, 50, 86}},
        {"a sheet scaled to the page's width", pagedSheet(100, portrait, wide, true), {}, {}, {78}},
        {"a sheet of one page", pagedSheet(30, portrait), {}, {}, {}},
        {"fitted to one page tall, the program scales it", pagedSheet(100, "<pageSetup paperSize=\"9\" fitToHeight=\"1\"/>"), {}, {}, {}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        Workbook book = makeBook(dir, c.sheet, c.titles);
        EXPECT_EQ(book.sheetAt(0).pageStarts(c.alsoStartAt), c.starts) << c.name;
    }
}

TEST(PagesTest, PageBreaksAreSavedAndFollowedAndMoveWithInsertedRows)
{
    QTemporaryDir dir;
    Workbook book = makeBook(dir, pagedSheet(100, "<pageSetup paperSize=\"9\" fitToWidth=\"1\" fitToHeight=\"0\"/>"));
    Worksheet& s = book.sheetAt(0);
    s.setPageBreaks({20, 60});
    EXPECT_EQ(s.pageStarts(), (std::vector<int>{20, 57, 60, 97}));
    s.insertRow(5);
    EXPECT_EQ(s.pageStarts(), (std::vector<int>{21, 58, 61, 98}));
    const QString path = dir.filePath(QStringLiteral("breaks.xlsx"));
    book.saveAs(path);
    const QByteArray xml = *Package::read(path).find(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(xml.contains("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"20\" max=\"16383\" man=\"1\"/>"
                             "<brk id=\"60\" max=\"16383\" man=\"1\"/></rowBreaks>"))
        << xml.toStdString();
    // In the order of the sheet's schema: after the page setup.
    EXPECT_LT(xml.indexOf("<pageSetup"), xml.indexOf("<rowBreaks"));
    Workbook again = Workbook::open(path);
    again.sheetAt(0).setPageBreaks({});
    EXPECT_EQ(again.sheetAt(0).pageStarts(), (std::vector<int>{38, 75}));
}

} // namespace
} // namespace xlsx
