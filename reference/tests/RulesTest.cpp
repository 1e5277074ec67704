// The reference rules that need no database and no window.

#include "platform/dataset/Format.h"
#include "reference/rules/AnalogCode.h"
#include "reference/rules/DictionaryFilter.h"
#include "reference/rules/ElementGroups.h"
#include "reference/rules/NameColumns.h"
#include "reference/rules/PsGrid.h"
#include "reference/rules/SectionFilter.h"

#include <gtest/gtest.h>

namespace reference {
namespace {

// ---- Code text ------------------------------------------------------------

TEST(AnalogCodeTest, SubCodeIsAppendedInBracketsOnlyWhenPresent)
{
    // Type, code and sub are QVariants, so each row can pass an invalid variant or a typed null as
    // well as a number.
    struct Case {
        QVariant type, code, sub;
        QString expected;
    };
    // Traced: type 2, code 15, sub 3 gives "ТИП № 2-15(3)". An invalid or null sub drops the
    // bracket entirely.
    const Case cases[] = {
        {2, 15, 3, QStringLiteral("ТИП № 2-15(3)")},
        {2, 15, QVariant(), QStringLiteral("ТИП № 2-15")},
        {2, 15, QVariant(QMetaType(QMetaType::Int)), QStringLiteral("ТИП № 2-15")}, // a typed NULL
        {1, 10, 0, QStringLiteral("ТИП № 1-10(0)")},                                // zero is a value
        {12, 1001, QVariant(), QStringLiteral("ТИП № 12-1001")},
    };
    // The expected text is streamed on failure so the failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(analogCodeText(c.type, c.code, c.sub), c.expected) << c.expected.toStdString();
}

// ---- Group captions and weights ---------------------------------------------

TEST(GroupCaptionTest, WeightInShortestGeneralForm)
{
    // Each row picks a group by index into elementGroupNames and gives a weight; the caption is
    // the name, a space, the weight and a percent sign.
    struct Case {
        int group;
        double weight;
        QString expected;
    };
    // Trailing zeros are dropped: 18.0 prints "18" and 0.0 prints "0", while 23.5 and 8.59 keep
    // exactly the decimals they have.
    const Case cases[] = {
        {1, 18.0, QStringLiteral("Стіни 18%")},
        {1, 23.5, QStringLiteral("Стіни 23.5%")},
        {7, 0.0, QStringLiteral("Двері 0%")},
        {0, 8.59, QStringLiteral("Фундаменти та цоколь 8.59%")},
        // Sums of decimals carry binary noise that the caption must not show.
        {8, 0.1 + 0.2, QStringLiteral("Інженерне обладнання 0.3%")},
        {12, 100.0, QStringLiteral("Додаткове обладнання 100%")},
    };
    // The int index is cast to std::size_t to subscript the name list.
    for (const Case& c : cases)
        EXPECT_EQ(groupCaption(elementGroupNames()[std::size_t(c.group)], c.weight), c.expected);
}

TEST(GroupCaptionTest, UsesTheProgramsDecimalSeparatorLikeEveryOtherFigure)
{
    // The default format options are process-wide, so they are saved and put back; without the
    // restore, later tests expecting "." would see ",".
    const dataset::FormatOptions saved = dataset::defaultFormatOptions();
    dataset::FormatOptions comma = saved;
    comma.decimalSeparator = QLatin1Char(',');
    dataset::setDefaultFormatOptions(comma);
    EXPECT_EQ(groupCaption(QStringLiteral("Стіни"), 23.5), QStringLiteral("Стіни 23,5%"));
    dataset::setDefaultFormatOptions(saved);
    // Checks that restoring the saved options brings back the point separator.
    EXPECT_EQ(groupCaption(QStringLiteral("Стіни"), 23.5), QStringLiteral("Стіни 23.5%"));
}

TEST(GroupCaptionTest, NamesFollowTheGroupOrder)
{
    // Index 12 in the caption test and back() give the same name, so weights and names share one
    // index order.
    const auto& names = elementGroupNames();
    EXPECT_EQ(names.front(), QStringLiteral("Фундаменти та цоколь"));
    EXPECT_EQ(names[2], QStringLiteral("Перегородки"));
    EXPECT_EQ(names[3], QStringLiteral("Перекриття"));
    EXPECT_EQ(names[11], QStringLiteral("Елементи будівель та окремі споруди"));
    EXPECT_EQ(names.back(), QStringLiteral("Додаткове обладнання"));
}

TEST(WeightSumTest, NullsAreSkippedAndNothingGivesZero)
{
    // A sum that never received a value reports exactly 0.0.
    WeightSum empty;
    EXPECT_EQ(empty.value(), 0.0);

    WeightSum sum;
    sum.add(10.5);
    // Both an invalid variant and a typed null Double are skipped, leaving 10.5 + 7.5 = 18.
    sum.add(QVariant());
    sum.add(QVariant(QMetaType(QMetaType::Double)));
    sum.add(7.5);
    EXPECT_DOUBLE_EQ(sum.value(), 18.0);
}

// ---- P/S grids ----------------------------------------------------------------

TEST(PsGridFillTest, VolumeGridHasTwoDecimalsOnlyInItsKeys)
{
    // Each row is a key followed by values; row 0's key becomes the corner text and its values
    // print with two decimals.
    const std::vector<PsTableRow> rows = {
        {0.0, 0.54, 0.51},
        {2.4, 312.456, 298.5},
        {2.5, 325.0, std::nullopt},
    };
    const PsCells cells = fillPsGrid(rows, PsGridKind::Volume);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (std::vector<QString>{kPsGridCorner, "0.54", "0.51"}));
    // Keys get two decimals (2.4 gives "2.40"), volumes are rounded to whole numbers (312.456
    // gives "312", 298.5 gives "299"), and a missing value gives an empty string.
    EXPECT_EQ(cells[1], (std::vector<QString>{"2.40", "312", "299"}));
    EXPECT_EQ(cells[2], (std::vector<QString>{"2.50", "325", ""}));
}

TEST(PsGridFillTest, CostGridHasTwoDecimalsEverywhere)
{
    const std::vector<PsTableRow> rows = {
        {0.0, 0.54, 0.5},
        {2.4, 4544.938, 4500.0},
    };
    const PsCells cells = fillPsGrid(rows, PsGridKind::Cost);
    // In a cost grid the values keep two decimals too: 4544.938 gives "4544.94", 0.5 gives "0.50".
    EXPECT_EQ(cells[0], (std::vector<QString>{"H    P/S", "0.54", "0.50"}));
    EXPECT_EQ(cells[1], (std::vector<QString>{"2.40", "4544.94", "4500.00"}));
}

TEST(PsGridFillTest, EmptyTableGivesEmptyGrid)
{
    // An empty table yields no rows and a 0×0 grid, since the column count is taken from the rows.
    EXPECT_TRUE(fillPsGrid({}, PsGridKind::Cost).empty());
    const PsGridData grid = makePsGrid({}, PsGridKind::Volume);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 0);
}

