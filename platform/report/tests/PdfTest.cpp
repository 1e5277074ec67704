/*
 * Writes a prepared report to PDF and reads its text back with the external pdftotext tool. Also
 * round-trips the prepared-report file format. twoPages lays out 40 rows of a 10 mm band, which
 * the tests expect to fill two pages.
 */
#include "platform/report/Prepare.h"
#include "platform/report/ReportError.h"
#include "platform/report/Render.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

PreparedReport twoPages()
{
    auto rows = std::make_unique<MemoryDataset>(QStringList{QStringLiteral("NAME")});
    for (int i = 1; i <= 40; ++i) rows->addRow({QStringLiteral("Будинок №%1").arg(i)});
    DataRegistry data;
    data.add(QStringLiteral("R"), std::move(rows));
    Template t;
    t.title = QStringLiteral("Зведений акт");
    Band b;
    b.dataset = QStringLiteral("R");
    b.height = 10;
    ReportObject o;
    o.text = QStringLiteral("[NAME]");
    o.width = 80;
    o.frame = FrameAll;
    b.objects.push_back(o);
    t.bands.push_back(b);
    return prepareReport(t, data);
}

QString pdfText(const QString& path)
{
    QProcess p;
    // -layout keeps the page layout and "-" sends the text to standard output. A run longer than
    // 30 s yields an empty string, which fails the text checks.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Pdf, EveryPageIsWrittenWithItsText)
{
    QTemporaryDir dir;
    const PreparedReport report = twoPages();
    ASSERT_EQ(report.pageCount(), 2);
    const QString path = dir.filePath(QStringLiteral("акт.pdf"));
    writePdf(report, path);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Будинок №1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Будинок №40")));
    EXPECT_EQ(text.count(QChar('\f')), 2); // one form feed per page
}

TEST(Pdf, AnUnwritablePlaceIsReported)
{
    // A folder that does not exist cannot take the file, and writePdf must throw rather than
    // return quietly.
    EXPECT_THROW(writePdf(twoPages(), QStringLiteral("/nonexistent/folder/a.pdf")), ReportError);
}

TEST(PreparedFile, APreparedReportReadsBackEqual)
{
    QTemporaryDir dir;
    const PreparedReport report = twoPages();
    const QString path = dir.filePath(QStringLiteral("a.txp"));
    savePrepared(report, path);
    EXPECT_EQ(loadPrepared(path), report);
    QFile other(dir.filePath(QStringLiteral("b.txp")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("plain text");
    other.close();
    // A file that is not a prepared report is refused with ReportError.
    EXPECT_THROW(loadPrepared(other.fileName()), ReportError);
}

} // namespace
