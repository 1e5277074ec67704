#pragma once
// The arguments of the report command:
//   report ACT --database DB --object ID [--letter L] [--output FILE]
//          [--short-names] [--sum-house 1|2] [--sum-buildings 1|2]
// FILE ending in .xlsx is the spreadsheet act, in .pdf the printed report.
// Without FILE the spreadsheet act is saved in "Reports/" under the name the
// program's own report menu gives it.
//   report settlements --database DB --district N (--settlement N | --all-settlements)
//          [--from YYYY-MM-DD --to YYYY-MM-DD] [--output FILE]

#include "reports/data/ReportRoutines.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace reports::cli {

// A bad argument: one line for standard error.
class ArgumentError : public std::runtime_error {
public:
    explicit ArgumentError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

struct ReportArguments {
    ActKind act{};
    QString database;
    std::optional<double> object;
    QString letter;
    QString output; // empty: the act's own name in "Reports/"
    bool printed = false; // FILE ends in .pdf: the printed report from its working template
    bool shortNames = false;
    std::optional<int> sumHouse, sumBuildings;
    SettlementSelection settlements;
};

// The act by its command-line name ("title", "summary", …).
std::optional<ActKind> actNamed(const QString& name);

// Throws ArgumentError.
ReportArguments parseArguments(const QStringList& arguments); // without the program name

QString usage();

} // namespace reports::cli
