// report: makes one valuation act from the work database without windows,
// for batch printing and integration. See report_arguments.h for the
// command line. The database user and password come from ISC_USER and
// ISC_PASSWORD, as for Firebird's own tools. The saved file's path is
// printed on standard output. Exit status 0 when the act was saved; 2 for a bad argument or a missing object, letter or template; 1
// for any other failure. A failure leaves no file behind.
#include "platform/fb/Attachment.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/sys/FileOps.h"
#include "platform/sys/CommandLineHelp.h"
#include "platform/widgets/MessageService.h"
#include "reports/acts/ExcelActs.h"
#include "reports/cli/report_arguments.h"
#include "reports/data/DrForm.h"
#include "platform/report/Render.h"
#include "reports/printed/TReport_form.h"

#include <QFile>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <memory>

namespace {

// These two statuses, together with 0 for success, are the exit codes the help text promises.
constexpr int kFailed = 1;
constexpr int kBadRequest = 2;

// Messages an act shows: the last one is told on standard error.
class RecordedMessages : public widgets::MessageService {
public:
    // Every message is answered Ok at once, so an act never waits for a user. Only the latest
    // message is kept for the exit report.
    widgets::Answer show(const widgets::Message& m) override
    {
        last = m;
        return widgets::Answer::Ok;
    }
    void beep() override {}
    std::optional<widgets::Message> last;
};

struct CommandSubject : reports::ReportSubject {
    double id = 0;
    QString letter;
    double mountKoeff = 1.0;
    std::optional<double> listOrEditedObject() const override { return id; }
    std::optional<double> editedObject() const override { return id; }
    QString currentLetter() const override { return letter; }
    double editedMountKoeff() const override { return mountKoeff; }
};

// Line breaks become spaces so that each failure is one stderr line. It returns the status so
// callers can write `return fail(...)`.
int fail(int status, const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::cerr << "report: " << line.toStdString() << std::endl;
    return status;
}

} // namespace

namespace {

constexpr char kHelp[] =
    "Використання: report АКТ --database БД --object КОД [--letter ЛІТЕРА] [--output ФАЙЛ.xlsx|ФАЙЛ.pdf] [параметри]\n"
    "Формує акт оцінки об'єкта як електронну таблицю (.xlsx) або друкований звіт (.pdf), без вікон,\n"
    "і друкує шлях збереженого файлу.\n"
    "\n"
    "АКТ: title, summary, characteristic, buildings, house, elements, analogs, settlements.\n"
    "  --database БД          шлях до бази або сервер:шлях; користувач і пароль беруться\n"
    "                         зі змінних середовища ISC_USER та ISC_PASSWORD\n"
    "  --object КОД           ідентифікатор об'єкта\n"
    "  --letter ЛІТЕРА        літера (для elements та analogs)\n"
    "  --output ФАЙЛ          файл акта: .xlsx або .pdf; без нього акт (.xlsx) зберігається\n"
    "                         під своєю назвою в теці Reports/ програми, а якщо до теки\n"
    "                         програми писати не можна, — в теці даних користувача\n"
    "  --short-names          скорочені назви замість повних\n"
    "  --sum-house 1|2        сумація по літері (1) чи без сумації (2) для будинків\n"
    "  --sum-buildings 1|2    сумація (1) чи без сумації (2) для господарських споруд\n"
    "  settlements: --district N (--settlement N | --all-settlements) [--from РРРР-ММ-ДД --to РРРР-ММ-ДД]\n"
    "  --help, --version\n"
    "\n"
    "Код завершення: 0 — акт збережено; 2 — неправильні аргументи або немає об'єкта, літери чи шаблону;\n"
    "1 — інша помилка. Після невдачі файл не залишається.\n";

} // namespace

