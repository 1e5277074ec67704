/*
 * Turns the command-line words into a ReportArguments. The first word must name an act from a
 * fixed table. The remaining words are read left to right as options, each value being the next
 * word, and a repeated option keeps its last value. Checks across options then follow by act kind:
 * settlements need a district and exactly one settlement choice, and the other acts need an object
 * and refuse the settlement options. Any fault throws ArgumentError with text for the user, so no
 * partial result is ever returned.
 */
#include "reports/cli/report_arguments.h"

#include <QFileInfo>

namespace reports::cli {
namespace {

struct ActName {
    const char* name;
    ActKind act;
};
// The names are matched exactly and case-sensitively against these eight entries.
constexpr ActName kActs[] = {
    {"title", ActKind::FrontPage},        {"summary", ActKind::SummaryAct},
    {"characteristic", ActKind::Characteristic}, {"buildings", ActKind::BuildingsAct},
    {"house", ActKind::HouseAct},         {"elements", ActKind::ConstrElements},
    {"analogs", ActKind::Analogs},        {"settlements", ActKind::BySettlements},
};

// Text that is not an int, such as "1.5", "abc" or an empty word, is refused with the option named
// in the message.
int wholeNumber(const QString& option, const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw ArgumentError(QStringLiteral("%1: очікується ціле число, отримано \"%2\"").arg(option, text));
    return n;
}

int oneOrTwo(const QString& option, const QString& text)
{
    const int n = wholeNumber(option, text);
    // A whole number other than 1 or 2, for example 3, is refused.
    if (n != 1 && n != 2)
        throw ArgumentError(QStringLiteral("%1: очікується 1 або 2").arg(option));
    return n;
}

QDate isoDate(const QString& option, const QString& text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    // The length check keeps only the exact ten-character YYYY-MM-DD form. A string the parser
    // accepts but of any other length is refused.
    if (!d.isValid() || text.size() != 10)
        throw ArgumentError(QStringLiteral("%1: очікується дата РРРР-ММ-ДД, отримано \"%2\"").arg(option, text));
    return d;
}

} // namespace

std::optional<ActKind> actNamed(const QString& name)
{
    for (const ActName& a : kActs)
        if (name == QLatin1String(a.name))
            return a.act;
    return std::nullopt;
}

QString usage()
{
    return QStringLiteral(
        "використання: report title|summary|characteristic|buildings|house|elements|analogs --database БД "
        "--object КОД [--letter ЛІТЕРА] [--output ФАЙЛ.xlsx|ФАЙЛ.pdf] [--short-names] [--sum-house 1|2] [--sum-buildings 1|2]; "
        "report settlements --database БД --district N (--settlement N | --all-settlements) "
        "[--from РРРР-ММ-ДД --to РРРР-ММ-ДД] [--output ФАЙЛ.xlsx|ФАЙЛ.pdf]");
}

ReportArguments parseArguments(const QStringList& args)
{
    // With no words at all, the usage text itself becomes the error.
    if (args.isEmpty())
        throw ArgumentError(usage());
    ReportArguments r;
    const auto act = actNamed(args.first());
    if (!act)
        throw ArgumentError(QStringLiteral("невідомий акт \"%1\"; %2").arg(args.first(), usage()));
    r.act = *act;

    std::optional<int> district, settlement;
    bool allSettlements = false;
    std::optional<QDate> from, to;
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        // The next word must exist and must not start with "--", so a value beginning with "--"
        // cannot be given. Advancing i here makes the loop skip the consumed value.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size() || args[i + 1].startsWith(QStringLiteral("--")))
                throw ArgumentError(QStringLiteral("%1: бракує значення").arg(option));
            return args[++i];
        };
        if (option == QLatin1String("--database"))
            r.database = value();
        else if (option == QLatin1String("--object")) {
            const QString text = value();
            bool ok = false;
            const double id = text.toDouble(&ok);
            // The id is parsed as a double and must be whole: "15" passes, "15.5" is refused, and
            // "1e3" passes as 1000.
            if (!ok || id != static_cast<double>(static_cast<qint64>(id)))
                throw ArgumentError(QStringLiteral("--object: очікується ціле число, отримано \"%1\"").arg(text));
            r.object = id;
        } else if (option == QLatin1String("--letter"))
            r.letter = value();
        else if (option == QLatin1String("--output"))
            r.output = value();
        else if (option == QLatin1String("--short-names"))
            r.shortNames = true;
        else if (option == QLatin1String("--sum-house"))
            r.sumHouse = oneOrTwo(option, value());
        else if (option == QLatin1String("--sum-buildings"))
            r.sumBuildings = oneOrTwo(option, value());
        else if (option == QLatin1String("--district"))
            district = wholeNumber(option, value());
        else if (option == QLatin1String("--settlement"))
            settlement = wholeNumber(option, value());
        else if (option == QLatin1String("--all-settlements"))
            allSettlements = true;
        else if (option == QLatin1String("--from"))
            from = isoDate(option, value());
        else if (option == QLatin1String("--to"))
            to = isoDate(option, value());
        else
            throw ArgumentError(QStringLiteral("невідомий параметр \"%1\"").arg(option));
    }

    if (r.database.isEmpty())
        throw ArgumentError(QStringLiteral("бракує --database"));
    // Without --output the spreadsheet act goes to "Reports/" under its own name.
    if (!r.output.isEmpty()) {
        // The suffix is lower-cased, so ".PDF" also counts. Only pdf sets printed.
        const QString suffix = QFileInfo(r.output).suffix().toLower();
        if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("pdf"))
            throw ArgumentError(QStringLiteral("--output: очікується файл .xlsx або .pdf"));
        r.printed = suffix == QLatin1String("pdf");
    }

    if (r.act == ActKind::BySettlements) {
        if (!district)
            throw ArgumentError(QStringLiteral("бракує --district"));
        // Equality catches both wrong cases: both options given, or neither.
        if (allSettlements == settlement.has_value())
            throw ArgumentError(QStringLiteral("вкажіть або --settlement N, або --all-settlements"));
        if (from.has_value() != to.has_value())
            throw ArgumentError(QStringLiteral("вкажіть обидві дати --from і --to або жодної"));
        // A date range of a single day is allowed; only a --to date before --from is refused.
        if (from && *to < *from)
            throw ArgumentError(QStringLiteral("--to раніше за --from"));
        r.settlements.districtCode = *district;
        r.settlements.allSettlements = allSettlements;
        // When all settlements are chosen, there is no settlement code and cityCode is -1.
        r.settlements.cityCode = settlement.value_or(-1);
        if (from) {
            // Both ends of the range are set to midnight of their days.
            r.settlements.dateFrom = QDateTime(*from, QTime(0, 0));
            r.settlements.dateTo = QDateTime(*to, QTime(0, 0));
        }
    } else {
        if (!r.object)
            throw ArgumentError(QStringLiteral("бракує --object"));
        // The elements and analogs acts work on a letter of the object, so they need one.
        if ((r.act == ActKind::ConstrElements || r.act == ActKind::Analogs) && r.letter.isEmpty())
            throw ArgumentError(QStringLiteral("для цього акта потрібна --letter"));
        if (district || settlement || allSettlements || from || to)
            throw ArgumentError(QStringLiteral("--district, --settlement, --all-settlements, --from і --to — лише для settlements"));
    }
    return r;
}

} // namespace reports::cli
