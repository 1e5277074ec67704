/*
 * Checks prepareReport, which lays template bands out on pages from the registered datasets. The
 * tests cover band order and positions, page breaks with repeated headers and page numbers, and
 * stretching texts. They also cover groups with sums, master-detail rows, empty datasets and
 * forced breaks. Errors must name what is missing, overflowing texts must shrink or be reported,
 * and totals must stay with the last row. Positions are compared in millimetres on the template's
 * default page.
 */
#include "platform/report/Prepare.h"
#include "platform/report/ReportError.h"
#include "platform/report/Render.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Texts sit at the top of their band, since y keeps its default, and are 60 by 6 mm unless told
// otherwise.
ReportObject text(const QString& t, double x = 0, double width = 60, double height = 6)
{
    ReportObject o;
    o.text = t;
    o.x = x;
    o.width = width;
    o.height = height;
    return o;
}

Band band(BandKind kind, double height, const QString& dataset, std::vector<ReportObject> objects)
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.dataset = dataset;
    b.objects = std::move(objects);
    return b;
}

// Letters of two settlements with their volumes.
std::unique_ptr<MemoryDataset> letters(int count)
{
    // letters(4) gives Л1 and Л2 (volumes 10 and 20) in Вишневе and Л3 and Л4 (30 and 40) in
    // Яблунівка. With an odd count the second settlement gets the extra row.
    auto ds = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("CITY"), QStringLiteral("LETTER"), QStringLiteral("VOLUME")});
    for (int i = 0; i < count; ++i)
        ds->addRow({i < count / 2 ? QStringLiteral("Вишневе") : QStringLiteral("Яблунівка"), QStringLiteral("Л%1").arg(i + 1), 10.0 * (i + 1)});
    return ds;
}

class PrepareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto obj = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("OBJ_CODE"), QStringLiteral("OWNER")});
        // This single row is read through the full dataset name by texts in any band.
        obj->addRow({1042, QStringLiteral("Коваленко Петро Іванович - 1/2; Коваленко Ганна Петрівна - 1/2")});
        data.add(QStringLiteral("IBQuery_OBJ"), std::move(obj));
    }

    // Returns the first page that has an item exactly equal to t, or -1 if none does.
    int pageOf(const PreparedReport& r, const QString& t) const
    {
        for (int p = 0; p < r.pageCount(); ++p)
            if (r.pageTexts(p).contains(t)) return p;
        return -1;
    }

    DataRegistry data;
    Template t;
};

TEST_F(PrepareTest, TitleRowsAndSummaryFollowInOrder)
{
    data.add(QStringLiteral("L"), letters(3));
    // A title band has no dataset and prints once.
    t.bands.push_back(band(BandKind::ReportTitle, 10, {}, {text(QStringLiteral("Об'єкт [IBQuery_OBJ.OBJ_CODE]"))}));
    // LINE numbers the rows from 1.
    t.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("L"), {text(QStringLiteral("[LINE]. [LETTER]"))}));
    t.bands.push_back(band(BandKind::ReportSummary, 6, {}, {text(QStringLiteral("Кінець"))}));
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pageTexts(0), (QStringList{"Об'єкт 1042", "1. Л1", "2. Л2", "3. Л3", "Кінець"}));
    // Rows stack under the title from the top margin, offset by the left margin.
    const auto& items = r.pages[0].items;
    EXPECT_DOUBLE_EQ(items[0].rect.top(), t.page.marginTop);
    // The title is 10 mm tall, so row 1 starts 10 mm below the margin and row 2 starts 6 mm
    // further down.
    EXPECT_DOUBLE_EQ(items[1].rect.top(), t.page.marginTop + 10);
    EXPECT_DOUBLE_EQ(items[2].rect.top(), t.page.marginTop + 16);
    EXPECT_DOUBLE_EQ(items[1].rect.left(), t.page.marginLeft);
}

