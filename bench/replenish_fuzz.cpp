// Reliability run of replenish: malformed workbooks in both formats fed to
// `replenish --yes`. Files are derived from valid workbooks by truncation and
// byte flips, or written with wrong sheet contents (texts, fractions and
// formulas in code columns, huge names, characters outside the database's
// code page, missing cells). For every file the process must end by itself
// (no crash), a refused file must come with a message on standard error, and
// a refusal must leave the work database's address directories exactly as
// they were. Prints the counts; exits 1 on any fault.
//
//   replenish_fuzz [--files N] [--seed S]
//
// N defaults to 1000; the .xls files are written by the office suite
// (soffice) from .xlsx files once at the start, and are left out without it.

#include "platform/fb/Statement.h"
#include "platform/xlsx/Workbook.h"
#include "tools/common/testing/ToolFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <random>

using tools::testing::ToolFixture;

namespace {

const char* const kTables[] = {"DISTRICTS", "REGIONS", "CITIES", "STREETS"};
const char* const kOptions[] = {"--districts", "--regions", "--cities", "--streets"};
const int kWidths[] = {2, 2, 3, 4};

QString toolPath()
{
    QString stage = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR"));
    if (stage.isEmpty()) stage = QStringLiteral(TX_STAGE_DIR_DEFAULT);
    return stage + QStringLiteral("/Utils/replenish");
}

QString addressDump(const ToolFixture& fx)
{
    fb::Attachment a = fb::Attachment::attach(fx.userParams());
    fb::Transaction tr(a);
    tr.start();
    QStringList lines;
    for (const char* table : kTables)
        for (const QVariantList& row : fb::selectRows(tr, QStringLiteral("SELECT * FROM %1 ").arg(QLatin1String(table)))) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString();
            lines << QLatin1String(table) + u':' + cells.join(u'|');
        }
    lines.sort();
    return lines.join(u'\n');
}

// A valid workbook for a table of `width` columns.
void writeValid(const QString& path, int width, int rows)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& sheet = book.sheetAt(0);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c < width; ++c) sheet.setNumber(r, c, r * 10 + c);
        sheet.setText(r, width, QStringLiteral("Назва %1").arg(r));
    }
    book.saveAs(path);
}

// A workbook whose contents are wrong in one of several ways.
void writeWrongContents(const QString& path, int width, std::mt19937& rng)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& sheet = book.sheetAt(0);
    const int rows = 1 + int(rng() % 5);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c < width; ++c) sheet.setNumber(r, c, r * 10 + c);
        sheet.setText(r, width, QStringLiteral("Назва %1").arg(r));
    }
    const int r = 1 + int(rng() % rows);
    const int c = 1 + int(rng() % width);
    switch (rng() % 7) {
    case 0: sheet.setText(r, c == width ? 1 : c, QStringLiteral("текст")); break;
    case 1: sheet.setNumber(r, c == width ? 1 : c, 12.5); break;
    case 2: sheet.setFormula(r, c == width ? 1 : c, QStringLiteral("1+1")); break;
    case 3: sheet.setText(r, width, QString(100000, u'Ж')); break;
    case 4: sheet.setText(r, width, QStringLiteral("Назва 東 %1").arg(r)); break;
    case 5: sheet.clearValue(r, c); break;
    case 6: sheet.setNumber(r, c == width ? 1 : c, 1e12); break;
    }
    book.saveAs(path);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray damaged(QByteArray bytes, std::mt19937& rng)
{
    if (bytes.isEmpty()) return bytes;
    if (rng() % 2 == 0) return bytes.left(qsizetype(rng() % bytes.size()));
    const int flips = 1 + int(rng() % 16);
    for (int i = 0; i < flips; ++i) bytes[qsizetype(rng() % bytes.size())] = char(rng() % 256);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int files = 1000;
    unsigned seed = 14;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
        if (qstrcmp(argv[i], "--seed") == 0) seed = unsigned(std::atoi(argv[i + 1]));
    }
    ToolFixture fx(ToolFixture::Mode::Embedded);
    QTemporaryDir scratch;
    std::mt19937 rng(seed);

    // Valid sources in both formats, one per table.
    std::map<int, QByteArray> xlsxSource, xlsSource;
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    for (int t = 0; t < 4; ++t) {
        const QString path = scratch.filePath(QStringLiteral("source%1.xlsx").arg(t));
        writeValid(path, kWidths[t], 20);
        xlsxSource[t] = readAll(path);
        if (office.isEmpty()) continue;
        QProcess p;
        p.start(office, {QStringLiteral("--headless"),
                         QStringLiteral("-env:UserInstallation=file://") + scratch.filePath(QStringLiteral("profile")),
                         QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                         scratch.path(), path});
        p.waitForFinished(120000);
        xlsSource[t] = readAll(scratch.filePath(QStringLiteral("source%1.xls").arg(t)));
    }

    std::map<QString, int> counts; // "<kind> <outcome>"
    int faults = 0;
    for (int i = 0; i < files; ++i) {
        const int t = int(rng() % 4);
        const int kind = int(rng() % 3); // 0 damaged .xlsx, 1 damaged .xls, 2 wrong contents
        QString path;
        QString kindName;
        if (kind == 1 && !xlsSource[t].isEmpty()) {
            path = scratch.filePath(QStringLiteral("f%1.xls").arg(i));
            writeAll(path, damaged(xlsSource[t], rng));
            kindName = QStringLiteral("damaged-xls");
        } else if (kind == 2) {
            path = scratch.filePath(QStringLiteral("f%1.xlsx").arg(i));
            writeWrongContents(path, kWidths[t], rng);
            kindName = QStringLiteral("wrong-contents");
        } else {
            path = scratch.filePath(QStringLiteral("f%1.xlsx").arg(i));
            writeAll(path, damaged(xlsxSource[t], rng));
            kindName = QStringLiteral("damaged-xlsx");
        }
        const QString before = addressDump(fx);
        QProcess p;
        p.start(toolPath(), {QStringLiteral("--yes"), QLatin1String(kOptions[t]), path});
        const bool finished = p.waitForFinished(120000);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QString outcome;
        if (!finished || p.exitStatus() != QProcess::NormalExit) {
            outcome = QStringLiteral("crashed");
            ++faults;
        } else if (p.exitCode() == 0) {
            outcome = QStringLiteral("accepted");
        } else if (err.trimmed().isEmpty()) {
            outcome = QStringLiteral("refused-silently");
            ++faults;
        } else if (addressDump(fx) != before) {
            outcome = QStringLiteral("refused-but-changed");
            ++faults;
        } else {
            outcome = QStringLiteral("refused");
        }
        ++counts[kindName + u' ' + outcome];
        if (outcome != QStringLiteral("refused") && outcome != QStringLiteral("accepted"))
            std::fprintf(stderr, "file %d (%s): %s\n", i, qPrintable(kindName), qPrintable(outcome));
        QFile::remove(path);
    }
    for (const auto& [key, n] : counts) std::printf("%-40s %d\n", qPrintable(key), n);
    std::printf("faults: %d of %d files\n", faults, files);
    return faults == 0 ? 0 : 1;
}
