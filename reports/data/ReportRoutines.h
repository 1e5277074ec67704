#pragma once
// The report routines: one per document. Each opens the report queries of
// Tdr_form it needs, in a fixed order with fixed parameters, hands over to
// the spreadsheet act or to the printed report, and closes the queries on
// every path. A failure while opening shows "Помилка при формуванні звіту"
// and produces nothing.
//
// The program around the routines is reached through two small interfaces:
// ReportSubject says which object and letter are reported, and the two
// endings (SpreadsheetActs, PrintedReports) make the document.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace reports {

class Tdr_form;

inline const QString kReportCaption = QStringLiteral("ЗНТ оцінювача");
inline const QString kReportFailedText = QStringLiteral("Помилка при формуванні звіту");

enum class ActKind { FrontPage, SummaryAct, BuildingsAct, HouseAct, ConstrElements, Analogs, BySettlements, Characteristic };

// Which object and letter a report is about.
class ReportSubject {
public:
    virtual ~ReportSubject() = default;
    // The object of the object-level reports (title page, summary act,
    // characteristic): the object list's current row while the list is
    // shown, the edited object otherwise; nullopt when there is none.
    virtual std::optional<double> listOrEditedObject() const = 0;
    // The edited object (valuation acts, analogs, construction elements).
    virtual std::optional<double> editedObject() const = 0;
    // The current letter of the edited object; empty when there is none.
    virtual QString currentLetter() const = 0;
    // The edited object's construction-cost index (MOUNT_KOEFF).
    virtual double editedMountKoeff() const = 0;
};

// The settings the routines read at the moment of the click.
struct ReportSettings {
    int NeedSum = 1;
    int NeedSum_Build = 1;
    int USE_TYPE_NAME = 1;
};

// The selection of the summary act by settlements.
struct SettlementSelection {
    int districtCode = 0;
    bool allSettlements = true;
    int cityCode = -1;
    QDateTime dateFrom, dateTo; // invalid: no limit on that side
};

// The spreadsheet ending: fills the act's template from the open queries.
// Answers whether the act was saved; failures are told to the user inside.
class SpreadsheetActs {
public:
    virtual ~SpreadsheetActs() = default;
    virtual bool runAct(ActKind act, const Tdr_form& queries, const QString& fileKey) = 0;
};

// The printed ending: shows the printed template of that index (0 … 8)
// prepared from the open queries, which it looks up by name.
class PrintedReports {
public:
    virtual ~PrintedReports() = default;
    virtual bool showPrintedReport(int templateIndex, const Tdr_form& queries) = 0;
};

// Printed-template indexes of the routines.
namespace printed {
inline constexpr int SummaryAct = 0, BuildingsAct = 1, HouseAct = 2, Analogs = 3, ElementsHouse = 4,
                     ElementsOther = 5, BySettlements = 6, Characteristic = 7, FrontPage = 8;
}

class ReportRoutines {
public:
    ReportRoutines(Tdr_form& form, const ReportSubject& subject);

    void setSpreadsheetActs(SpreadsheetActs* acts) { acts_ = acts; }
    void setPrintedReports(PrintedReports* printed) { printed_ = printed; }
    void setSettings(const ReportSettings& settings) { settings_ = settings; }

    // Each answers whether a document was produced.
    bool ReportFrontPage(bool inExcel);
    bool ReportSummaryAct(bool inExcel);
    bool ReportCharacteristic(bool inExcel);
    bool ReportBuildingsAct(bool inExcel);
    bool ReportHouseAct(bool inExcel);
    bool ReportAnalogs(bool inExcel);
    bool ReportConstrElements(bool inExcel);
    bool ReportBySettlements(const SettlementSelection& selection, bool inExcel);

    // Runs the routine of an act (the settlement act with `selection`).
    bool run(ActKind act, bool inExcel, const SettlementSelection& selection = {});

private:
    struct Ending {
        ActKind act;
        int templateIndex;
        QString fileKey;
    };
    // Opens the queries; answers the ending, or nullopt when nothing is to be
    // made. Throws on any error of the database.
    using Opener = std::function<std::optional<Ending>()>;
    bool runReport(bool inExcel, const Opener& open);
    bool handOver(bool inExcel, const Ending& ending);
    void openObjectHead(double id, const QString& mask);
    void openOneLetter(double id, const QString& letter);

    Tdr_form& form_;
    const ReportSubject& subject_;
    SpreadsheetActs* acts_ = nullptr;
    PrintedReports* printed_ = nullptr;
    ReportSettings settings_;
};

} // namespace reports