TEST_F(PrepareTest, PagesBreakBetweenRowsAndRepeatTheirHeaders)
{
    data.add(QStringLiteral("L"), letters(100));
    t.bands.push_back(band(BandKind::PageHeader, 8, {}, {text(QStringLiteral("Акт"))}));
    Band header = band(BandKind::Header, 7, QStringLiteral("L"), {text(QStringLiteral("Літера"))});
    header.repeatOnNewPage = true;
    t.bands.push_back(header);
    t.bands.push_back(band(BandKind::MasterData, 9, QStringLiteral("L"), {text(QStringLiteral("[LETTER]"))}));
    // PAGES prints the final page count, 4 here, on every page, including the first.
    t.bands.push_back(band(BandKind::PageFooter, 6, {}, {text(QStringLiteral("Сторінка [PAGE] з [PAGES]"))}));
    const PreparedReport r = prepareReport(t, data);

    // 297 - 10 - 10 - 6 = 271 mm for header bands and rows: (271 - 8 - 7) / 9 = 28 rows a page.
    ASSERT_EQ(r.pageCount(), 4);
    // 100 rows at 28 per page take four pages: 28, 28, 28 and 16.
    EXPECT_EQ(pageOf(r, QStringLiteral("Л28")), 0);
    EXPECT_EQ(pageOf(r, QStringLiteral("Л29")), 1);
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = r.pageTexts(p);
        EXPECT_EQ(texts.value(0), QStringLiteral("Акт"));
        EXPECT_EQ(texts.value(1), QStringLiteral("Літера"));
        // The page footer is the last item on each page.
        EXPECT_EQ(texts.last(), QStringLiteral("Сторінка %1 з 4").arg(p + 1));
        for (const auto& item : r.pages[static_cast<std::size_t>(p)].items)
            EXPECT_LE(item.rect.bottom(), t.page.pageHeight() - t.page.marginBottom + 1e-9) << item.text.toStdString();
    }
    // The footer sits at the foot of the page.
    EXPECT_DOUBLE_EQ(r.pages[0].items.back().rect.top(), 297.0 - 10 - 6);
}

TEST_F(PrepareTest, APageHeaderCanSkipTheFirstPage)
{
    data.add(QStringLiteral("L"), letters(60));
    Band columns = band(BandKind::PageHeader, 8, {}, {text(QStringLiteral("Літера (продовження)"))});
    // Without the header on page 1, the first row takes its place at the top.
    columns.onFirstPage = false;
    t.bands.push_back(columns);
    t.bands.push_back(band(BandKind::MasterData, 9, QStringLiteral("L"), {text(QStringLiteral("[LETTER]"))}));
    const PreparedReport r = prepareReport(t, data);
    ASSERT_GE(r.pageCount(), 2);
    EXPECT_EQ(r.pageTexts(0).value(0), QStringLiteral("Л1"));
    EXPECT_EQ(r.pageTexts(1).value(0), QStringLiteral("Літера (продовження)"));
}

TEST_F(PrepareTest, StretchedTextsGrowTheirBandAndItsCells)
{
    // The 30 mm owner text wraps onto several lines and grows, and the cell beside it follows the
    // band's new height.
    ReportObject owner = text(QStringLiteral("[IBQuery_OBJ.OWNER]"), 0, 30, 5);
    owner.stretch = true;
    owner.frame = FrameAll;
    ReportObject cell = text(QStringLiteral("1"), 30, 20, 5);
    cell.stretchToBand = true;
    cell.frame = FrameAll;
    t.bands.push_back(band(BandKind::ReportTitle, 5, {}, {owner, cell}));
    t.bands.push_back(band(BandKind::ReportSummary, 5, {}, {text(QStringLiteral("Під"))}));
    const PreparedReport r = prepareReport(t, data);
    const auto& items = r.pages[0].items;
    const double grown = items[0].rect.height();
    EXPECT_GT(grown, 10.0); // the owners take several lines in 30 mm
    EXPECT_DOUBLE_EQ(items[1].rect.height(), grown);
    // The summary starts right below the grown title band, not 5 mm below the margin.
    EXPECT_NEAR(items[2].rect.top(), t.page.marginTop + grown, 1e-9);
}

