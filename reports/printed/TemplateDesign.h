#pragma once
// Opening the designer on a working template with its report's queries open
// for the current object, so that the field list is filled and the preview
// shows real figures. Without an object (or when the queries cannot be
// opened) the designer opens on the template alone.

class QWidget;

namespace reports {

class ReportRoutines;
class TReport_form;
struct SettlementSelection;

// The routine whose printed template has this index (0 … 8).
enum class ActKind;
ActKind actOfTemplate(int templateIndex);

void designWithReportData(int templateIndex, ReportRoutines& routines, TReport_form& printed,
                          const SettlementSelection& settlements, QWidget* parent = nullptr);

} // namespace reports
