// transfer: export and import of one object of valuation for batch use,
// the same code as the main window's two buttons.
//
//   transfer export --database DB --object ID --output FILE
//   transfer import --database DB --input FILE [--new-id N]
//
// DB is a path or server:path; the credentials come from ISC_USER and
// ISC_PASSWORD. Import prints the identifier under which the object now
// stands; --new-id is the identifier to use when the file's one is taken.
// Exit status: 0 done; 1 failed (the message on standard error); 2 bad
// arguments; 5 the identifier is taken and no free --new-id was given.
// Name differences met on import go to standard error as warnings.

#include "platform/fb/Attachment.h"
#include "platform/sys/CommandLineHelp.h"
#include "transfer/core/ObjectExport.h"
#include "transfer/core/ObjectImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr int kIdentifierTaken = 5;

const char kUsage[] = "usage: transfer export --database DB --object ID --output FILE"
                      " | transfer import --database DB --input FILE [--new-id N]";

void printErr(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int badArguments(const QString& why)
{
    // One line, as every command of the system reports bad arguments.
    printErr(QStringLiteral("transfer: %1; %2").arg(why, QString::fromLatin1(kUsage)));
    return kBadArguments;
}

// An identifier as the appraiser types it: digits only, at most 15 of them,
// which a double holds exactly.
std::optional<double> identifier(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

struct Arguments {
    QString command;
    std::map<QString, QString> options;
    double objectId = 0;          // export
    std::optional<double> newId;  // import
};

// Answers an empty command after reporting what is wrong.
std::optional<Arguments> parse(const QStringList& args, int& status)
{
    if (args.size() < 2) {
        status = badArguments(QStringLiteral("не вказано дію"));
        return std::nullopt;
    }
    Arguments parsed;
    parsed.command = args[1];
    const QStringList allowed = parsed.command == QLatin1String("export")
                                    ? QStringList{"--database", "--object", "--output"}
                                    : QStringList{"--database", "--input", "--new-id"};
    if (parsed.command != QLatin1String("export") && parsed.command != QLatin1String("import")) {
        status = badArguments(QStringLiteral("невідома дія %1").arg(parsed.command));
        return std::nullopt;
    }
    for (int i = 2; i < args.size(); i += 2) {
        if (!allowed.contains(args[i]) || i + 1 >= args.size() || parsed.options.count(args[i])) {
            status = badArguments(QStringLiteral("невірний аргумент %1").arg(args[i]));
            return std::nullopt;
        }
        parsed.options[args[i]] = args[i + 1];
    }
    for (const QString& required : allowed) {
        if (required != QLatin1String("--new-id") && !parsed.options.count(required)) {
            status = badArguments(QStringLiteral("не вказано %1").arg(required));
            return std::nullopt;
        }
    }
    // Identifiers are checked before any database is opened.
    if (parsed.options.count(QStringLiteral("--object"))) {
        const std::optional<double> id = identifier(parsed.options.at(QStringLiteral("--object")));
        if (!id) {
            status = badArguments(QStringLiteral("ідентифікатор об'єкту має бути цілим числом до 15 цифр"));
            return std::nullopt;
        }
        parsed.objectId = *id;
    }
    if (parsed.options.count(QStringLiteral("--new-id"))) {
        parsed.newId = identifier(parsed.options.at(QStringLiteral("--new-id")));
        if (!parsed.newId) {
            status = badArguments(QStringLiteral("--new-id має бути цілим числом до 15 цифр"));
            return std::nullopt;
        }
    }
    return parsed;
}

fb::ConnectParams workDatabase(const QString& database)
{
    fb::ConnectParams p;
    p.database = database;
    const QString user = qEnvironmentVariable("ISC_USER");
    if (!user.isEmpty())
        p.user = user;
    p.password = qEnvironmentVariable("ISC_PASSWORD");
    return p;
}

int runExport(fb::Attachment& work, const Arguments& a)
{
    const QString templatePath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bin/clear.bin"));
    const transfer::TransferOutcome out =
        transfer::exportObject(work, {a.objectId, a.options.at(QStringLiteral("--output")), templatePath});
    if (!out.ok()) {
        printErr(transfer::exportReport(out));
        return kFailed;
    }
    return 0;
}

int runImport(fb::Attachment& work, const Arguments& a)
{
    bool offered = false;
    const transfer::TransferOutcome out =
        transfer::importObject(work, a.options.at(QStringLiteral("--input")), [&](double) -> std::optional<double> {
            if (offered)
                return std::nullopt; // the identifier given is taken as well
            offered = true;
            return a.newId;
        });
    for (const QString& notice : out.notices)
        printErr(QStringLiteral("увага: ") + notice);
    if (out.code == transfer::TransferCode::IdentifierTaken) {
        printErr(transfer::importReport(out));
        return kIdentifierTaken;
    }
    if (!out.ok()) {
        printErr(transfer::importReport(out));
        return kFailed;
    }
    std::printf("%s\n", QString::number(out.newId, 'f', 0).toLocal8Bit().constData());
    return 0;
}

} // namespace

namespace {

constexpr char kHelp[] =
    "Використання: transfer export --database БД --object КОД --output ФАЙЛ | transfer import --database БД --input ФАЙЛ [--new-id N]\n"
    "Переносить один об'єкт оцінки між базами даних через файл перенесення (.gdb), без вікон.\n"
    "\n"
    "  export                 записує об'єкт КОД у файл перенесення ФАЙЛ\n"
    "  import                 читає об'єкт з файлу; друкує ідентифікатор, під яким він записаний\n"
    "  --database БД          шлях до бази або сервер:шлях; користувач і пароль беруться\n"
    "                         зі змінних середовища ISC_USER та ISC_PASSWORD\n"
    "  --new-id N             ідентифікатор, якщо ідентифікатор з файлу в базі вже зайнятий\n"
    "  --help, --version\n"
    "\n"
    "Код завершення: 0 — виконано; 1 — не виконано (повідомлення у потоці помилок);\n"
    "2 — неправильні аргументи; 5 — ідентифікатор зайнятий, а --new-id не вказано.\n";

} // namespace

int main(int argc, char* argv[])
{
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    QCoreApplication app(argc, argv);
    int status = 0;
    const std::optional<Arguments> args = parse(app.arguments(), status);
    if (!args)
        return status;
    fb::Attachment work;
    try {
        work = fb::Attachment::attach(workDatabase(args->options.at(QStringLiteral("--database"))));
    } catch (const std::exception& e) {
        printErr(QStringLiteral("Помилка відкриття БД\n") + transfer::errorText(e));
        return kFailed;
    }
    return args->command == QLatin1String("export") ? runExport(work, *args) : runImport(work, *args);
}
