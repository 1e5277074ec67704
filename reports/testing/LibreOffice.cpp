/*
 * Runs LibreOffice headless to convert workbooks, and reads PDFs back through the bounding-box
 * output of pdftotext. Conversion handles all files in one process and predicts each output name
 * from the input's base name and the extension of the format. readPdf turns the page markers and
 * word boxes into a page count and a word list; pdfWords passes the list on and pdfPages joins it
 * per page. Failures are recorded with EXPECT and give empty or partial results, so callers simply
 * find nothing to check.
 */
#include "reports/testing/LibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace reports::testing {

QStringList convertWithLibreOffice(const QStringList& files, const QString& format, const QString& folder)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    EXPECT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is needed: scripts/install-deps installs it";
    if (soffice.isEmpty())
        return {};
    QProcess p;
    // A profile of its own, so that a LibreOffice the user runs neither blocks nor changes the conversion.
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + QDir(folder).filePath(QStringLiteral(".profile")),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                                 QStringLiteral("--outdir"), folder} + files);
    // Waits up to 600000 ms (ten minutes). On a timeout or a non-zero exit the failure is recorded
    // and an empty list is returned.
    const bool finished = p.waitForFinished(600000);
    EXPECT_TRUE(finished) << "LibreOffice did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    if (!finished || p.exitCode() != 0)
        return {};
    // Only the part before the first colon names the extension: a format of "csv:Text..." gives
    // csv.
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    QStringList converted;
    for (const QString& file : files) {
        // A missing output is still appended, so the result keeps one entry per input, in the
        // order of the inputs.
        const QString out = QDir(folder).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
        EXPECT_TRUE(QFileInfo::exists(out)) << "LibreOffice did not convert " << file.toStdString();
        converted << out;
    }
    return converted;
}

namespace {

// &amp; is replaced last, so "&amp;lt;" becomes "&lt;" rather than "<".
QString unescaped(QString text)
{
    return text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

struct ReadPdf {
    int pages = 0;
    std::vector<PdfWord> words;
};

ReadPdf readPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << "pdftotext failed on " << pdf.toStdString();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern matches either a page start or a word with its four coordinates. Pages are
    // counted as they arrive, so each word takes the 1-based number of the page before it.
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    ReadPdf result;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++result.pages;
            continue;
        }
        result.words.push_back({result.pages, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                              m.captured(4).toDouble(), unescaped(m.captured(5))});
    }
    return result;
}

} // namespace

std::vector<PdfWord> pdfWords(const QString& pdf) { return readPdf(pdf).words; }

QStringList pdfPages(const QString& pdf)
{
    const ReadPdf result = readPdf(pdf);
    QStringList pages(result.pages);
    for (const PdfWord& w : result.words) {
        QString& text = pages[w.page - 1];
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + w.text;
    }
    return pages;
}

} // namespace reports::testing