// Builds the only layout kind tested here with yellow blocks and a bold square: a cost grid with
// the sector column count.
PsGridLayout sectorCostLayout(std::optional<GoldenSquare> golden)
{
    PsGridLayout layout;
    layout.kind = PsGridKind::Cost;
    layout.columnCount = kSectorGridColumns;
    layout.golden = golden;
    return layout;
}

TEST(PsCellStyleTest, SectorGridColoursTwoBlocksAndYellowElsewhere)
{
    const PsGridLayout layout = sectorCostLayout(std::nullopt);
    struct Case {
        int row, column;
        CellColour colour;
    };
    // Row 0 and column 0 are fixed. Rows 1–12 with columns 1–8 and rows 13–24 with columns 9–16
    // are the two plain blocks. Every other cross of those ranges, and any row below 24, is
    // yellow.
    const Case cases[] = {
        {0, 0, CellColour::Fixed},   {0, 9, CellColour::Fixed},   {13, 0, CellColour::Fixed},
        {1, 1, CellColour::Grid},    {12, 8, CellColour::Grid},   // left block corners
        {13, 9, CellColour::Grid},   {24, 16, CellColour::Grid},  // right block
        {1, 9, CellColour::Yellow},  {12, 16, CellColour::Yellow}, // right columns, upper rows
        {13, 1, CellColour::Yellow}, {24, 8, CellColour::Yellow},  // left columns, lower rows
        {25, 3, CellColour::Yellow}, {25, 12, CellColour::Yellow}, // rows below both blocks
    };
    for (const Case& c : cases)
        EXPECT_EQ(psCellStyle(layout, c.row, c.column).colour, c.colour) << c.row << "," << c.column;
}

