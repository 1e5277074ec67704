#pragma once
// The reports as the main window uses them: the report data module, the
// spreadsheet acts and the routines, and the items of the "Звіти" menu
// mapped onto the routines. The shell gives the subject (which object and
// letter), the settings at the moment of the click, and the dialog that
// chooses the settlements.

#include "reports/acts/ExcelActs.h"
#include "reports/data/DrForm.h"
#include "reports/data/ReportRoutines.h"

#include <functional>
#include <optional>

namespace reports {

class ReportsModule {
public:
    struct Hooks {
        // The report form and settings at the moment of the click.
        std::function<bool()> inExcel;
        std::function<ReportSettings()> settings;
        // The selection dialog of the summary by settlements; nullopt when cancelled.
        std::function<std::optional<SettlementSelection>()> chooseSettlements;
    };

    ReportsModule(Tdr_form::TransactionSource transaction, const ReportSubject& subject, ActFiles files, Hooks hooks);

    // The routine of a "Звіти" item (N4, N2, MainItem5_1, N5, MainItem5_2_1,
    // MainItem5_2_5, MainItem5_3, MainItem5_4); false for any other name.
    static std::optional<ActKind> actOfItem(const QString& item);
    bool runItem(const QString& item);

    Tdr_form& form() { return form_; }
    ReportRoutines& routines() { return routines_; }
    ExcelActs& acts() { return acts_; }

private:
    Tdr_form form_;
    ExcelActs acts_;
    ReportRoutines routines_;
    Hooks hooks_;
};

} // namespace reports