int main(int argc, char* argv[])
{
    // A negative status means neither help nor version was asked for, and the run goes on.
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    reports::cli::ReportArguments args;
    try {
        QStringList arguments;
        // argv[0], the program name, is skipped. Each word is decoded with the local 8-bit
        // encoding.
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        args = reports::cli::parseArguments(arguments);
    } catch (const reports::cli::ArgumentError& e) {
        return fail(kBadRequest, QString::fromStdString(e.what()));
    }
    // Printed reports lay text out with fonts, which needs a GUI application;
    // without a display it runs on the offscreen platform. Standard error
    // carries this command's one line, not the toolkit's notes.
    std::unique_ptr<QCoreApplication> app;
    if (args.printed) {
        // The offscreen platform is set only when the user has not already chosen a platform.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Warnings, info and debug notes are dropped. Only critical and fatal messages reach
        // stderr.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg || type == QtCriticalMsg)
                std::cerr << text.toStdString() << std::endl;
        });
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    RecordedMessages messages;
    widgets::ScopedMessageService installed{messages};
    try {
        fb::ConnectParams params;
        params.database = args.database;
        // The user is set only when ISC_USER exists. The password is always assigned, and it is an
        // empty string when ISC_PASSWORD is unset.
        if (qEnvironmentVariableIsSet("ISC_USER"))
            params.user = qEnvironmentVariable("ISC_USER");
        params.password = qEnvironmentVariable("ISC_PASSWORD");
        fb::Attachment attachment = fb::Attachment::attach(params);
        // Every query here only reads, so a read-only transaction is enough.
        fb::Transaction transaction(attachment, fb::TransactionOptions::readOnlyCommitted());
        transaction.start();

        CommandSubject subject;
        if (args.object) {
            subject.id = *args.object;
            const fb::Params id{{QStringLiteral("ID"), subject.id}};
            if (!fb::exists(transaction, QStringLiteral("select 1 from OBJ where ID_OBJ = :ID"), id))
                return fail(kBadRequest, QStringLiteral("об'єкт %1 не знайдено").arg(QString::number(subject.id, 'g', 15)));
            const QVariant koeff = fb::selectValue(transaction, QStringLiteral("select MOUNT_KOEFF from OBJ where ID_OBJ = :ID"), id);
            // A NULL MOUNT_KOEFF falls back to 1.0, the same value the subject starts with.
            subject.mountKoeff = koeff.isNull() ? 1.0 : koeff.toDouble();
        }
        if (!args.letter.isEmpty()) {
            subject.letter = args.letter;
            if (!fb::exists(transaction, QStringLiteral("select 1 from OBJECTS where ID_OBJ = :ID and OBJ_SUB_CODE = :L"),
                            {{QStringLiteral("ID"), subject.id}, {QStringLiteral("L"), args.letter}}))
                return fail(kBadRequest, QStringLiteral("літеру %1 об'єкта %2 не знайдено")
                                             .arg(args.letter, QString::number(subject.id, 'g', 15)));
        }

        const sys::DefaultSettings settings = sys::DefaultSettingsFile().load();
        reports::ReportSettings reportSettings;
        // A command-line value overrides the saved default; for example, --sum-house 2 wins over
        // any saved NeedSum.
        reportSettings.NeedSum = args.sumHouse.value_or(settings.NeedSum);
        reportSettings.NeedSum_Build = args.sumBuildings.value_or(settings.NeedSum_Build);
        // --short-names can only force 2. Without it, the saved choice stays as it is.
        reportSettings.USE_TYPE_NAME = args.shortNames ? 2 : settings.USE_TYPE_NAME;

        // The path is made absolute against the current directory, and that form is both the one
        // printed and the one removed on failure.
        const QString output = args.output.isEmpty() ? QString() : QFileInfo(args.output).absoluteFilePath();
        reports::ActFiles files;
        files.templatesFolder = QDir(sys::programFolder()).filePath(reports::kTemplatesFolder);
        // With --output, every act's file name maps to that single path. Otherwise the Reports/
        // rule applies, and it gives an empty path when no folder can be made.
        files.outputPath = [output](const QString& actFileName) {
            return output.isEmpty() ? reports::actInReportsFolder(sys::programFolder(), actFileName) : output;
        };
        reports::ExcelActs acts(files);
        // The form reaches the transaction through this callable. The transaction is declared
        // earlier in the same scope, so it outlives the form.
        reports::Tdr_form form([&transaction] { return &transaction; });
        reports::ReportRoutines routines(form, subject);
        routines.setSettings(reportSettings);
        routines.setSpreadsheetActs(&acts);
        reports::TReport_form printed{reports::ReportTemplateFiles(sys::programFolder())};
        // A printed report is written as a PDF to `output`; a .pdf suffix is what sets
        // args.printed, so that path is never empty. On any exception the partial file is removed
        // and the exception passes on to the outer catch, which gives status 1.
        printed.setEnding([&](int templateIndex, const reports::Tdr_form& queries) {
            try {
                report::writePdf(printed.prepare(templateIndex, queries), output);
            } catch (...) {
                QFile::remove(output); // a failure leaves no file behind
                throw;
            }
            return true;
        });
        routines.setPrintedReports(&printed);

        // The second argument is true exactly when no PDF was asked for.
        if (routines.run(args.act, !args.printed, args.settlements)) {
            // A PDF goes to the path the user gave, while a spreadsheet goes wherever the acts
            // saved it.
            std::cout << (args.printed ? output : acts.lastOutput()).toStdString() << std::endl;
            return 0;
        }
        // This case ends with status 2.
        if (!messages.last) // an elements act for a letter of no known kind says nothing
            return fail(kBadRequest, QStringLiteral("для літери %1 опису конструктивних елементів немає").arg(args.letter));
        const QString text = messages.last->fullText();
        // Only a badly prepared template counts as a bad request (2), found by an exact match on
        // the text. Every other message gives 1.
        return fail(text == reports::kBadTemplateText ? kBadRequest : kFailed, text);
    } catch (const std::exception& e) {
        return fail(kFailed, QString::fromStdString(e.what()));
    }
}
