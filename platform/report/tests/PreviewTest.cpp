/*
 * Tests of the report preview widget and of printing, all built on one prepared report from
 * threePages(): a single data band with one text object over a 75-row in-memory dataset. The tests
 * search text across pages, check the width of the find box, clamp page navigation and compare
 * zoom modes. They also save the report in its own format and as PDF, reopen the saved file, and
 * print a page range. PDF contents are checked by running the external pdftotext tool and reading
 * its standard output.
 */
#include "platform/report/Prepare.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/Render.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Three pages; "Вишневе" stands on the first and the third.
PreparedReport threePages()
{
    auto rows = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("NAME")});
    // Only rows 3 and 70 contain "Вишневе"; every other row reads "Рядок n", so a search for that
    // name can only match those two rows.
    for (int i = 1; i <= 75; ++i)
        rows->addRow({i == 3 || i == 70 ? QStringLiteral("Вишневе, %1").arg(i) : QStringLiteral("Рядок %1").arg(i)});
    DataRegistry data;
    data.add(QStringLiteral("R"), std::move(rows));
    Template t;
    t.title = QStringLiteral("Перевірка");
    Band b;
    b.dataset = QStringLiteral("R");
    b.height = 10;
    ReportObject o;
    o.text = QStringLiteral("[NAME]");
    o.width = 80;
    b.objects.push_back(o);
    t.bands.push_back(b);
    return prepareReport(t, data);
}

TEST(Preview, FindWalksThroughThePagesAndWraps)
{
    ReportPreview preview(threePages());
    ASSERT_EQ(preview.report().pageCount(), 3);
    // The lowercase query still finds "Вишневе", so the test expects matching to ignore case; the
    // third call must wrap back to page 0.
    EXPECT_TRUE(preview.findNext(QStringLiteral("вишневе")));
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_TRUE(preview.findNext(QStringLiteral("вишневе")));
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_TRUE(preview.findNext(QStringLiteral("вишневе")));
    EXPECT_EQ(preview.currentPage(), 0);
    // A name found on no page answers false.
    EXPECT_FALSE(preview.findNext(QStringLiteral("Яблунівка")));
}

TEST(Preview, FindBoxShowsAWholeNameAsItIsTyped)
{
    ReportPreview preview(threePages());
    preview.resize(900, 600);
    preview.show();
    auto* find = preview.findChild<QLineEdit*>(QStringLiteral("findText"));
    ASSERT_NE(find, nullptr);
    const QString typed = QStringLiteral("Петренко Іван Михайлович");
    find->setText(typed);
    // The box must fit the whole typed name plus 24 pixels of room.
    EXPECT_GE(find->width(), find->fontMetrics().horizontalAdvance(typed) + 24);
}

TEST(Preview, NavigationStaysWithinThePages)
{
    ReportPreview preview(threePages());
    // Pages are counted from zero; a page past the end lands on the last page (2 here) and a
    // negative one on the first.
    preview.showPage(7);
    EXPECT_EQ(preview.currentPage(), 2);
    preview.showPage(-1);
    EXPECT_EQ(preview.currentPage(), 0);
}

TEST(Preview, ZoomModes)
{
    ReportPreview preview(threePages());
    preview.resize(900, 700);
    preview.show(); // lays the scroll area out
    preview.setZoom(ReportPreview::ZoomMode::Percent, 150);
    // Percent mode takes the number as a percentage: 150 gives a factor of 1.5.
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.5);
    preview.setZoom(ReportPreview::ZoomMode::WholePage);
    const double whole = preview.zoom();
    preview.setZoom(ReportPreview::ZoomMode::PageWidth);
    EXPECT_LT(whole, preview.zoom()); // a window wider than the page's shape shows more of it by width
}

TEST(Preview, SavedReportsOpenAgainAndPdfCarriesTheText)
{
    QTemporaryDir dir;
    ReportPreview preview(threePages());
    const QString own = dir.filePath(QStringLiteral("звіт.txp"));
    const QString pdf = dir.filePath(QStringLiteral("звіт.pdf"));
    // The two calls differ only in the suffix; the checks below expect one file in the report's
    // own format and one PDF.
    preview.saveTo(own);
    preview.saveTo(pdf);

    // An empty PreparedReport gives a preview with no pages, so the comparison below can only pass
    // after openFile has loaded the saved file.
    ReportPreview other(PreparedReport{});
    EXPECT_EQ(other.report().pageCount(), 0);
    other.openFile(own);
    EXPECT_EQ(other.report(), preview.report());

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Waits up to 30 seconds for pdftotext to finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Вишневе, 70")));
    // A PDF is not a report file and must be refused with ReportError.
    EXPECT_THROW(other.openFile(pdf), ReportError);
}

TEST(Print, ThePrinterGetsThePagesOfItsRange)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // The range is counted from one, so pages 2 and 3 of the three are printed.
    printer.setFromTo(2, 3);
    printReport(threePages(), printer);

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so two form feeds mean exactly two printed pages.
    EXPECT_EQ(text.count(QChar('\f')), 2);
    // The trailing newline ties the match to the whole line, so row 3 from the first page must be
    // absent.
    EXPECT_FALSE(text.contains(QStringLiteral("Вишневе, 3\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Вишневе, 70")));
}

} // namespace
