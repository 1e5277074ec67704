// A spreadsheet act whose list grows to 1 000 and to 10 000 rows (the
// summary by settlements of one district), beside writing the same cell
// values with the same calls into a new workbook without any template work
// (no template, no options sheet, no row insertion or copying). Both read
// the same open report queries in the same run. The ratio is the template
// work's price; the cost per row must stay flat from 1 000 to 10 000 rows,
// which it does only if inserting a row never re-shifts the whole sheet.

#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/xlsx/Workbook.h"
#include "reports/acts/ExcelActs.h"
#include "reports/acts/SheetWriter.h"
#include "reports/data/DrForm.h"
#include "reports/testing/ReportObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* kSourceDir = TX_SOURCE_DIR_DEFAULT;

struct NoSubject : reports::ReportSubject {
    std::optional<double> listOrEditedObject() const override { return std::nullopt; }
    std::optional<double> editedObject() const override { return std::nullopt; }
    QString currentLetter() const override { return {}; }
    double editedMountKoeff() const override { return 1; }
};

// Runs the act, then the plain writing, on the queries the routine opened.
struct TimedEndings : reports::SpreadsheetActs {
    reports::ExcelActs* acts = nullptr;
    QString plainPath;
    double actSeconds = 0, plainSeconds = 0;
    int rows = 0;

    bool runAct(reports::ActKind, const reports::Tdr_form& form, const QString&) override
    {
        QElapsedTimer timer;
        timer.start();
        const bool ok = acts->ExcelBySettlements(form);
        actSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

        const dataset::Dataset& list = *form.FindReportQuery(reports::query::SumObjects);
        rows = list.recordCount();
        const QStringList fields{"ORDER_NUMBER", "INVENT_CODE", "ADDRESS_STR", "FULL_OWNER_STR", "CALCULATION_DATE",
                                 "EXECUTOR_NAME", "REBUILD_PRICE_ALL", "INVENT_PRICE_ALL"};
        timer.restart();
        xlsx::Workbook book = xlsx::Workbook::create(QStringLiteral("Підсумковий звіт"));
        xlsx::Worksheet& sheet = book.sheetAt(0);
        for (int i = 0; i < rows; ++i) {
            const dataset::RowView row = list.rowAt(i);
            for (int c = 0; c < fields.size(); ++c)
                reports::WriteFieldToCell(sheet, list, row, fields[c], 12 + i, c + 1);
        }
        book.saveAs(plainPath);
        plainSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        return ok;
    }
};

void BM_SettlementActVsPlainWriting(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    db::testing::TestDatabase database;
    {
        fb::Attachment att = database.attach();
        fb::ScopedTransaction tr(att);
        for (int i = 0; i < objects; ++i)
            reports::testing::writeSettlementObject(tr, 1000 + i, 1 + i % 4, 1000.0 + i, 800.0 + i);
        tr.commit();
    }
    fb::Attachment attachment = database.attach();
    fb::Transaction transaction(attachment);
    transaction.start();
    QTemporaryDir out;
    reports::ExcelActs acts({QDir(QString::fromUtf8(kSourceDir)).filePath(QStringLiteral("reports/templates")),
                             [&](const QString& name) { return out.filePath(name); }, {}});
    TimedEndings endings;
    endings.acts = &acts;
    endings.plainPath = out.filePath(QStringLiteral("plain.xlsx"));
    reports::Tdr_form form([&] { return &transaction; });
    NoSubject subject;
    reports::ReportRoutines routines(form, subject);
    routines.setSpreadsheetActs(&endings);

    double act = 0, plain = 0;
    for (auto _ : state) {
        if (!routines.ReportBySettlements({1, true, -1, {}, {}}, true) || endings.rows != objects) {
            state.SkipWithError("the act was not made");
            return;
        }
        act += endings.actSeconds;
        plain += endings.plainSeconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["act_s"] = act / n;
    state.counters["plain_s"] = plain / n;
    state.counters["act_to_plain"] = act / plain;
    state.counters["act_us_per_row"] = act / n / objects * 1e6;
    state.counters["plain_us_per_row"] = plain / n / objects * 1e6;
}

BENCHMARK(BM_SettlementActVsPlainWriting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
