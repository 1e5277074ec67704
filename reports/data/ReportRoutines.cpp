/*
 * Runs the reports of one object or of a settlement selection. Each Report* method picks its
 * object from the subject, then hands runReport an opener lambda. The lambda opens the queries
 * that report needs on the shared form and returns an Ending naming the spreadsheet act, the
 * printed template and the file key. handOver passes the opened form to the act runner or to the
 * printed report, and QueriesClosed closes every query when runReport returns. run dispatches an
 * ActKind to the matching method.
 */
#include "reports/data/ReportRoutines.h"

#include "platform/widgets/MessageService.h"
#include "reports/data/DrForm.h"
#include "reports/data/report_fields.h"

#include <exception>

namespace reports {

namespace {
// A LIKE pattern that matches every letter, so the whole object is read.
const QString kWholeObject = QStringLiteral("%");

// Closes every report query when the routine ends, however it ends.
struct QueriesClosed {
    Tdr_form& form;
    ~QueriesClosed() { form.closeAll(); }
};

// An invalid date becomes a null QVariant, so the procedure gets a null bound instead of an
// invalid date.
QVariant dateParam(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }
} // namespace

ReportRoutines::ReportRoutines(Tdr_form& form, const ReportSubject& subject) : form_(form), subject_(subject) {}

// USE_TYPE_NAME is copied before opening because the name fields read it when computed. Any
// std::exception from the opener closes the queries, shows the failure message and returns false.
// An opener returning nullopt returns false without a message. handOver runs outside the try, so
// its exceptions are not turned into the message.
bool ReportRoutines::runReport(bool inExcel, const Opener& open)
{
    QueriesClosed closed{form_};
    std::optional<Ending> ending;
    try {
        form_.USE_TYPE_NAME = settings_.USE_TYPE_NAME;
        ending = open();
    } catch (const std::exception&) {
        form_.closeAll();
        widgets::messages().stop(kReportCaption, kReportFailedText);
        return false;
    }
    if (!ending)
        return false;
    return handOver(inExcel, *ending);
}

bool ReportRoutines::handOver(bool inExcel, const Ending& ending)
{
    // Returns false when no act runner is set.
    if (inExcel)
        return acts_ && acts_->runAct(ending.act, form_, ending.fileKey);
    // Without a printed-report handler, the user is told to choose the spreadsheet form and
    // nothing is shown.
    if (!printed_) {
        widgets::messages().information(kReportCaption,
                                        QStringLiteral("Автономні звіти ще не доступні. Оберіть форму звіту "
                                                       "\"Microsoft Excel\" у настройках за замовченням."));
        return false;
    }
    return printed_->showPrintedReport(ending.templateIndex, form_);
}

void ReportRoutines::openObjectHead(double id, const QString& mask)
{
    // Fills OwnersText before OBJ opens, because OBJ's FULL_OWNER_STR copies it.
    form_.GetOwnersStr(id);
    form_.openQuery(query::OBJ, {{QStringLiteral("P_CODE"), id}, {QStringLiteral("MASK_SUB_KODE"), mask}});
}

void ReportRoutines::openOneLetter(double id, const QString& letter)
{
    // Set before OBJECTS_ONE opens, because its KOEF_STR field reads ReportMountKoeff.
    form_.ReportMountKoeff = subject_.editedMountKoeff();
    form_.openQuery(query::OBJECTS_ONE, {{QStringLiteral("P_CODE"), id}, {QStringLiteral("P_SUB_CODE"), letter}});
}

bool ReportRoutines::ReportFrontPage(bool inExcel)
{
    // Without an object, the report returns false and opens nothing.
    const auto id = subject_.listOrEditedObject();
    if (!id)
        return false;
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, kWholeObject);
        form_.openQuery(query::TitulOwners, {{QStringLiteral("P_ID_OBJ"), *id}});
        return Ending{ActKind::FrontPage, printed::FrontPage, {}};
    });
}

bool ReportRoutines::ReportSummaryAct(bool inExcel)
{
    const auto id = subject_.listOrEditedObject();
    if (!id)
        return false;
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, kWholeObject);
        // IN_TYPE 4 lists letters of every kind. The two sum flags come from the settings.
        form_.openQuery(query::OBJECTS, {{QStringLiteral("P_CODE"), *id},
                                         {QStringLiteral("IN_TYPE"), 4},
                                         {QStringLiteral("MASK_SUB_KODE"), kWholeObject},
                                         {QStringLiteral("P_SUMA_HOUSE"), settings_.NeedSum},
                                         {QStringLiteral("P_SUMA_CONSTR"), settings_.NeedSum_Build}});
        return Ending{ActKind::SummaryAct, printed::SummaryAct, {}};
    });
}

bool ReportRoutines::ReportCharacteristic(bool inExcel)
{
    const auto id = subject_.listOrEditedObject();
    if (!id)
        return false;
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, kWholeObject);
        // IS_FULL_NAME is USE_TYPE_NAME minus one: full names (1) pass 0 and short names (2) pass
        // 1.
        form_.openQuery(query::Materials,
                        {{QStringLiteral("P_CODE"), *id}, {QStringLiteral("IS_FULL_NAME"), settings_.USE_TYPE_NAME - 1}});
        return Ending{ActKind::Characteristic, printed::Characteristic, {}};
    });
}

