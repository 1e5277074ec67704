#pragma once
// The spreadsheet acts: each fills its template from "Шаблоны/" with the
// open report queries, as the template's "Опції" sheet prescribes, saves the
// workbook under a name made from the object and opens it with the
// desktop's spreadsheet program. Failures are told to the user here, and a
// failed act leaves no file behind.

#include "reports/data/ReportRoutines.h"

#include <QString>
#include <functional>

namespace reports {

inline const QString kTemplatesFolder = QStringLiteral("Шаблоны");
inline const QString kReportsFolder = QStringLiteral("Reports");

inline const QString kBadTemplateText = QStringLiteral("Невірно підготовлений шаблон");
inline const QString kFillFailedText = QStringLiteral("Помилка формування звіту...");
inline const QString kNoSpreadsheetProgramText = QStringLiteral("Необхідно встановити Microsoft Office");
QString documentOpenText(const QString& path); // "Документ … відкритий. Закрийте і продовжіть роботу"

// Where the acts come from and go to.
struct ActFiles {
    QString templatesFolder;
    // The full path for an act's file name ("код_15_Зведений_оцінювальний_акт.xlsx");
    // empty when there is no place to write it.
    std::function<QString(const QString& fileName)> outputPath;
    // Opens a saved act; false when no program could. Not set: not opened.
    std::function<bool(const QString& path)> openDocument;
};

// The template of an act: its file, the sheet it fills and the width of the
// list rows it copies.
struct ActTemplate {
    QString file;
    QString sheet;
    int width;
};
ActTemplate actTemplate(ActKind act, int bType = 1);

// The place of an act's file in "Reports/" by the rule of writable places:
// the program folder's own folder while it can be written, else the same
// folder under the user's data folder. Empty when neither can be made.
QString actInReportsFolder(const QString& programFolder, const QString& fileName);

// Whether a spreadsheet program holds the file open (its lock file lies beside it).
bool isHeldOpen(const QString& path);

class ExcelActs : public SpreadsheetActs {
public:
    explicit ExcelActs(ActFiles files) : files_(std::move(files)) {}

    bool runAct(ActKind act, const Tdr_form& queries, const QString& fileKey) override;

    bool ExcelFrontPage(const Tdr_form& form);
    bool ExcelSummaryAct(const Tdr_form& form);
    bool ExcelBuildingsAct(const Tdr_form& form);
    bool ExcelHouseAct(const Tdr_form& form);
    bool ExcelConstrElements(const Tdr_form& form, const QString& fileKey);
    bool ExcelAnalogs(const Tdr_form& form);
    bool ExcelBySettlements(const Tdr_form& form);
    bool ExcelCharacteristic(const Tdr_form& form);

    const ActFiles& files() const { return files_; }
    void setFiles(ActFiles files) { files_ = std::move(files); }

    // The full path of the last act saved.
    const QString& lastOutput() const { return lastOutput_; }

private:
    struct Plan;
    bool run(const Tdr_form& form, const ActTemplate& t, const Plan& plan);

    ActFiles files_;
    QString lastOutput_;
};

} // namespace reports