TEST_F(PrepareTest, GroupsPrintHeadersAndFootersWithTheirSums)
{
    data.add(QStringLiteral("L"), letters(4));
    Band gh = band(BandKind::GroupHeader, 6, QStringLiteral("L"), {text(QStringLiteral("[CITY]"))});
    gh.groupExpression = QStringLiteral("CITY");
    t.bands.push_back(gh);
    t.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("L"), {text(QStringLiteral("[LETTER]"))}));
    t.bands.push_back(band(BandKind::GroupFooter, 6, QStringLiteral("L"), {text(QStringLiteral("Разом [CITY]: [SUM(VOLUME)] ([COUNT()])"))}));
    t.bands.push_back(band(BandKind::Footer, 6, QStringLiteral("L"), {text(QStringLiteral("Усього: [SUM(VOLUME):0.0]"))}));
    const PreparedReport r = prepareReport(t, data);
    // Group sums are 10 + 20 = 30 and 30 + 40 = 70, each counting 2 rows. The Footer totals 100
    // under its own 0.0 pattern.
    EXPECT_EQ(r.allTexts(), (QStringList{"Вишневе", "Л1", "Л2", "Разом Вишневе: 30 (2)", "Яблунівка", "Л3", "Л4",
                                         "Разом Яблунівка: 70 (2)", "Усього: 100,0"}));
}

TEST_F(PrepareTest, DetailRowsFollowTheirMasterRow)
{
    auto cities = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("CODE"), QStringLiteral("NAME")});
    cities->addRow({1, QStringLiteral("Вишневе")});
    cities->addRow({2, QStringLiteral("Яблунівка")});
    cities->addRow({3, QStringLiteral("Порожнє")});
    auto houses = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("CITY_CODE"), QStringLiteral("ADDR")});
    houses->addRow({2, QStringLiteral("вул. Садова, 3")});
    houses->addRow({1, QStringLiteral("вул. Миру, 1")});
    houses->addRow({2, QStringLiteral("вул. Садова, 5")});
    data.add(QStringLiteral("C"), std::move(cities));
    data.add(QStringLiteral("H"), std::move(houses));
    t.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("C"), {text(QStringLiteral("[NAME]"))}));
    Band detail = band(BandKind::DetailData, 6, QStringLiteral("H"), {text(QStringLiteral("- [ADDR]"))});
    // Detail rows are the rows of H whose CITY_CODE equals the current CODE, kept in H's order.
    detail.masterField = QStringLiteral("CODE");
    detail.detailField = QStringLiteral("CITY_CODE");
    t.bands.push_back(detail);
    t.bands.push_back(band(BandKind::Footer, 6, QStringLiteral("H"), {text(QStringLiteral("[COUNT()] буд."))}));
    const PreparedReport r = prepareReport(t, data);
    // The Footer on H closes each master row's details with their count. Порожнє has no houses, so
    // it gets neither detail rows nor a footer.
    EXPECT_EQ(r.allTexts(), (QStringList{"Вишневе", "- вул. Миру, 1", "1 буд.", "Яблунівка", "- вул. Садова, 3",
                                         "- вул. Садова, 5", "2 буд.", "Порожнє"}));
}

TEST_F(PrepareTest, EmptyDatasetsPrintNothingUnlessAskedTo)
{
    data.add(QStringLiteral("L"), letters(0));
    t.bands.push_back(band(BandKind::Header, 6, QStringLiteral("L"), {text(QStringLiteral("Шапка"))}));
    t.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("L"), {text(QStringLiteral("[LETTER]"))}));
    // An empty dataset hides its header as well as its rows.
    EXPECT_TRUE(prepareReport(t, data).allTexts().isEmpty());
    t.bands[0].printIfEmpty = true;
    // printIfEmpty brings the header back, still with no rows.
    EXPECT_EQ(prepareReport(t, data).allTexts(), QStringList{QStringLiteral("Шапка")});
}

