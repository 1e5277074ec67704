#pragma once
// The reference data module: read-only cached copies of every view and table
// of the reference base, on the program's one shared transaction, for the
// reference pane and for the valuation.
//
// Two uses, switched by SetLinks():
//
//  Reference pane (SetLinks(true), done by OpenDataBaseNdi): the thirteen
//  element groups, Notes_DataSet and Additionals_DataSet, the four P/S tables
//  and NDI_DataSet_GoldS are details of Main_DataSet on (OBJ_TYPE, OBJ_CODE);
//  the analog list's after-scroll action recomputes the group weights and
//  captions and the two P/S grids (currentAnalog(), signal analogShown()).
//
//  Valuation (SetLinks(false, candidates)): the thirteen element groups,
//  Notes_DataSet and Additionals_DataSet become details, on (OBJ_TYPE,
//  OBJ_CODE), of the valuation's own list of analog candidates; the four P/S
//  tables and NDI_DataSet_GoldS lose their master and hold all rows (the
//  valuation restricts them with Dataset::setRange per lookup); the analog
//  list's after-scroll action is off. The candidate list given is
//  remembered: SetLinks(false) without one uses the last one given (or
//  setValuationMaster()). When the object opens and closes the valuation
//  calls BeginValuationUse(candidates) / EndValuationUse(), or the steps
//  they are made of: SetLinks(false, candidates), OpenAnalogTables(),
//  SetDeval(true); and CloseAnalogTables(), SetDeval(false), SetLinks(true).
//
// OpenDataBaseNdi opens the lists and classifiers of the pane; the
// valuation opens (and closes) the classifiers it reads while an object is
// edited (NDI_Facing_DSet, NDI_Devaluation_DataSet, Mode_Building_DataSet,
// …) itself: the two uses never overlap.
//
// Every detail link is a client-side range (MasterMode::LocalRange): the
// details hold all their rows, fetched once per opening, and follow their
// master's current row in memory, so moving through the analog list or the
// candidate list never asks the server.

#include "reference/rules/ElementGroups.h"
#include "reference/rules/PsGrid.h"
#include "reference/rules/SectionFilter.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Tdata_znt_form;
}
namespace dataset {
class Dataset;
}

namespace reference {

inline const QString kOpenErrorText = QStringLiteral("Помилка відкриття БД");
inline const QString kCloseErrorText = QStringLiteral("Помилка БД");

// What the reference pane shows for the current analog.
struct AnalogView {
    GroupWeights weights{};
    std::array<QString, kElementGroupCount> captions;
    std::optional<PsGridData> volumeGrid; // nullopt: the grid is hidden
    std::optional<PsGridData> costGrid;
};

class Tdata_ndi_form : public QObject {
    Q_OBJECT
public:
    explicit Tdata_ndi_form(db::Tdata_znt_form& znt, QObject* parent = nullptr);
    ~Tdata_ndi_form() override;

    // ---- The datasets (owned, alive for the whole run, read only; their
    // object names are these member names).
    dataset::Dataset* const Main_DataSet;           // NDI_MAIN_VIEW, with the computed CODE
    dataset::Dataset* const NDI_Found_DSet;         // NDI_VIEW_FOUND
    dataset::Dataset* const NDI_Wall_DSet;          // NDI_VIEW_WALL
    dataset::Dataset* const NDI_Part_DSet;          // NDI_VIEW_PART
    dataset::Dataset* const NDI_Overlaps_DSet;      // NDI_VIEW_OVERLAP
    dataset::Dataset* const NDI_Floors_DSet;        // NDI_VIEW_FLOOR
    dataset::Dataset* const NDI_Roof_DSet;          // NDI_VIEW_ROOF
    dataset::Dataset* const NDI_Wnd_DSet;           // NDI_VIEW_WND
    dataset::Dataset* const NDI_Doors_DSet;         // NDI_VIEW_DOOR
    dataset::Dataset* const NDI_Enge_DSet;          // NDI_VIEW_ENGE
    dataset::Dataset* const NDI_Decor_Ext_DSet;     // NDI_VIEW_DECOR_EXT
    dataset::Dataset* const NDI_Decor_Int_DSet;     // NDI_VIEW_DECOR_INT
    dataset::Dataset* const NDI_Elem_DSet;          // NDI_VIEW_ELEM
    dataset::Dataset* const NDI_Adds_Eng;           // NDI_VIEW_ADDS_ENG
    dataset::Dataset* const Notes_DataSet;          // NDI_VIEW_NOTES
    dataset::Dataset* const Additionals_DataSet;    // NDI_VIEW_ADDITIONALS
    dataset::Dataset* const V_Type1_DataSet;        // V_TABLE_TYPE1
    dataset::Dataset* const V_Type2_DataSet;        // V_TABLE_TYPE2
    dataset::Dataset* const P_Type1_DataSet;        // P_TABLE_TYPE1
    dataset::Dataset* const P_Type2_DataSet;        // P_TABLE_TYPE2
    dataset::Dataset* const NDI_DataSet_GoldS;      // GOLDEN_SQUAD
    dataset::Dataset* const Elements_Dictionary_Group_DataSet; // dictionary rows that are groups
    dataset::Dataset* const Elements_Dictionary_DataSet;       // the other rows, by current group
    dataset::Dataset* const NDI_DataSet_tbl3;       // NDI_VIEW_PARAMS_1
    dataset::Dataset* const NDI_DataSet_tbl3_a;     // NDI_VIEW_PARAMS_2
    dataset::Dataset* const NDI_DataSet_tbl3other;  // NDI_VIEW_PARAMS_3
    dataset::Dataset* const Types_DataSet;          // TYPES
    dataset::Dataset* const Measurement_Units_DataSet;       // MEASUREMENT_UNITS
    dataset::Dataset* const Additionals_Dictionary_DataSet;  // ADDITIONALS_DICTIONARY
    dataset::Dataset* const NDI_Seismicity_DataSet; // SEISMICITY
    dataset::Dataset* const NDI_Devaluation_DataSet; // DEVALUATION
    dataset::Dataset* const NDI_Materials_DataSet;  // MATERIALS
    dataset::Dataset* const NDI_Facing_DSet;        // FACING
    dataset::Dataset* const Mode_Building_DataSet;  // TYPE_BUILDING