bool ReportRoutines::ReportBuildingsAct(bool inExcel)
{
    const auto id = subject_.editedObject();
    if (!id)
        return false;
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, kWholeObject);
        form_.openQuery(query::OBJECTS_2, {{QStringLiteral("P_CODE"), *id}});
        form_.openQuery(query::OBJECTS_3, {{QStringLiteral("P_CODE"), *id}});
        return Ending{ActKind::BuildingsAct, printed::BuildingsAct, {}};
    });
}

bool ReportRoutines::ReportHouseAct(bool inExcel)
{
    const auto id = subject_.editedObject();
    if (!id)
        return false;
    // The mask is built from the current letter before runReport and captured by reference.
    const QString mask = houseLetterMask(subject_.currentLetter());
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, mask);
        form_.openQuery(query::OBJECTS, {{QStringLiteral("P_CODE"), *id},
                                         {QStringLiteral("P_SUMA_HOUSE"), 0},
                                         {QStringLiteral("P_SUMA_CONSTR"), 0},
                                         {QStringLiteral("IN_TYPE"), 1},
                                         {QStringLiteral("MASK_SUB_KODE"), mask}});
        // The house description is read for the first letter the letters query returned. With no
        // letters, P_SUB_CODE is passed as null.
        dataset::Dataset& letters = form_.queryNamed(query::OBJECTS);
        QVariant firstLetter;
        if (!letters.isEmpty())
            firstLetter = letters.rowAt(0).value(QStringLiteral("OBJ_SUB_CODE"));
        form_.openQuery(query::DescHouse, {{QStringLiteral("P_CODE"), *id},
                                           {QStringLiteral("P_SUB_CODE"), firstLetter},
                                           {QStringLiteral("P_TYPE_NAME"), settings_.USE_TYPE_NAME}});
        return Ending{ActKind::HouseAct, printed::HouseAct, {}};
    });
}

bool ReportRoutines::ReportAnalogs(bool inExcel)
{
    const auto id = subject_.editedObject();
    if (!id)
        return false;
    const QString letter = subject_.currentLetter();
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, kWholeObject);
        openOneLetter(*id, letter);
        form_.openQuery(query::Analogs, {{QStringLiteral("P_CODE"), *id}, {QStringLiteral("P_SUB_CODE"), letter}});
        return Ending{ActKind::Analogs, printed::Analogs, {}};
    });
}

bool ReportRoutines::ReportConstrElements(bool inExcel)
{
    const auto id = subject_.editedObject();
    if (!id)
        return false;
    const QString letter = subject_.currentLetter();
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        openObjectHead(*id, kWholeObject);
        openOneLetter(*id, letter);
        // Opens every element group for the letter, so the template can read all of them.
        for (int g = 1; g <= kElementGroupCount; ++g)
            form_.openQuery(query::elems(g), {{QStringLiteral("P_CODE"), *id}, {QStringLiteral("P_SUB_CODE"), letter}});
        const dataset::Dataset& one = form_.queryNamed(query::OBJECTS_ONE);
        // An empty one-letter query counts as B_TYPE 0. Only B_TYPE 1 takes the house template.
        // The file key joins generalNumber with the letter.
        const qint64 bType = one.isEmpty() ? 0 : one.rowAt(0).asInt(QStringLiteral("B_TYPE"));
        return Ending{ActKind::ConstrElements, bType == 1 ? printed::ElementsHouse : printed::ElementsOther,
                      generalNumber(*id) + letter};
    });
}

bool ReportRoutines::ReportBySettlements(const SettlementSelection& s, bool inExcel)
{
    return runReport(inExcel, [&]() -> std::optional<Ending> {
        // The flag is set before FullSumma opens, because its FULL_CITY_NAME field reads it. Both
        // queries then open with the same parameter map.
        form_.AllSettlements = s.allSettlements;
        const QVariantMap params{{QStringLiteral("D_CODE"), s.districtCode},
                                 {QStringLiteral("ALL_C"), s.allSettlements ? 1 : 0},
                                 {QStringLiteral("C_CODE"), s.cityCode},
                                 {QStringLiteral("D1"), dateParam(s.dateFrom)},
                                 {QStringLiteral("D2"), dateParam(s.dateTo)}};
        form_.openQuery(query::FullSumma, params);
        form_.openQuery(query::SumObjects, params);
        return Ending{ActKind::BySettlements, printed::BySettlements, {}};
    });
}

// A value outside the listed cases returns false.
bool ReportRoutines::run(ActKind act, bool inExcel, const SettlementSelection& selection)
{
    switch (act) {
    case ActKind::FrontPage: return ReportFrontPage(inExcel);
    case ActKind::SummaryAct: return ReportSummaryAct(inExcel);
    case ActKind::BuildingsAct: return ReportBuildingsAct(inExcel);
    case ActKind::HouseAct: return ReportHouseAct(inExcel);
    case ActKind::ConstrElements: return ReportConstrElements(inExcel);
    case ActKind::Analogs: return ReportAnalogs(inExcel);
    case ActKind::BySettlements: return ReportBySettlements(selection, inExcel);
    case ActKind::Characteristic: return ReportCharacteristic(inExcel);
    }
    return false;
}

} // namespace reports