TEST_F(PrepareTest, ABandCanStartANewPage)
{
    t.bands.push_back(band(BandKind::ReportTitle, 6, {}, {text(QStringLiteral("Перша"))}));
    Band second = band(BandKind::ReportSummary, 6, {}, {text(QStringLiteral("Друга"))});
    // The summary would fit on page 1 but is forced onto page 2.
    second.startNewPage = true;
    t.bands.push_back(second);
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.pageTexts(1), QStringList{QStringLiteral("Друга")});
}

TEST_F(PrepareTest, MissingDatasetsAndFieldsAreNamed)
{
    struct Case {
        QString text;
        QString dataset;
        QString named;
    };
    data.add(QStringLiteral("L"), letters(1));
    // A missing field of a known dataset is named with its dataset, and an unknown dataset by its
    // own name. A bare field is named with the band dataset's prefix, and an unregistered band
    // dataset by its name.
    const Case cases[] = {
        {QStringLiteral("[IBQuery_OBJ.NO_FIELD]"), {}, QStringLiteral("IBQuery_OBJ.NO_FIELD")},
        {QStringLiteral("[NOWHERE.X]"), {}, QStringLiteral("NOWHERE")},
        {QStringLiteral("[HEIGHT]"), QStringLiteral("L"), QStringLiteral("L.HEIGHT")},
        {QStringLiteral("x"), QStringLiteral("frDBDataSet99"), QStringLiteral("frDBDataSet99")},
    };
    for (const auto& c : cases) {
        Template bad;
        bad.bands.push_back(band(c.dataset.isEmpty() ? BandKind::ReportTitle : BandKind::MasterData, 6, c.dataset, {text(c.text)}));
        try {
            prepareReport(bad, data);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(c.named)) << e.what();
        }
    }
}

TEST_F(PrepareTest, ABandTallerThanThePageStillPrintsOnce)
{
    data.add(QStringLiteral("L"), letters(2));
    // A 400 mm band cannot fit between the margins, yet each row still prints exactly once, one
    // per page.
    t.bands.push_back(band(BandKind::MasterData, 400, QStringLiteral("L"), {text(QStringLiteral("[LETTER]"))}));
    const PreparedReport r = prepareReport(t, data);
    EXPECT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.allTexts(), (QStringList{"Л1", "Л2"}));
}

} // namespace

namespace {

// One box to fit: its text, size and modes, plus the three outcomes expected for it.
struct FitCase {
    const char* name;
    QString text;
    double width, height;
    bool wordWrap, stretch;
    bool shrinks;  // set smaller than the template's size
    bool grows;    // the box got taller
    bool overflows;
};

// Reuses PrepareTest's fixture and takes one FitCase per run.
class TextFitTest : public PrepareTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFitTest, EveryTextFitsItsBoxOrIsReported)
{
    const FitCase& c = GetParam();
    ReportObject o = text(c.text, 0, c.width, c.height);
    o.name = QStringLiteral("Value");
    o.hAlign = HAlign::Right;
    o.wordWrap = c.wordWrap;
    o.stretch = c.stretch;
    // The 20 mm band is at least as tall as every box, so only the object's own box limits the
    // text.
    Band b = band(BandKind::ReportTitle, 20, {}, {o});
    b.name = QStringLiteral("Totals");
    t.bands.push_back(b);
    const PreparedReport r = prepareReport(t, data);
    const PreparedItem& item = r.pages[0].items[0];
    EXPECT_EQ(item.text, c.text);
    // Shrinking is judged against the template's font size.
    EXPECT_EQ(item.font.size < o.font.size, c.shrinks) << item.font.size;
    EXPECT_EQ(item.rect.height() > c.height, c.grows);
    ASSERT_EQ(r.overflows.size(), c.overflows ? 1u : 0u);
    if (c.overflows) {
        EXPECT_EQ(r.overflows[0].band, QStringLiteral("Totals"));
        EXPECT_EQ(r.overflows[0].object, QStringLiteral("Value"));
        EXPECT_EQ(r.overflows[0].source, c.text);
        // Overflow pages are counted from 1.
        EXPECT_EQ(r.overflows[0].page, 1);
    } else {
        // What is drawn stays inside the box at the size chosen.
        FontSpec f = item.font;
        // Uses the same measuring call and the same 0.05 mm allowance as the fitting code.
        EXPECT_LE(textExtent(item.text, f, item.rect.width(), item.wordWrap).width(), item.rect.width() + 0.05);
        EXPECT_LE(textExtent(item.text, f, item.rect.width(), item.wordWrap).height(), item.rect.height() + 0.05);
    }
}

