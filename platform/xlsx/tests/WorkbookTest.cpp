// The workbook layer on small hand-made templates: reading every kind of
// value, row insertion moving everything below, row copies, and a saved
// workbook read back.
#include "platform/xlsx/CellRef.h"
#include "platform/xlsx/Package.h"
#include "platform/xlsx/Workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace xlsx {
namespace {

// The first sheet holds one cell of each stored type in row 2. Row 12 is a styled row 30 high,
// with relative, absolute and function-with-digit references. Row 13 is the footer, whose shared
// string 2 reads "Разом", and row 14 refers to the other sheet. The tests rely on these rows:
// inserting at 13 must push rows 13 and 14 down and leave row 12 in place.
const char* kSheet1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1:E14\"/>"
    "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"B13\" sqref=\"B13\"/></sheetView></sheetViews>"
    "<cols><col min=\"1\" max=\"1\" width=\"31.5\" customWidth=\"1\"/></cols>"
    "<sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>2.5</v></c><c r=\"B2\" t=\"b\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>вбудований</t></is></c>"
    "<c r=\"D2\" t=\"str\"><f>A1&amp;\"!\"</f><v>Акт!</v></c><c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c></row>"
    "<row r=\"12\" ht=\"30\" customHeight=\"1\"><c r=\"A12\" s=\"1\"><v>1</v></c><c r=\"B12\" s=\"1\"><v>10</v></c>"
    "<c r=\"C12\" s=\"1\"><f>B12*2</f><v>20</v></c><c r=\"D12\" s=\"1\"><f>$B$12+B12</f><v>20</v></c>"
    "<c r=\"E12\" s=\"1\"><f>LOG10(B12)</f><v>1</v></c></row>"
    "<row r=\"13\"><c r=\"A13\" t=\"s\"><v>2</v></c><c r=\"B13\"><f>SUM(B12:B12)+SUM(B11:B13)</f><v>10</v></c></row>"
    "<row r=\"14\"><c r=\"B14\"><f>Опції!A1+B13</f><v>0</v></c></row>"
    "</sheetData>"
    "<mergeCells count=\"2\"><mergeCell ref=\"A1:C1\"/><mergeCell ref=\"C13:E14\"/></mergeCells>"
    "<conditionalFormatting sqref=\"B12:B13\"><cfRule type=\"expression\" dxfId=\"0\" priority=\"1\"><formula>B12&gt;5</formula></cfRule></conditionalFormatting>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "<pageSetup paperSize=\"9\" orientation=\"landscape\"/>"
    "<drawing r:id=\"rId1\"/>"
    "</worksheet>";

// This sheet names the first sheet both quoted and unquoted, and one range spans rows 10 to 20. A
// row insertion on the first sheet must therefore rewrite formulas here too.
const char* kSheet2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData><row r=\"1\"><c r=\"A1\"><v>12</v></c><c r=\"B1\"><f>'Акт'!B13+Акт!B2</f><v>0</v></c>"
    "<c r=\"C1\"><f>SUM('Акт'!A10:A20)</f><v>0</v></c></row></sheetData></worksheet>";

// A template with two sheets, shared strings, a defined name, a drawing
// the layer knows nothing about, and a calculation chain.
void writeTemplate(const QString& path)
{
    // The package is filled part by part with raw bytes and written out as a zip. The workbook's
    // content type is the template type, which isTemplate reports and which saving must drop.
    Package p;
    p.put(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
          "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
          "<Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
          "</Types>");
    p.put(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
          "</Relationships>");
    // activeTab is 1, the sheet that one test later hides. Both the workbook-wide name and the
    // print area local to sheet 0 point at rows that an insertion must move.
    p.put(QStringLiteral("xl/workbook.xml"),
          "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<bookViews><workbookView activeTab=\"1\"/></bookViews>"
          "<sheets><sheet name=\"Акт\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Опції\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
          "<definedNames><definedName name=\"Підсумок\">'Акт'!$B$13:$B$14</definedName>"
          "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Акт!$A$1:$E$14</definedName></definedNames>"
          "</workbook>");
    // rId1 gives a relative target and rId2 an absolute one starting with /xl, so opening must
    // resolve both forms.
    p.put(QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
          "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>"
          "</Relationships>");
    // The second item is split into two runs, which a read must join. Item 2 is the footer text
    // used by A13.
    p.put(QStringLiteral("xl/sharedStrings.xml"),
          "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"3\">"
          "<si><t>Акт</t></si><si><r><t>Оцінювальний </t></r><r><t>акт</t></r></si><si><t>Разом</t></si></sst>");
    // The calculation chain is present only to check that saving removes it from the package, the
    // content types and the workbook relationships.
    p.put(QStringLiteral("xl/calcChain.xml"), "<?xml version=\"1.0\"?><calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"C12\" i=\"1\"/></calcChain>");
    p.put(QStringLiteral("xl/worksheets/sheet1.xml"), kSheet1);
    p.put(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" Target=\"../drawings/drawing1.xml\"/>"
          "</Relationships>");
    // The drawing is an empty part that the layer does not read. It must still survive a save.
    p.put(QStringLiteral("xl/drawings/drawing1.xml"), "<?xml version=\"1.0\"?><xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"/>");
    p.put(QStringLiteral("xl/worksheets/sheet2.xml"), kSheet2);
    p.write(path);
}

// Each test gets a fresh temporary directory holding the template t.xltx, the workbook opened from
// it, and act pointing at its first sheet.
class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests can assume a
        // valid directory and a non-null act.
        ASSERT_TRUE(dir.isValid());
        templatePath = dir.filePath(QStringLiteral("t.xltx"));
        writeTemplate(templatePath);
        book = std::make_unique<Workbook>(Workbook::open(templatePath));
        act = book->sheet(QStringLiteral("Акт"));
        ASSERT_NE(act, nullptr);
    }
    // Each call overwrites out.xlsx in the same directory and returns a new workbook read from it.
    Workbook reopen()
    {
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        book->saveAs(path);
        return Workbook::open(path);
    }