    // The thirteen element groups, indexed by group (the order of
    // elementGroupNames()).
    const std::array<dataset::Dataset*, kElementGroupCount>& groupDatasets() const { return groups_; }
    // Every dataset of the module in a fixed numbering (the order of the
    // members above); and one of them by its name, nullptr if none.
    const std::vector<dataset::Dataset*>& datasets() const { return all_; }
    dataset::Dataset* datasetByName(const QString& name) const;

    // ---- Opening and closing
    // After every opening of the database: the orders of the datasets and
    // the dataset table; the pane binds its grids on tablesPrepared().
    void PrepareTables();
    // Entering the reference pane: links for the pane, opens the lists and
    // classifiers, runs the after-scroll action once. A failure shows
    // "Помилка відкриття БД", closes what was opened and answers false.
    bool OpenDataBaseNdi();
    // Leaving the reference pane: closes what OpenDataBaseNdi opened. A
    // failure shows "Помилка БД"; the caller goes on.
    void CloseBaseNdi();

    // ---- The two uses (see the head of this file)
    void SetLinks(bool referencePane, dataset::Dataset* analogCandidates = nullptr);
    void setValuationMaster(dataset::Dataset* analogCandidates) { valuationMaster_ = analogCandidates; }
    dataset::Dataset* valuationMaster() const { return valuationMaster_; }
    bool linkedForReferencePane() const { return referencePaneLinks_; }
    // The four P/S tables and NDI_DataSet_GoldS, whole (no master).
    void OpenAnalogTables();
    void CloseAnalogTables();
    void BeginValuationUse(dataset::Dataset* analogCandidates);
    void EndValuationUse();

    // While on, DEVALUATION.KOEFF displays as the period's NAME, five blanks
    // and the coefficient; while off, as the plain number.
    void SetDeval(bool on);
    bool devalOn() const { return devalOn_; }

    // ---- The analog list's after-scroll action (reference pane)
    void Main_DataSetAfterScroll();
    bool afterScrollOn() const { return afterScrollOn_; }
    const AnalogView& currentAnalog() const { return analogView_; }
    // Sums of PERCENTAGE over the rows each group dataset shows now (NULLs
    // skipped): the current analog's group weights in either use.
    GroupWeights currentGroupWeights() const;

    // ---- The sections shown in the analog list (the filter window)
    void setSectionChoice(const SectionChoice& choice);
    const SectionChoice& sectionChoice() const { return sectionChoice_; }
    // TYPES in CODE order (the list must be open).
    std::vector<Section> sections() const;

    // ---- The element dictionary: the element list follows the current group
    void Elements_Dictionary_Group_DataSetAfterScroll();

signals:
    void tablesPrepared();
    // The after-scroll action recomputed currentAnalog().
    void analogShown();
    void devalChanged(bool on);
    void sectionChoiceChanged();

private:
    void declareFields();
    void applyOrders();
    void linkDetail(dataset::Dataset* detail, dataset::Dataset* master);
    std::optional<PsGridData> gridFrom(dataset::Dataset* type1, dataset::Dataset* type2, PsGridKind kind) const;
    std::optional<GoldenSquare> goldenSquareOfAnalog() const;
    void openInOrder();
    void closeQuietly();

    db::Tdata_znt_form& znt_;
    std::vector<dataset::Dataset*> all_;
    std::array<dataset::Dataset*, kElementGroupCount> groups_{};
    dataset::Dataset* valuationMaster_ = nullptr;
    bool referencePaneLinks_ = false;
    bool afterScrollOn_ = false;
    bool devalOn_ = false;
    AnalogView analogView_;
    SectionChoice sectionChoice_;
};

} // namespace reference