const QString bigSum = QStringLiteral("999\u00a0999\u00a0999,99");
// A stretching box gains only height, so a number that is too wide still shrinks. The tripled sum
// in an 8 by 4 mm box without wrapping stays too big at the smallest size, so it is set at that
// size and reported. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TextFitTest,
    ::testing::Values(FitCase{"short_number_keeps_its_size", QStringLiteral("4\u00a0565,00"), 30, 6, true, false, false, false, false},
                      FitCase{"wide_number_shrinks_instead_of_losing_digits", bigSum, 19, 6, true, false, true, false, false},
                      FitCase{"wide_number_in_a_stretching_box_shrinks_too", bigSum, 19, 6, true, true, true, false, false},
                      FitCase{"long_name_wraps_and_its_box_grows", QStringLiteral("Житловий будинок з мансардою, прибудовою та підвалом"), 30, 6, true, true, false, true, false},
                      FitCase{"long_name_in_a_fixed_box_shrinks_into_it", QStringLiteral("Житловий будинок з мансардою"), 30, 8, true, false, true, false, false},
                      FitCase{"what_cannot_fit_is_reported", bigSum + bigSum + bigSum, 8, 4, false, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(PrepareTest, TotalsAndSignaturesTakeTheLastRowAlongToANewPage)
{
    // 28 rows of 9 mm fill a page to 252 of its 277 mm; the 30 mm signatures
    // would stand alone on page 2 under the repeated column heading.
    data.add(QStringLiteral("L"), letters(28));
    Band header = band(BandKind::Header, 7, QStringLiteral("L"), {text(QStringLiteral("Літера"))});
    header.repeatOnNewPage = true;
    t.bands.push_back(header);
    t.bands.push_back(band(BandKind::MasterData, 9, QStringLiteral("L"), {text(QStringLiteral("[LETTER]"))}));
    t.bands.push_back(band(BandKind::Footer, 6, QStringLiteral("L"), {text(QStringLiteral("Разом"))}));
    t.bands.push_back(band(BandKind::ReportSummary, 30, {}, {text(QStringLiteral("Оцінювач"))}));
    // The heading's 7 mm plus 28 rows of 9 mm leave 277 - 259 = 18 mm. The 6 mm footer would fit
    // there but the 30 mm summary would not, so Л28 moves along with both.
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.pageTexts(1), (QStringList{"Літера", "Л28", "Разом", "Оцінювач"}));
    EXPECT_EQ(pageOf(r, QStringLiteral("Л27")), 0);
    for (const auto& item : r.pages[1].items)
        EXPECT_LE(item.rect.bottom(), t.page.pageHeight() - t.page.marginBottom + 1e-9) << item.text.toStdString();
}

TEST_F(PrepareTest, ASummaryTallerThanWhatIsLeftOnAFreshPageStillPrints)
{
    // With no band before it, the summary has no row to take along and prints on the only page.
    t.bands.push_back(band(BandKind::ReportSummary, 30, {}, {text(QStringLiteral("Оцінювач"))}));
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.pageTexts(0), QStringList{QStringLiteral("Оцінювач")});
}