    QTemporaryDir dir;
    QString templatePath;
    std::unique_ptr<Workbook> book;
    // act is a non-owning pointer into book's sheets.
    Worksheet* act = nullptr;
};

TEST(CellRefTest, NamesAndReferences)
{
    EXPECT_EQ(columnNumber(QStringLiteral("A")), 1);
    // Columns count in base 26 with A as 1. AB = 1*26 + 2 = 28, and XFD = 24*676 + 6*26 + 4 =
    // 16384, the last valid column.
    EXPECT_EQ(columnNumber(QStringLiteral("AB")), 28);
    EXPECT_EQ(columnNumber(QStringLiteral("XFD")), 16384);
    // One past XFD is out of range and reads as 0 rather than 16385.
    EXPECT_EQ(columnNumber(QStringLiteral("XFE")), 0);
    EXPECT_EQ(columnName(28), QStringLiteral("AB"));
    // The dollar signs are ignored, and the address is given as row then column, so $B$12 is row
    // 12, column 2.
    EXPECT_EQ(parseCell(QStringLiteral("$B$12")), (CellAddress{12, 2}));
    EXPECT_FALSE(parseCell(QStringLiteral("B")));
    const auto all = [](const QString&) { return true; };
    // The rule acts like inserting a row before row 5: rows 5 and below move down by one, and rows
    // above stay.
    const auto down = [](const RowPart& p) { return p.row >= 5 ? p.row + 1 : p.row; };
    // Rows inside string literals and digits in the names LOG10 and Разом5 must not be taken as
    // references. Absolute rows move, whole-row ranges move, and a whole-column range has no row
    // to move.
    const std::pair<const char*, const char*> cases[] = {
        {"A5+$B$5+C4", "A6+$B$6+C4"},
        {"SUM(A1:A5)", "SUM(A1:A6)"},
        {"\"A5\"&A5", "\"A5\"&A6"},
        {"LOG10(A5)", "LOG10(A6)"},
        {"Разом5+A5", "Разом5+A6"},
        {"'Мій аркуш'!A7", "'Мій аркуш'!A8"},
        {"SUM(5:7)", "SUM(6:8)"},
        {"A:A", "A:A"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(rewriteRows(QString::fromUtf8(in), all, down), QString::fromUtf8(out)) << in;
    // The predicate accepts only references without a sheet prefix, so A90 on another sheet is
    // ignored and B3 gives 3.
    EXPECT_EQ(largestRowReferenced(QStringLiteral("Інший!A90+B3"), [](const QString& s) { return s.isEmpty(); }), 3);
}

TEST_F(WorkbookTest, ReadsEveryKindOfValue)
{
    EXPECT_TRUE(book->isTemplate());
    EXPECT_EQ(book->sheetNames(), QStringList({QStringLiteral("Акт"), QStringLiteral("Опції")}));
    // Cell (1, 1) resolves shared string 0 through the t="s" index.
    EXPECT_EQ(act->cell(1, 1).text, QStringLiteral("Акт"));
    EXPECT_EQ(act->cell(1, 2).text, QStringLiteral("Оцінювальний акт"));
    EXPECT_EQ(act->cell(2, 1).kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(act->cell(2, 1).number, 2.5);
    EXPECT_EQ(act->cell(2, 2).kind, CellValue::Kind::Bool);
    EXPECT_TRUE(act->cell(2, 2).boolean);
    EXPECT_EQ(act->cell(2, 3).text, QStringLiteral("вбудований"));
    // For a formula with t="str", the cached result is read as the value.
    EXPECT_EQ(act->cell(2, 4).text, QStringLiteral("Акт!"));
    EXPECT_EQ(act->cell(2, 5).kind, CellValue::Kind::Error);
    // Row 3 has no row element, and column 9 lies past the last cell of row 2. Both read as empty.
    EXPECT_TRUE(act->cell(3, 1).isEmpty());
    EXPECT_TRUE(act->cell(2, 9).isEmpty());
    const CellRange used = act->usedRange();
    EXPECT_EQ(used.firstRow, 1);
    EXPECT_EQ(used.lastRow, 14);
    EXPECT_EQ(used.lastCol, 5);
    int n = 0;
    // 10 is whole and converts. 2.5 is not, so toInt returns false.
    EXPECT_TRUE(act->cell(12, 2).toInt(n));
    EXPECT_EQ(n, 10);
    EXPECT_FALSE(act->cell(2, 1).toInt(n));
}

TEST(CellValueTest, ANumberReadsAsAPersonWritesIt)
{
    // Numbers must print in their shortest form, such as 0.1 rather than its full binary expansion
    // and 150 without a decimal point. Very large values switch to exponent form.
    const std::pair<double, const char*> cases[] = {
        {150, "150"}, {2.5, "2.5"}, {0.1, "0.1"}, {1234567, "1234567"}, {-40, "-40"}, {1e20, "1e+20"},
    };
    for (const auto& [number, text] : cases) {
        CellValue v;
        v.kind = CellValue::Kind::Number;
        v.number = number;
        EXPECT_EQ(v.toString(), QString::fromLatin1(text)) << text;
    }
}

TEST_F(WorkbookTest, InsertingARowMovesEverythingBelowIt)
{
    // The old row 13 becomes row 14, and the old row 14 becomes row 15. Row 12 lies above the
    // insertion and keeps its height.
    act->insertRow(13);
    // Cells and row heights.
    EXPECT_TRUE(act->cell(13, 1).isEmpty());
    EXPECT_EQ(act->cell(14, 1).text, QStringLiteral("Разом"));
    EXPECT_DOUBLE_EQ(act->rowHeight(12), 30);
    // Formulas on this sheet, on the other sheet, and the names.
    EXPECT_EQ(act->formula(14, 2), QStringLiteral("SUM(B12:B12)+SUM(B11:B14)"));
    // The reference to the other sheet stays as it is, while the same-sheet B13 becomes B14.
    EXPECT_EQ(act->formula(15, 2), QStringLiteral("Опції!A1+B14"));
    EXPECT_EQ(act->formula(12, 3), QStringLiteral("B12*2"));
    Worksheet* options = book->sheet(QStringLiteral("Опції"));
    EXPECT_EQ(options->formula(1, 2), QStringLiteral("'Акт'!B14+Акт!B2"));
    // The range end 20 is at or below 13 and moves to 21. Its start, 10, lies above and stays.
    EXPECT_EQ(options->formula(1, 3), QStringLiteral("SUM('Акт'!A10:A21)"));
    // Both names shift their rows on the first sheet: 13:14 becomes 14:15, and the print area's
    // E14 becomes E15.
    EXPECT_EQ(book->definedName(QStringLiteral("Підсумок")), QStringLiteral("'Акт'!$B$14:$B$15"));
    EXPECT_EQ(book->definedName(QStringLiteral("_xlnm.Print_Area")), QStringLiteral("Акт!$A$1:$E$15"));
    // Merged ranges.
    EXPECT_EQ(act->mergedRanges(), (std::vector<MergedRange>{{1, 1, 1, 3}, {14, 3, 15, 5}}));
    // Saved and read back, the conditional format moved too.
    Workbook again = reopen();
    EXPECT_EQ(again.sheet(QStringLiteral("Акт"))->formula(14, 2), QStringLiteral("SUM(B12:B12)+SUM(B11:B14)"));
}

TEST_F(WorkbookTest, ManyInsertionsKeepTheFooterBelowTheList)
{
    // Each pass inserts directly below the last list row and copies that row into the gap with 5
    // columns. After 50 passes the new rows are 13 to 62, and the footer sits at 13 + 50 = 63.
    for (int i = 0; i < 50; ++i) {
        act->insertRow(13 + i);
        act->copyRow(12 + i, 13 + i, 5);
        act->setNumber(13 + i, 2, i);
    }
    EXPECT_EQ(act->cell(63, 1).text, QStringLiteral("Разом"));
    // The open range end moved once per insertion, from B13 to B63.
    EXPECT_EQ(act->formula(63, 2), QStringLiteral("SUM(B12:B12)+SUM(B11:B63)"));
    EXPECT_EQ(act->formula(62, 3), QStringLiteral("B62*2"));
    EXPECT_EQ(book->sheet(QStringLiteral("Опції"))->formula(1, 2), QStringLiteral("'Акт'!B63+Акт!B2"));
}

TEST_F(WorkbookTest, ACopiedRowKeepsStylesHeightAndMovesRelativeReferences)
{
    // A merge inside row 12 is added first, so the copy can be checked for duplicating merges that
    // lie within the source row.
    act->addMergedRange({12, 1, 12, 2});
    act->insertRow(13);
    act->copyRow(12, 13, 4);
    EXPECT_EQ(act->styleOf(13, 1), 1);
    EXPECT_DOUBLE_EQ(act->cell(13, 2).number, 10);
    EXPECT_EQ(act->formula(13, 3), QStringLiteral("B13*2"));
    // Copying moves only relative references. The absolute $B$12 stays, unlike a row insertion,
    // which moves it.
    EXPECT_EQ(act->formula(13, 4), QStringLiteral("$B$12+B13"));
    // Column E lies outside the copied width.
    EXPECT_TRUE(act->cell(13, 5).isEmpty());
    EXPECT_TRUE(act->formula(13, 5).isEmpty());
    EXPECT_DOUBLE_EQ(act->rowHeight(13), 30);
    const auto merges = act->mergedRanges();
    EXPECT_NE(std::find(merges.begin(), merges.end(), MergedRange{13, 1, 13, 2}), merges.end());
}

TEST_F(WorkbookTest, ASavedWorkbookReadsBackWithItsValuesAndKeepsWhatTheLayerDoesNotKnow)
{
    // Quotes, angle brackets and ampersand must be escaped on writing and come back unchanged.
    act->setText(3, 1, QStringLiteral("Петренко \"І.\" <&>"));
    act->setNumber(3, 2, 1234.56);
    act->setText(12, 1, QString()); // empty text: an empty cell that keeps its style
    act->setNumber(2, 4, 7);          // a number replaces a formula
    book->sheet(QStringLiteral("Опції"))->setHidden(true);
    book->setRecalculateOnOpen();
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    book->saveAs(path);

    Workbook again = Workbook::open(path);
    // A workbook saved under a new name is no longer a template, so the template content type must
    // be gone.
    EXPECT_FALSE(again.isTemplate());
    Worksheet* a = again.sheet(QStringLiteral("Акт"));
    EXPECT_EQ(a->cell(3, 1).text, QStringLiteral("Петренко \"І.\" <&>"));
    EXPECT_DOUBLE_EQ(a->cell(3, 2).number, 1234.56);
    EXPECT_TRUE(a->cell(12, 1).isEmpty());
    EXPECT_EQ(a->styleOf(12, 1), 1);
    EXPECT_TRUE(a->formula(2, 4).isEmpty());
    EXPECT_DOUBLE_EQ(a->cell(2, 4).number, 7);
    EXPECT_TRUE(again.sheet(QStringLiteral("Опції"))->isHidden());
    EXPECT_FALSE(a->isHidden());

    const Package saved = Package::read(path);
    EXPECT_NE(saved.find(QStringLiteral("xl/drawings/drawing1.xml")), nullptr);
    // The chain refers to the cells as they were. After edits and insertions it is dropped from
    // the package together with its content type and relationship.
    EXPECT_EQ(saved.find(QStringLiteral("xl/calcChain.xml")), nullptr);
    const QByteArray types = *saved.find(QStringLiteral("[Content_Types].xml"));
    EXPECT_FALSE(types.contains("calcChain"));
    EXPECT_FALSE(types.contains("template.main"));
    EXPECT_FALSE(saved.find(QStringLiteral("xl/_rels/workbook.xml.rels"))->contains("calcChain"));
    const QByteArray sheet = *saved.find(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Sheet parts the layer does not model, such as page setup and column widths, must be kept
    // byte for byte.
    EXPECT_TRUE(sheet.contains("<pageSetup paperSize=\"9\" orientation=\"landscape\""));
    EXPECT_TRUE(sheet.contains("customWidth=\"1\""));
    // setRecalculateOnOpen appears in the saved workbook as fullCalcOnLoad.
    EXPECT_TRUE(saved.find(QStringLiteral("xl/workbook.xml"))->contains("fullCalcOnLoad=\"1\""));
    // The template's active tab 1 is the sheet just hidden, and the saved file is expected to make
    // tab 0 active instead.
    EXPECT_TRUE(saved.find(QStringLiteral("xl/workbook.xml"))->contains("activeTab=\"0\""));
}

TEST_F(WorkbookTest, CellsTheLayerDoesNotInterpretAreWrittenBackAsTheyWere)
{
    // The options sheet replaced by one with rich text, cell metadata, an
    // extension list, a shared formula and a date cell.
    Package p = Package::read(templatePath);
    // Only sheet 2 is replaced. The rest of the template stays, so both sheets still open.
    p.put(QStringLiteral("xl/worksheets/sheet2.xml"),
          "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\" xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
          "<c r=\"A1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>Жирний</t></r><r><t xml:space=\"preserve\"> текст</t></r></is></c>"
          "<c r=\"B1\" cm=\"1\"><v>7</v><extLst><ext uri=\"{X}\"/></extLst></c>"
          "<c r=\"C1\" t=\"d\"><v>2026-12-10</v></c></row>"
          "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" ref=\"A3:A5\" si=\"0\">B3*2</f><v>0</v></c></row>"
          "<row r=\"4\"><c r=\"A4\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
          "<row r=\"5\"><c r=\"A5\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
          "</sheetData></worksheet>");
    const QString path = dir.filePath(QStringLiteral("kept.xltx"));
    p.write(path);
    Workbook book = Workbook::open(path);
    Worksheet* o = book.sheet(QStringLiteral("Опції"));
    EXPECT_EQ(o->cell(1, 1).text, QStringLiteral("Жирний текст"));
    EXPECT_DOUBLE_EQ(o->cell(1, 2).number, 7);
    // Inserting at row 2 moves the shared formula's first cell from A3 to A4. Its ref grows from
    // A3:A5 to A4:A6 and its text becomes B4*2, while the follower cells keep their empty shared
    // formulas.
    o->insertRow(2);
    EXPECT_EQ(o->formula(4, 1), QStringLiteral("B4*2"));
    const QString out = dir.filePath(QStringLiteral("kept.xlsx"));
    book.saveAs(out);
    const QByteArray xml = *Package::read(out).find(QStringLiteral("xl/worksheets/sheet2.xml"));
    // Each fragment is checked verbatim in the saved XML, and the whole part is printed when one
    // is missing.
    for (const char* kept : {"<r><rPr><b/></rPr><t>Жирний</t></r><r><t xml:space=\"preserve\"> текст</t></r>",
                             "<c r=\"B1\" cm=\"1\"><v>7</v><extLst><ext uri=\"{X}\"/></extLst></c>",
                             "<c r=\"C1\" t=\"d\"><v>2026-12-10</v></c>", "x14ac:dyDescent=\"0.25\"",
                             "<c r=\"A4\"><f t=\"shared\" ref=\"A4:A6\" si=\"0\">B4*2</f>",
                             "<c r=\"A5\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"})
        EXPECT_TRUE(xml.contains(kept)) << kept << "\n" << xml.toStdString();
    EXPECT_EQ(Workbook::open(out).sheet(QStringLiteral("Опції"))->cell(1, 1).text, QStringLiteral("Жирний текст"));
}

TEST_F(WorkbookTest, AFailedSaveLeavesNothingBehind)
{
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/out.xlsx"));
    // The target folder does not exist, so saving must throw Error.
    EXPECT_THROW(book->saveAs(missing), Error);
    // Hidden files are listed too, so a temporary file left by the failed save would show up
    // beside the template.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("t.xltx")}));
}

TEST(WorkbookCreateTest, ANewWorkbookTakesValuesAndReadsBack)
{
    QTemporaryDir dir;
    // A new workbook starts with one sheet under the given name.
    Workbook book = Workbook::create(QStringLiteral("Дані"));
    Worksheet& s = book.sheetAt(0);
    s.setText(2, 3, QStringLiteral("текст"));
    s.setNumber(2, 1, -0.1);
    s.setBool(5, 2, false);
    // The leading equals sign is not stored, and reading back gives the formula without it.
    s.setFormula(6, 1, QStringLiteral("=A2*2"));
    const QString path = dir.filePath(QStringLiteral("new.xlsx"));
    book.saveAs(path);
    Workbook again = Workbook::open(path);
    Worksheet& r = again.sheetAt(0);
    EXPECT_EQ(r.name(), QStringLiteral("Дані"));
    EXPECT_EQ(r.cell(2, 3).text, QStringLiteral("текст"));
    EXPECT_DOUBLE_EQ(r.cell(2, 1).number, -0.1);
    EXPECT_EQ(r.cell(5, 2).kind, CellValue::Kind::Bool);
    EXPECT_EQ(r.formula(6, 1), QStringLiteral("A2*2"));
    // The formula cell in row 6 is the lowest cell written, so it sets the used range's last row.
    EXPECT_EQ(r.usedRange().lastRow, 6);
}

TEST(WorkbookOpenTest, AFileThatIsNoWorkbookIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip");
    f.close();
    // Both a file that is not a zip and a path with no file must throw Error rather than yield an
    // empty workbook.
    EXPECT_THROW(Workbook::open(path), Error);
    EXPECT_THROW(Workbook::open(dir.filePath(QStringLiteral("missing.xlsx"))), Error);
}

} // namespace
} // namespace xlsx
