// vault: dated archives of the work database.
//   vault                          the archive manager's window
//   vault --yes --pack             today's archive
//   vault --yes --restore NAME     the work database from an archive
//   vault --yes --delete NAME      removes an archive
//   vault --yes --list             names and dates of the archives

#include "tools/common/ToolProgram.h"
#include "platform/sys/CommandLineHelp.h"
#include "tools/vault/ArchiveNaming.h"
#include "tools/vault/Vault.h"
#include "tools/vault/VaultWindow.h"

#include <QCoreApplication>
#include <cstdio>
#include <variant>

namespace {

// kind stays Window when no action flag is given. archive is filled only for Restore and Delete.
struct Command {
    enum Kind { Window, Pack, Restore, Delete, List } kind = Window;
    QString archive;
};

// Answers the command, or an error text for standard error.
std::variant<Command, QString> parse(const QStringList& args)
{
    Command c;
    bool unattended = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Accepts an action only while none is set yet. For example, "--pack --list" fails on
        // --list with the "only one of" error.
        auto setKind = [&](Command::Kind k) -> bool {
            if (c.kind != Command::Window) return false;
            c.kind = k;
            return true;
        };
        if (a == QLatin1String(tools::kUnattendedFlag)) {
            unattended = true;
        } else if (a == QLatin1String("--pack") || a == QLatin1String("--list")) {
            if (!setKind(a == QLatin1String("--pack") ? Command::Pack : Command::List))
                return QStringLiteral("only one of --pack, --restore, --delete, --list");
        } else if (a == QLatin1String("--restore") || a == QLatin1String("--delete")) {
            // A trailing --restore or --delete with nothing after it is refused here, before the
            // kind is set.
            if (i + 1 >= args.size()) return a + QStringLiteral(" needs an archive name");
            if (!setKind(a == QLatin1String("--restore") ? Command::Restore : Command::Delete))
                return QStringLiteral("only one of --pack, --restore, --delete, --list");
            // The next argument is taken as the name even if it looks like a flag. For example,
            // "--restore --yes" uses "--yes" as the name, leaves unattended false and then fails
            // the check below.
            c.archive = args[++i];
        } else {
            return QStringLiteral("unknown argument: ") + a;
        }
    }
    // --yes and an action must come together. "--yes" alone fails here, and "--pack" alone fails
    // on the next check.
    if (unattended && c.kind == Command::Window)
        return QStringLiteral("--yes needs one of --pack, --restore NAME, --delete NAME, --list");
    if (!unattended && c.kind != Command::Window)
        return QStringLiteral("--pack, --restore, --delete and --list run only with --yes");
    return c;
}

// Exit codes are 1 when the vault fails to start or an action fails, 2 when the named archive is
// not in the list, and 0 otherwise.
int runUnattended(const Command& command, vault::Vault& vault)
{
    if (!vault.start()) return 1;
    if (command.kind == Command::List) {
        for (const QString& a : vault.archives())
            std::printf("%s\t%s\n", a.toLocal8Bit().constData(), vault::archiveDateText(a).toLocal8Bit().constData());
        return 0;
    }
    if (command.kind == Command::Pack) {
        std::puts(QString::fromUtf8(vault::text::kPacking).toLocal8Bit().constData());
        return vault.pack() ? 0 : 1;
    }
    // The check uses the vault's archive list, so a file present in the folder whose name isn't an
    // archive name also gets 2.
    if (!vault.archives().contains(command.archive)) {
        std::fputs(("no such archive: " + command.archive + u'\n').toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (command.kind == Command::Restore) {
        std::puts(QString::fromUtf8(vault::text::kRestoring).toLocal8Bit().constData());
        return vault.restore(command.archive) ? 0 : 1;
    }
    // Only Delete is left at this point.
    return vault.remove(command.archive) ? 0 : 1;
}

} // namespace

namespace {

constexpr char kHelp[] =
    "Використання: vault [--yes (--pack | --restore ІМ'Я | --delete ІМ'Я | --list)]\n"
    "Веде датовані архіви робочої бази даних у папці ARCHIVE_ZNT поруч з базою.\n"
    "\n"
    "  --pack           архів робочої бази за сьогодні\n"
    "  --restore ІМ'Я   відновлює робочу базу з архіву\n"
    "  --delete ІМ'Я    видаляє архів\n"
    "  --list           імена та дати архівів\n"
    "  --yes        без вікон і питань: назви етапів — у стандартний вивід, повідомлення — у потік\n"
    "               помилок; код завершення 0 — успішно, 1 — ні\n"
    "  --help, --version\n"
    "\n"
    "Параметри підключення беруться з тих самих налаштувань, що й у програми tarvex.\n";

} // namespace

int main(int argc, char** argv)
{
    // A non-negative status means --help or --version was answered, and that status is the exit
    // code.
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    // The flag is read from the raw argv because makeToolApplication needs it before
    // QCoreApplication::arguments exists.
    const bool unattended = tools::hasUnattendedFlag(argc, argv);
    auto app = tools::makeToolApplication(argc, argv, unattended);
    // mid(1) drops the program name.
    const auto parsed = parse(QCoreApplication::arguments().mid(1));
    if (const QString* error = std::get_if<QString>(&parsed)) return tools::badArguments(*error);
    const Command& command = std::get<Command>(parsed);

    tools::ToolDialogs dialogs(QString::fromUtf8(vault::text::kCaption), unattended);
    vault::Vault vault(dialogs);
    // The unattended path never builds the window. runUnattended does its own start.
    if (unattended) return runUnattended(command, vault);

    if (!vault.start()) return 1;
    vault::VaultWindow window(vault);
    window.refresh();
    // The exit code is 0 however the dialog is closed.
    window.exec();
    return 0;
}
