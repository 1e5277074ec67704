// Reliability run of the object import: transfer files derived from a valid
// one by truncation, byte flips, dropped or altered rows and schema changes,
// each imported into a copy of the demo database. For every file the import
// must return (no crash), a refused file must come with a message, and a
// refusal must leave the work database exactly as it was (a dump of its rows
// compared before and after). Prints the counts; exits 1 on any fault.
//
//   transfer_fuzz [--files N] [--seed S] [--probe PROGRAM] [--verbose 1] [--from K]
//
// N defaults to 1200. --probe names the program that reads each file first in
// a process of its own (transfer-probe of the staged program folder); without
// it every file is opened in this process. --from K derives the files before
// K without importing them, to repeat one file of a run.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "transfer/core/ObjectExport.h"
#include "transfer/core/ObjectImport.h"
#include "transfer/core/TableLayout.h"
#include "transfer/core/TransferFile.h"
#include "transfer/testing/SampleObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

using namespace transfer;

namespace {

constexpr double kId = 4242;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QStringList dumpOf(fb::Attachment& db)
{
    fb::Transaction tr(db);
    tr.start();
    return testing::dumpWorkDatabase(tr);
}

// A value that a column of any type may or may not take.
QVariant oddValue(std::mt19937& rng)
{
    const QVariant values[] = {QVariant(), QVariant(0), QVariant(-1), QVariant(2147483647), QVariant(1e308),
                               QVariant(-0.0), QVariant(3.5), QVariant(QStringLiteral("")),
                               QVariant(QStringLiteral("ґєїі'\"; drop table OBJ")), QVariant(QString(40, QLatin1Char('x'))),
                               QVariant(kId + 1), QVariant(kId)};
    return values[std::uniform_int_distribution<int>(0, std::size(values) - 1)(rng)];
}

const QStringList kSchemaChanges = {
    QStringLiteral("alter table OBJECT_ELEMENTS add EXTRA varchar(10)"),
    QStringLiteral("alter table OWNER add EXTRA integer"),
    QStringLiteral("alter table TABLE_ADDRESS drop CODE_3"),
    QStringLiteral("alter table TABLE_ADDRESS alter NAME type varchar(400)"),
    QStringLiteral("alter table OBJ add SPY computed by (ID_OBJ + 1)"),
    QStringLiteral("alter table ANALOGS_ADDS add SPY computed by (VOLUME * 2)"),
    QStringLiteral("drop table TABLE_ADDRESS"),
    QStringLiteral("alter table OBJECT_NOTES add EXTRA date"),
    QStringLiteral("create trigger SPY on connect as begin end"),
    QStringLiteral("create trigger SPY2 on transaction start as begin end"),
    QStringLiteral("alter table TABLE_ADDRESS alter CODE_1 type bigint"),
    QStringLiteral("alter table OBJ_OWNER drop constraint FK_OBJ_OWNER_OBJ"),
};

struct Mutation {
    QString kind;
    QString detail;
};

// Applies SQL to a copy of the valid file; answers false when the engine
// refused the change itself (the file is then still the valid one).
bool alterBySql(const QString& path, const QStringList& statements, bool dml)
{
    try {
        fb::Attachment file = fb::Attachment::attach(transferFileParams(path));
        if (dml) {
            fb::Transaction tr(file);
            tr.start();
            for (const QString& sql : statements)
                fb::execute(tr, sql);
            tr.commit();
        } else {
            for (const QString& sql : statements)
                file.executeImmediate(sql);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Mutation mutate(const QString& valid, const QByteArray& validBytes, const QString& path, std::mt19937& rng, int kind)
{
    std::uniform_int_distribution<qsizetype> anywhere(0, validBytes.size() - 1);
    switch (kind) {
    case 0: { // truncation
        const qsizetype length = anywhere(rng);
        writeAll(path, validBytes.left(length));
        return {QStringLiteral("truncation"), QString::number(length)};
    }
    case 1: { // byte flips, anywhere, 1 to 64 of them
        QByteArray bytes = validBytes;
        const int flips = std::uniform_int_distribution<int>(1, 64)(rng);
        for (int i = 0; i < flips; ++i)
            bytes[anywhere(rng)] ^= static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(rng));
        writeAll(path, bytes);
        return {QStringLiteral("byte flips"), QString::number(flips)};
    }
    case 2: { // byte flips in the first pages (header, page inventory, catalogue roots)
        QByteArray bytes = validBytes;
        std::uniform_int_distribution<qsizetype> early(0, std::min<qsizetype>(validBytes.size(), 8 * 8192) - 1);
        const int flips = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int i = 0; i < flips; ++i)
            bytes[early(rng)] ^= static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(rng));
        writeAll(path, bytes);
        return {QStringLiteral("header flips"), QString::number(flips)};
    }
    case 3: { // dropped rows
        QFile::copy(valid, path);
        QStringList tables = kObjectTables;
        tables << kOwnerTable << kAddressTable;
        const QString table = tables[std::uniform_int_distribution<int>(0, tables.size() - 1)(rng)];
        const int keep = std::uniform_int_distribution<int>(0, 3)(rng);
        alterBySql(path, {QStringLiteral("delete from %1 where rand() > %2").arg(table).arg(keep / 4.0)}, true);
        return {QStringLiteral("dropped rows"), table};
    }
    case 4: { // altered rows
        QFile::copy(valid, path);
        const QString table = kObjectTables[std::uniform_int_distribution<int>(0, kObjectTables.size() - 1)(rng)];
        fb::Attachment file = fb::Attachment::attach(transferFileParams(path));
        fb::Transaction tr(file);
        tr.start();
        const TableLayout layout = readLayout(tr, table);
        const QString column = layout.columns[std::uniform_int_distribution<std::size_t>(0, layout.columns.size() - 1)(rng)].name;
        const QVariant value = oddValue(rng);
        try {
            fb::execute(tr, QStringLiteral("update %1 set %2 = ? where rand() < 0.5").arg(table, quoted(column)),
                        fb::Params(QVariantList{value}));
            tr.commit();
        } catch (const std::exception&) {
            tr.rollback();
        }
        return {QStringLiteral("altered rows"), table + QLatin1Char('.') + column};
    }
    default: { // schema changes, one or two
        QFile::copy(valid, path);
        QStringList changes;
        const int count = std::uniform_int_distribution<int>(1, 2)(rng);
        for (int i = 0; i < count; ++i)
            changes << kSchemaChanges[std::uniform_int_distribution<int>(0, kSchemaChanges.size() - 1)(rng)];
        for (const QString& change : changes)
            alterBySql(path, {change}, false);
        return {QStringLiteral("schema change"), changes.join(QStringLiteral("; "))};
    }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int files = 1200;
    unsigned seed = 20261213;
    bool verbose = false;
    int from = 0; // files before this one are derived (to repeat a run) but not imported
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--files")) files = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed")) seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--verbose")) verbose = args[i + 1] == QLatin1String("1");
        else if (args[i] == QLatin1String("--from")) from = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--probe")) setProbeProgram(args[i + 1]);
    }

    QTemporaryDir folder;
    const QString valid = QDir(folder.path()).filePath(QStringLiteral("valid.gdb"));
    {
        db::testing::TestDatabase source;
        fb::Attachment att = source.attach();
        {
            fb::Transaction tr(att);
            tr.start();
            testing::writeSampleObject(tr, kId, {4, 12, true, 0});
            tr.commit();
        }
        const TransferOutcome out = exportObject(att, {kId, valid, db::testing::templatePath(db::DatabaseKind::Transfer)});
        if (!out.ok()) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(out.detail));
            return 1;
        }
    }
    const QByteArray validBytes = readAll(valid);

    std::mt19937 rng(seed);
    auto work = std::make_unique<db::testing::TestDatabase>(); // a copy of the demo database
    auto db = std::make_unique<fb::Attachment>(work->attach());
    QStringList before = dumpOf(*db);

    std::map<QString, std::map<int, int>> counts; // kind -> result code -> files
    int faults = 0;
    int readerCrashes = 0; // files the probe's process did not survive
    const QString path = QDir(folder.path()).filePath(QStringLiteral("derived.gdb"));
    for (int n = 0; n < files; ++n) {
        QFile::remove(path);
        const Mutation m = mutate(valid, validBytes, path, rng, n % 6);
        if (n < from)
            continue;
        if (verbose) {
            std::fprintf(stderr, "file %d: %s %s\n", n, qPrintable(m.kind), qPrintable(m.detail));
            std::fflush(stderr);
        }
        const TransferOutcome out = importObject(*db, path, [](double) { return std::optional<double>(); });
        ++counts[m.kind][static_cast<int>(out.code)];
        if (out.ok()) {
            // Accepted: the object stands in the work database; start again on a fresh copy.
            db.reset();
            work = std::make_unique<db::testing::TestDatabase>();
            db = std::make_unique<fb::Attachment>(work->attach());
            before = dumpOf(*db);
            continue;
        }
        if (out.detail.contains(QStringLiteral("аварійно")))
            ++readerCrashes;
        const bool hasMessage = !importReport(out).isEmpty()
                                && (out.code == TransferCode::IdentifierTaken || !out.detail.isEmpty());
        const bool unchanged = dumpOf(*db) == before;
        if (!hasMessage || !unchanged) {
            ++faults;
            std::fprintf(stderr, "FAULT file %d (%s: %s): code %d, message \"%s\", work database %s\n", n,
                         qPrintable(m.kind), qPrintable(m.detail), static_cast<int>(out.code),
                         qPrintable(importReport(out)), unchanged ? "unchanged" : "CHANGED");
        }
    }

    std::printf("transfer files derived: %d (seed %u)\n", files, seed);
    std::printf("%-16s %8s %8s %8s %8s %8s\n", "mutation", "files", "imported", "code 3", "code 4", "code 5");
    for (const auto& [kind, byCode] : counts) {
        int total = 0;
        for (const auto& [code, k] : byCode)
            total += k;
        auto at = [&](int code) { auto it = byCode.find(code); return it == byCode.end() ? 0 : it->second; };
        std::printf("%-16s %8d %8d %8d %8d %8d\n", qPrintable(kind), total, at(0), at(3), at(4), at(5));
    }
    std::printf("files whose reading brought the probe's process down (refused, code 3): %d\n", readerCrashes);
    std::printf("faults (refused without a message, or work database changed by a refusal): %d\n", faults);
    return faults == 0 ? 0 : 1;
}
