/*
 * Maps report menu item names to act kinds and runs the matching routine. The settings, the form
 * choice and the settlement selection are read from the shell's hooks at each click. The module
 * owns the report queries, the spreadsheet acts and the routines. The routines keep a reference to
 * the queries and a pointer to the acts, so those two members must be declared, and therefore
 * built, before routines_.
 */
#include "reports/module/ReportsModule.h"

namespace reports {

ReportsModule::ReportsModule(Tdr_form::TransactionSource transaction, const ReportSubject& subject, ActFiles files,
                             Hooks hooks)
    : form_(std::move(transaction)), acts_(std::move(files)), routines_(form_, subject), hooks_(std::move(hooks))
{
    routines_.setSpreadsheetActs(&acts_);
}

std::optional<ActKind> ReportsModule::actOfItem(const QString& item)
{
    static const std::pair<const char*, ActKind> kItems[] = {
        {"N4", ActKind::BySettlements},          {"N2", ActKind::FrontPage},
        {"MainItem5_1", ActKind::SummaryAct},    {"N5", ActKind::Characteristic},
        {"MainItem5_2_1", ActKind::HouseAct},    {"MainItem5_2_5", ActKind::BuildingsAct},
        {"MainItem5_3", ActKind::ConstrElements}, {"MainItem5_4", ActKind::Analogs},
    };
    for (const auto& [name, act] : kItems)
        if (item == QLatin1String(name))
            return act;
    return std::nullopt;
}

bool ReportsModule::runItem(const QString& item)
{
    const auto act = actOfItem(item);
    if (!act)
        return false;
    // Without an inExcel hook every act goes to the spreadsheet. Settings are read again on each
    // run, so a change applies from the next click.
    const bool inExcel = hooks_.inExcel ? hooks_.inExcel() : true;
    routines_.setSettings(hooks_.settings ? hooks_.settings() : ReportSettings{});
    SettlementSelection selection;
    if (*act == ActKind::BySettlements) {
        // A missing chooser hook is treated like a cancel.
        const auto chosen = hooks_.chooseSettlements ? hooks_.chooseSettlements() : std::nullopt;
        if (!chosen)
            return false; // cancelled: no report
        selection = *chosen;
    }
    return routines_.run(*act, inExcel, selection);
}

} // namespace reports
