// The workbook layer against Debian's openpyxl, side by side in one run:
// the 8 columns of the summary by settlements (number, case, address,
// owners, date, executor, two sums) for 10 000 objects, the same values
// written both ways.
//
// - BM_PlainSheetVsOpenpyxl: a new workbook, 10 000 × 8 cells, saved,
//   through platform/xlsx; the reference writes the same cells into a new
//   workbook with openpyxl (bench/openpyxl_write.py, run by /usr/bin/python3,
//   timing itself from creating the workbook to the end of saving).
// - BM_SettlementListVsOpenpyxl: the act's own work on its template: the
//   list grows from the template's one row to 10 000 (each row inserted
//   under the one before, copied with its styles, emptied, filled and its
//   height fitted to its wrapped texts), the
//   "Опції" sheet hidden, the workbook saved; against the same openpyxl run.
// - BM_PeakMemoryPerRow: the list act's peak resident memory at 1 000 and
//   at 10 000 rows, less that of a one-row act, per row (each act written by
//   this program started afresh, its rows made as they are written): it must
//   stay flat as the list grows.
//
// `ratio` = platform/xlsx time / openpyxl time: below 1 the layer is faster.
// `cpu_ratio` is the same over processor time, which a machine busy with
// other work disturbs less than the clock.

#include "platform/xlsx/Workbook.h"
#include "reports/acts/ExcelActs.h"
#include "reports/acts/SheetWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>

namespace {

const char* kSourceDir = TX_SOURCE_DIR_DEFAULT;
const QString kPython = QStringLiteral("/usr/bin/python3");

QString sourcePath(const QString& relative) { return QDir(QString::fromUtf8(kSourceDir)).filePath(relative); }

// One object's row of the summary by settlements, as the act writes it:
// numbers as numbers, the date as its text, an object without owners with
// an empty owners cell.
QVariantList settlementRow(int i)
{
    const QString owners = i % 3 ? QStringLiteral("Петренко Іван Михайлович - 1/2; Петренко Марія Іванівна - 1/2")
                                 : QString();
    return {i + 1,
            QStringLiteral("І-%1/%2").arg(1000 + i).arg(i % 7 + 1),
            QStringLiteral("Київська обл, Броварський р-н., с. Велика Димерка, вул. Шевченка, буд. %1").arg(i % 150 + 1),
            owners,
            QStringLiteral("%1.%2.2011").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
            QStringLiteral("Коваленко Олена Петрівна"),
            123456.78 + i * 10.25,
            98765.43 + i * 8.5};
}

void writeValue(xlsx::Worksheet& sheet, int row, int col, const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        sheet.setText(row, col, v.toString());
    else
        sheet.setNumber(row, col, v.toDouble());
}

std::vector<QVariantList> settlementRows(int count)
{
    std::vector<QVariantList> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(settlementRow(i));
    return rows;
}

void writeRowsJson(const std::vector<QVariantList>& rows, const QString& path)
{
    QJsonArray all;
    for (const QVariantList& r : rows)
        all.append(QJsonArray::fromVariantList(r));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(all).toJson(QJsonDocument::Compact)) < 0)
        throw std::runtime_error("cannot write the rows for openpyxl");
}

