// replenish: refills the address directories of the work database from workbooks.
//   replenish                 asks, then shows its stages in a window and asks for each table's workbook
//   replenish --yes [--districts F] [--regions F] [--cities F] [--streets F]
//                             runs unattended and fills exactly the tables given

#include "platform/sys/CommandLineHelp.h"
#include "platform/sys/FileOps.h"
#include "tools/common/RunLog.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/ToolProgram.h"
#include "tools/replenish/Replenish.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMap>

#include <cstring>
#include <vector>

namespace {

// Printed for --help; it states the workbook layout that readTableRows expects and that the
// workbook options need --yes.
constexpr char kHelp[] =
    "Використання: replenish [--yes [--districts ФАЙЛ] [--regions ФАЙЛ] [--cities ФАЙЛ] [--streets ФАЙЛ]]\n"
    "Поповнює довідники адрес робочої бази даних (райони, області, міста, вулиці) з книг .xls або .xlsx.\n"
    "\n"
    "  --yes        без вікон і питань: назви етапів — у стандартний вивід, повідомлення — у потік\n"
    "               помилок; код завершення 0 — успішно, 1 — ні\n"
    "  --districts, --regions, --cities, --streets ФАЙЛ\n"
    "               книга для таблиці; заповнюються лише таблиці, для яких вказано книгу (лише з --yes)\n"
    "  --help, --version\n"
    "\n"
    "Перший аркуш книги: з першого рядка, без заголовка; стовпці в порядку стовпців таблиці.\n"
    "Параметри підключення беруться з тих самих налаштувань, що й у програми tarvex.\n";

// The workbook options, taken out of the arguments; what remains goes to the
// stage program. False (with `error`) for an option without its file.
bool takeWorkbookOptions(int argc, char** argv, QMap<QString, QString>& workbooks, std::vector<char*>& rest,
                         QString& error)
{
    // rest becomes a new argv: the program name first, then every argument that is not a workbook
    // option, in order, then a closing null.
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        bool isOption = false;
        for (const replenish::AddressTable& table : replenish::addressTables())
            isOption = isOption || arg == table.option;
        if (!isOption) {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            error = QStringLiteral("missing file after ") + arg;
            return false;
        }
        // The next argument is taken as the file whatever it looks like; a repeated option keeps
        // its last file.
        workbooks[arg] = QString::fromLocal8Bit(argv[++i]);
    }
    rest.push_back(nullptr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    QMap<QString, QString> workbooks;
    std::vector<char*> rest;
    QString error;
    if (!takeWorkbookOptions(argc, argv, workbooks, rest, error)) return tools::badArguments(error);
    // restCount leaves out the closing null.
    int restCount = int(rest.size()) - 1;
    // Workbook options are refused without --yes, before the stage program starts.
    if (!workbooks.isEmpty() && !tools::hasUnattendedFlag(restCount, rest.data()))
        return tools::badArguments(QStringLiteral("workbook options need --yes"));

    using namespace replenish::text;
    const tools::StageProgramTexts texts{QString::fromUtf8(kWindowTitle), QString::fromUtf8(kHeader),
                                         QString::fromUtf8(kComment), QString::fromUtf8(kCaption),
                                         QString::fromUtf8(kStartQuestion)};
    return tools::runStageProgram(restCount, rest.data(), texts,
                                  [&](tools::StageView& view, tools::ToolDialogs& dialogs) {
        // The log folder is the directory of the path that runLogPath gives for ERROR_IMP.LOG
        // under the program's folder.
        const QString logFolder =
            QFileInfo(tools::runLogPath(sys::programFolder(), QString::fromUtf8(kLogFileName))).absolutePath();
        replenish::WorkbookChooser choose;
        // Unattended, the chooser looks the table's option up in the parsed map, so a table
        // without an option gets an empty path and fillTables skips it. In the window, a file
        // dialog asks for each confirmed table, and cancelling it also gives an empty path.
        if (dialogs.unattended()) {
            choose = [&](const replenish::AddressTable& table) { return workbooks.value(table.option); };
        } else {
            choose = [](const replenish::AddressTable&) {
                return QFileDialog::getOpenFileName(nullptr, QString::fromUtf8(kFileDialogTitle), QString(),
                                                    QString::fromUtf8(kFileDialogFilter));
            };
        }
        replenish::Replenish tool(dialogs, logFolder, choose);
        // Only the window run pauses between steps.
        if (!dialogs.unattended()) tool.setPauses(250);
        return tool.run(view);
    });
}