TEST(PsCellStyleTest, GoldenSquareIsBoldOnlyInASectorCostGrid)
{
    // Bounds are inclusive on all four sides; each case one step outside an edge must not be bold.
    const GoldenSquare square{6, 5, 8, 8}; // rows 6..8, columns 5..8
    const PsGridLayout cost = sectorCostLayout(square);
    EXPECT_TRUE(psCellStyle(cost, 6, 5).bold);
    EXPECT_TRUE(psCellStyle(cost, 8, 8).bold);
    EXPECT_TRUE(psCellStyle(cost, 7, 6).bold);
    EXPECT_FALSE(psCellStyle(cost, 5, 5).bold);
    EXPECT_FALSE(psCellStyle(cost, 9, 8).bold);
    EXPECT_FALSE(psCellStyle(cost, 6, 4).bold);
    EXPECT_FALSE(psCellStyle(cost, 6, 9).bold);
    // Bold only changes the font: (7,6) still lies in the left block and keeps the Grid colour.
    EXPECT_EQ(psCellStyle(cost, 7, 6).colour, CellColour::Grid); // bold does not change the colour

    // The same square in a volume grid draws nothing bold.
    PsGridLayout volume = cost;
    volume.kind = PsGridKind::Volume;
    EXPECT_FALSE(psCellStyle(volume, 7, 6).bold);

    // A type-1 table (13 value columns) is plain: no yellow, no bold.
    PsGridLayout narrow = cost;
    // 14 columns means the corner column plus 13 value columns; every value cell must be plain
    // Grid with no bold and no yellow.
    narrow.columnCount = 14;
    for (int row = 1; row < 14; ++row)
        for (int column = 1; column < 14; ++column) {
            EXPECT_FALSE(psCellStyle(narrow, row, column).bold);
            EXPECT_EQ(psCellStyle(narrow, row, column).colour, CellColour::Grid);
        }
}

TEST(PsCellStyleTest, SquareCountsOnlyWhenTheAnalogHasExactlyOne)
{
    // Only a list with exactly one square gives that square; an empty list or two squares give
    // nullopt.
    const GoldenSquare a{6, 5, 8, 8}, b{1, 1, 2, 2};
    EXPECT_EQ(singleGoldenSquare({a}), a);
    EXPECT_EQ(singleGoldenSquare({}), std::nullopt);
    EXPECT_EQ(singleGoldenSquare({a, b}), std::nullopt);
    // With two squares no cell of the sector cost grid is bold.
    EXPECT_FALSE(psCellStyle(sectorCostLayout(singleGoldenSquare({a, b})), 7, 6).bold);
}

TEST(PsCellStyleTest, SquareReachingAFixedCellMakesItBoldButKeepsItsColour)
{
    // A square reaching row 0 makes the fixed corner bold while it stays Fixed-coloured.
    const PsGridLayout layout = sectorCostLayout(GoldenSquare{0, 0, 1, 1});
    EXPECT_EQ(psCellStyle(layout, 0, 0), (PsCellStyle{CellColour::Fixed, true}));
    EXPECT_EQ(psCellStyle(layout, 1, 1), (PsCellStyle{CellColour::Grid, true}));
}

TEST(PsGridDataTest, ColumnCountComesFromTheTable)
{
    // Three rows of 17 values each; the grid takes its 17 columns from the row length, not from a
    // layout constant.
    std::vector<PsTableRow> rows(3, PsTableRow(17, 1.0));
    const PsGridData grid = makePsGrid(rows, PsGridKind::Cost, GoldenSquare{1, 1, 1, 1});
    EXPECT_EQ(grid.columnCount(), 17);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_TRUE(grid.style(1, 1).bold);
    EXPECT_EQ(grid.cells[0][0], kPsGridCorner);
}

// ---- Element dictionary ---------------------------------------------------------