struct Seconds {
    double wall = 0, cpu = 0;
    Seconds& operator+=(const Seconds& o)
    {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The openpyxl run's own times; nullopt when it failed.
std::optional<Seconds> openpyxlSeconds(const QString& rowsJson, const QString& out)
{
    QProcess p;
    p.start(kPython, {sourcePath(QStringLiteral("bench/openpyxl_write.py")), rowsJson, out});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return std::nullopt;
    const QStringList figures = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
    bool wall = false, cpu = false;
    Seconds s{figures.value(0).toDouble(&wall), figures.value(1).trimmed().toDouble(&cpu)};
    return wall && cpu ? std::optional(s) : std::nullopt;
}

void writePlain(const std::vector<QVariantList>& rows, const QString& out)
{
    xlsx::Workbook book = xlsx::Workbook::create(QStringLiteral("Підсумковий звіт"));
    xlsx::Worksheet& sheet = book.sheetAt(0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            writeValue(sheet, static_cast<int>(i) + 1, c + 1, rows[i][c]);
    book.saveAs(out);
}

// The summary by settlements' template filled as the act fills it: the list
// from the start row its "Опції" block names, growing by one copied row for
// every object after the first.
void writeSettlementAct(int count, const std::function<QVariantList(int)>& rowOf, const QString& out)
{
    const reports::ActTemplate t = reports::actTemplate(reports::ActKind::BySettlements);
    xlsx::Workbook book = xlsx::Workbook::open(sourcePath(QStringLiteral("reports/templates/") + t.file));
    xlsx::Worksheet& sheet = *book.sheet(t.sheet);
    xlsx::Worksheet& options = *book.sheet(reports::kOptionsSheet);
    const reports::OptionsSheet o(options);
    const int start = o.listBlock(o.directory(3)).StartRow;
    const double height = sheet.rowHeight(start);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            reports::growListRow(sheet, start + i - 1, t.width, height);
        const QVariantList values = rowOf(i);
        for (int c = 0; c < values.size(); ++c)
            writeValue(sheet, start + i, c + 1, values[c]);
        sheet.fitRowHeight(start + i);
    }
    options.setHidden(true);
    book.setRecalculateOnOpen();
    book.saveAs(out);
}

void writeSettlementActRows(const std::vector<QVariantList>& rows, const QString& out)
{
    writeSettlementAct(static_cast<int>(rows.size()), [&](int i) { return rows[static_cast<std::size_t>(i)]; }, out);
}

template <class Writer>
void sideBySide(benchmark::State& state, Writer write)
{
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const auto rows = settlementRows(count);
    const QString json = dir.filePath(QStringLiteral("rows.json"));
    writeRowsJson(rows, json);
    Seconds ours, theirs;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = processCpuSeconds();
        write(rows, dir.filePath(QStringLiteral("ours.xlsx")));
        ours += {static_cast<double>(t.nsecsElapsed()) / 1e9, processCpuSeconds() - cpu};
        const auto s = openpyxlSeconds(json, dir.filePath(QStringLiteral("openpyxl.xlsx")));
        if (!s) {
            state.SkipWithError("openpyxl did not run (Debian package python3-openpyxl)");
            return;
        }
        theirs += *s;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["xlsx_s"] = ours.wall / n;
    state.counters["openpyxl_s"] = theirs.wall / n;
    state.counters["ratio"] = ours.wall / theirs.wall;
    state.counters["cpu_ratio"] = ours.cpu / theirs.cpu;
}

void BM_PlainSheetVsOpenpyxl(benchmark::State& state) { sideBySide(state, writePlain); }
void BM_SettlementListVsOpenpyxl(benchmark::State& state) { sideBySide(state, writeSettlementActRows); }

const char* kChildArgument = "--write-settlement-act";

// The peak resident kilobytes of this process's image (VmHWM: since its
// start or its last exec, not the parent's pages a child shares until then).
long ownPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Peak resident kilobytes of this program run as a child that writes the
// act of `count` rows, made one by one as they are written.
long childPeakKiB(int count, const QString& out)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildArgument), QString::number(count), out});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const long peak = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLong(&ok);
    return ok ? peak : -1;
}

void BM_PeakMemoryPerRow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    long base = 0, peak = 0;
    for (auto _ : state) {
        base = childPeakKiB(1, dir.filePath(QStringLiteral("one.xlsx")));
        peak = childPeakKiB(count, dir.filePath(QStringLiteral("all.xlsx")));
        if (base < 0 || peak < 0) {
            state.SkipWithError("the act failed in the child process");
            return;
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["bytes_per_row"] = static_cast<double>(peak - base) * 1024.0 / (count - 1);
}

BENCHMARK(BM_PlainSheetVsOpenpyxl)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettlementListVsOpenpyxl)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeakMemoryPerRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], kChildArgument) == 0) {
        writeSettlementAct(std::atoi(argv[2]), settlementRow, QString::fromLocal8Bit(argv[3]));
        std::printf("%ld\n", ownPeakKiB());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
