#include "reports/printed/TemplateDesign.h"

#include "platform/report/ReportData.h"
#include "platform/report/ReportDesigner.h"
#include "reports/data/ReportRoutines.h"
#include "reports/printed/TReport_form.h"
#include "reports/printed/WidestData.h"

namespace reports {

ActKind actOfTemplate(int templateIndex)
{
    switch (templateIndex) {
    case printed::SummaryAct: return ActKind::SummaryAct;
    case printed::BuildingsAct: return ActKind::BuildingsAct;
    case printed::HouseAct: return ActKind::HouseAct;
    case printed::Analogs: return ActKind::Analogs;
    case printed::ElementsHouse:
    case printed::ElementsOther: return ActKind::ConstrElements;
    case printed::BySettlements: return ActKind::BySettlements;
    case printed::Characteristic: return ActKind::Characteristic;
    default: return ActKind::FrontPage;
    }
}

void designWithReportData(int templateIndex, ReportRoutines& routines, TReport_form& printed,
                          const SettlementSelection& settlements, QWidget* parent)
{
    const QString path = printed.files().WorkTemplatePath(templateIndex);
    bool designed = false;
    // The routine opens the queries and hands over to this ending instead of
    // the preview; the queries close when the designer does.
    printed.setEnding([&](int, const Tdr_form& form) {
        const auto data = TReport_form::linkedData(form);
        report::designTemplate(path, *data, parent);
        designed = true;
        return true;
    });
    struct Restore {
        TReport_form& printed;
        ~Restore() { printed.setEnding({}); }
    } restore{printed};
    routines.run(actOfTemplate(templateIndex), false, settlements);
    if (!designed) {
        // Without an object the designer still checks every box against the
        // widest figures and texts the act may have to hold.
        const auto widest = widestData();
        report::designTemplate(path, *widest, parent);
    }
}

} // namespace reports