TEST(DictionaryFilterTest, GroupCoversCodesUpToTheNextPowerOfTen)
{
    // Codes are doubles; 72090200000 exceeds the 32-bit int range but a double holds it exactly.
    struct Case {
        double group;
        std::optional<CodeRange> range;
    };
    // Traced: the range runs from the code to the code plus its lowest non-zero digit's place
    // value. 12000 gives 12000–13000 and 1920100000 gives 1920100000–1920200000. A code 1001 gives
    // no range at all, and 0 gives 0–10.
    const Case cases[] = {
        {1000, CodeRange{1000, 2000}},
        {12000, CodeRange{12000, 13000}},
        {1920100000, CodeRange{1920100000, 1920200000}},
        {2070000000, CodeRange{2070000000, 2080000000}},
        {72090200000.0, CodeRange{72090200000.0, 72090300000.0}},
        {10, CodeRange{10, 20}},
        {1001, std::nullopt},
        {0, CodeRange{0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupElementRange(c.group), c.range) << c.group;
}

TEST(DictionaryFilterTest, GroupsAreMultiplesOfAThousand)
{
    // 1920100001 shows that a non-zero units digit fails; 1500 shows a half-thousand is not a
    // group either.
    EXPECT_TRUE(isDictionaryGroupCode(1920100000));
    EXPECT_TRUE(isDictionaryGroupCode(70000000000.0));
    EXPECT_FALSE(isDictionaryGroupCode(1920100001));
    EXPECT_FALSE(isDictionaryGroupCode(1500));
}

// ---- Section filter -------------------------------------------------------------

std::vector<Section> threeSections()
{
    // Three sections with codes 1, 2 and 3, fewer than the box count, so hidden boxes can be
    // checked.
    return {{1, QStringLiteral("Житлові будинки")}, {2, QStringLiteral("Прибудови")}, {3, QStringLiteral("Господарські")}};
}

TEST(SectionFilterTest, FirstOpeningTicksEverySectionShown)
{
    // The first activation ticks every shown box. Each caption is " Розділ <code> - <name>" with a
    // leading space, and the boxes past the third stay hidden.
    SectionFilter filter;
    filter.activate(threeSections());
    EXPECT_TRUE(filter.allChecked());
    EXPECT_FALSE(filter.partial());
    EXPECT_TRUE(filter.okEnabled());
    const auto& boxes = filter.boxes();
    EXPECT_EQ(boxes[0].caption, QStringLiteral(" Розділ 1 - Житлові будинки"));
    EXPECT_EQ(boxes[2].code, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(boxes[std::size_t(i)].visible && boxes[std::size_t(i)].checked);
    for (int i = 3; i < kSectionBoxCount; ++i)
        EXPECT_FALSE(boxes[std::size_t(i)].visible);
    EXPECT_EQ(filter.choice().caption(), QStringLiteral("Обєкти аналоги (Всі розділи)"));
}

TEST(SectionFilterTest, SomeSectionsGiveTheirCodesAndAreKeptForTheNextOpening)
{
    SectionFilter filter;
    filter.activate(threeSections());
    // clickBox takes a box index, so index 1 unticks section code 2.
    filter.clickBox(1, false);
    EXPECT_FALSE(filter.allChecked());
    EXPECT_TRUE(filter.partial());
    // The accepted choice lists the ticked codes in box order. Its caption separates them with " ,
    // " and ends in a space, and accepts tests a code against that list.
    const SectionChoice choice = filter.accept();
    EXPECT_FALSE(choice.all);
    EXPECT_EQ(choice.codes, (std::vector<int>{1, 3}));
    EXPECT_EQ(choice.caption(), QStringLiteral("Обєкти аналоги (Розділи : 1 , 3) "));
    EXPECT_TRUE(choice.accepts(1));
    EXPECT_FALSE(choice.accepts(2));
    EXPECT_TRUE(choice.accepts(3));

    // Reactivating restores the ticks of the last accepted choice instead of ticking every box
    // again.
    filter.activate(threeSections());
    EXPECT_FALSE(filter.allChecked());
    EXPECT_TRUE(filter.boxes()[0].checked);
    EXPECT_FALSE(filter.boxes()[1].checked);
    EXPECT_TRUE(filter.boxes()[2].checked);
    EXPECT_EQ(filter.choice(), choice);
}

TEST(SectionFilterTest, UntickingEveryBoxDisablesOk)
{
    SectionFilter filter;
    filter.activate(threeSections());
    // OK stays enabled while at least one box is ticked and turns off only when the last one is
    // cleared.
    filter.clickBox(0, false);
    filter.clickBox(1, false);
    EXPECT_TRUE(filter.okEnabled());
    filter.clickBox(2, false);
    EXPECT_FALSE(filter.okEnabled());

    filter.activate(threeSections());
    filter.clickAll(false);
    EXPECT_FALSE(filter.okEnabled());
    filter.clickAll(true);
    EXPECT_TRUE(filter.okEnabled());
    EXPECT_FALSE(filter.partial());
}

TEST(SectionFilterTest, TickingTheLastUntickedBoxMeansAllSectionsAgain)
{
    SectionFilter filter;
    filter.activate(threeSections());
    // Accepting a choice that leaves section 3 out is what makes the next activation start
    // partial.
    filter.clickBox(2, false);
    filter.accept();

    filter.activate(threeSections());
    filter.clickBox(2, true);
    EXPECT_TRUE(filter.allChecked());
    EXPECT_FALSE(filter.partial());
    // Once every box is ticked again, the choice returns to the all state, which carries no codes
    // at all.
    const SectionChoice choice = filter.accept();
    EXPECT_TRUE(choice.all);
    EXPECT_TRUE(choice.codes.empty());
    EXPECT_EQ(choice.caption(), QStringLiteral("Обєкти аналоги (Всі розділи)"));
}

TEST(SectionFilterTest, CancelledChangesAreNotKept)
{
    SectionFilter filter;
    filter.activate(threeSections());
    filter.clickBox(0, false);
    filter.accept(); // sections 2 and 3

    filter.activate(threeSections());
    // Changes made without accept are dropped: the next activation shows the last accepted ticks
    // again.
    filter.clickAll(true); // then "Відміна": no accept()
    filter.activate(threeSections());
    EXPECT_FALSE(filter.boxes()[0].checked);
    EXPECT_TRUE(filter.partial());
    EXPECT_EQ(filter.choice().codes, (std::vector<int>{2, 3}));
}

TEST(SectionFilterTest, MoreThanTenSectionsCannotBeFiltered)
{
    // Ten sections are the most the filter takes; eleven is already too many.
    EXPECT_FALSE(SectionFilter::tooManySections(10));
    EXPECT_TRUE(SectionFilter::tooManySections(11));
}

// ---- Name columns -----------------------------------------------------------------

TEST(NameColumnsTest, SettingShowsOneOfEachPair)
{
    // A null visibility means the field is not a name column or the setting is not 1 or 2, so the
    // column is left as it is.
    struct Case {
        const char* field;
        int setting;
        std::optional<bool> visible;
    };
    // Setting 1 shows the FULL variants and hides the SHORT ones, and 2 does the reverse.
    // Lower-case "name_short" still matches, while MEASUREMENT_NAME_FULL does not, so a field
    // merely ending in NAME_FULL is not taken.
    const Case cases[] = {
        {"NAME_FULL", 1, true},       {"NAME_SHORT", 1, false},  {"FULL_NAME", 1, true},
        {"SHORT_NAME", 1, false},     {"COMMENTS_FULL", 1, true}, {"COMMENTS_SHORT", 1, false},
        {"NAME_FULL", 2, false},      {"NAME_SHORT", 2, true},   {"COMMENTS_SHORT", 2, true},
        {"name_short", 2, true},      {"CODE", 1, std::nullopt}, {"MEASUREMENT_NAME_FULL", 2, std::nullopt},
        {"NAME_FULL", 0, std::nullopt}, {"NAME_SHORT", 3, std::nullopt},
    };
    // Field names are plain ASCII literals, turned into QString via Latin-1.
    for (const Case& c : cases)
        EXPECT_EQ(nameColumnVisible(QString::fromLatin1(c.field), c.setting), c.visible) << c.field << " " << c.setting;
}

} // namespace
} // namespace reference
