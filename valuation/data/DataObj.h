#pragma once
// The object data module: the object list and the one object being edited,
// its letters and their construction elements, extensions and analogs.
//
// While an object is edited every change of a field sets off the reaction
// the valuation prescribes for it (geometry, a letter's choices, wear, the
// depreciation period, element rules, renormalising the weights, the
// recalculation of the letter and of the object's totals). The figures
// themselves come from the valuation rules (valuation/rules): a reaction
// reads the rows into the rules' records, runs the rule and writes back what
// changed, holding off the reactions its own writes would set off, so that
// one change of a field produces one recalculation.
//
// Dialogs that belong to other parts of the program are hooks the program
// wires (see Dialogs); without a hook the step that needs it does nothing.

#include "valuation/objectbase/ObjectList.h"
#include "db/modules/Modules.h"
#include "platform/dataset/Dataset.h"
#include "valuation/data/AnalogTableLookup.h"
#include "valuation/data/ObjectElements.h"
#include "valuation/data/RowRecords.h"
#include "valuation/rules/element_rules.h"
#include "valuation/rules/finite_figures.h"

#include <QObject>
#include <array>
#include <functional>
#include <optional>

namespace db { class Tdata_znt_form; }
namespace reference { class Tdata_ndi_form; }
namespace sys { struct DefaultSettings; }
namespace widgets { class StatusProgressBar; }

namespace valuation {

inline constexpr int kGroupSlots = 14; // 13 element groups and the extensions
inline constexpr int kElementGroups = 13;

// What the dialogs of other parts answer.
struct SupervisorChoice {
    int code = 0;
    QString name;
};
struct BuildingNameChoice {
    int nameCode = 0;
    QString name;
    int purpose = 0;
    int bType = 0;
    QString keywords;
};
struct ChosenElement {
    double constrCode = 0;
    QString code, nameFull, nameShort;
    std::optional<int> measurementUnit;
    QString unitFull, unitShort;
    double price = 0; // the dictionary's PRICE_MIN
};

class Tdata_obj_form : public QObject, public modules::ObjectModule {
    Q_OBJECT
public:
    Tdata_obj_form(db::Tdata_znt_form& znt, sys::DefaultSettings& settings, QObject* parent = nullptr);
    ~Tdata_obj_form() override;

    db::Tdata_znt_form& znt() { return znt_; }
    sys::DefaultSettings& settings() { return settings_; }

    // ---- The object list
    objectbase::ObjectList list;
    dataset::Dataset& Obj_View_Base_DSet = list.Obj_View_Base_DSet;
    double& LastActiveViewObject = list.LastActiveViewObject;

    // The sign-in dialog, shown before the list is read; true on OK.
    void setSignIn(std::function<bool()> signIn) { signIn_ = std::move(signIn); }
    // Opens the executors before the sign-in (the address module's OpenExecutors).
    void setOpenExecutors(std::function<bool()> open) { openExecutors_ = std::move(open); }
    void setProgressBar(widgets::StatusProgressBar* bar) { progress_ = bar; }
    // The reference data module: the depreciation table, the analog tables
    // and its switch between browsing and valuation use.
    void setReferenceModule(reference::Tdata_ndi_form* ndi);
    reference::Tdata_ndi_form* referenceModule() const { return ndi_; }

    // ---- Dialogs of other parts (the program wires them)
    struct Dialogs {
        // "Вкажіть новий ідентифікатор", showing the current one; nullopt unless OK.
        std::function<std::optional<double>(double current)> newIdentifier;
        // The checking persons' picker.
        std::function<std::optional<SupervisorChoice>()> supervisor;
        // The building names' picker, positioned on the current NAME_CODE.
        std::function<std::optional<BuildingNameChoice>(std::optional<int> nameCode)> buildingName;
        // The element selection form on a group, positioned on an element (0: none).
        std::function<std::optional<ChosenElement>(int group, double currentCode)> element;
    };
    void setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }
    const Dialogs& dialogs() const { return dialogs_; }
    // The owners list of the edited object: post its open edit, re-read it.
    struct OwnerHooks {
        std::function<void()> post, refresh;
    };
    void setOwnerHooks(OwnerHooks hooks) { owners_ = std::move(hooks); }

    // ---- The edited object
    dataset::Dataset Obj_Base_DSet;
    dataset::Dataset Obj_Main_DSet;
    dataset::Dataset Obj_Found_DSet, Obj_Wall_DSet, Obj_Part_DSet, Obj_Overlaps_DSet, Obj_Floors_DSet, Obj_Roof_DSet,
        Obj_Wnd_DSet, Obj_Doors_DSet, Obj_Enge_DSet, Obj_Decor_Ext_DSet, Obj_Decor_Int_DSet, Obj_Elem_DSet,
        Obj_Adds_Enge_DSet;
    dataset::Dataset Obj_Adds_DSet;
    dataset::Dataset Obj_Analog_DSet;
    dataset::Dataset Obj_Params_DSet;

    // Slot g: the dataset of element group g (0..12) and the extensions (13).
    std::array<dataset::Dataset*, kGroupSlots> groups{};
    void InitElementGroups();
    // The group index written into a dataset's tag; -1 for any other dataset.
    static int groupIndexOf(const dataset::Dataset& ds);
    static const QString& groupName(int group);

    // ---- Per-group working sums (slot 13 stays 0)
    std::array<double, kGroupSlots> GroupWeightNew{};
    std::array<double, kGroupSlots> GroupWeightAdd{};
    std::array<double, kGroupSlots> GroupWear{};
    double SumObjPercentage(const dataset::Dataset& ds) const;  // PERCENTAGE_NEW
    double SumAdds(const dataset::Dataset& ds) const;           // PERCENTAGE_ADD
    double SumWearPercentage(const dataset::Dataset& ds) const; // WEAR_PERCENTAGE_RES
    static double SumPercentage(const dataset::Dataset& ds);    // PERCENTAGE (reference groups)
    // The caption of group g's box on the calculation page: the group name
    // and, once known, its corrected weight ("Стіни 23.50%").
    const QString& calcGroupCaption(int group) const { return calcCaptions_[static_cast<std::size_t>(group)]; }

    // ---- Calculation
    void RecalculateLetter();
    void RenormaliseGroupWeights(dataset::Dataset& origin);
    // How many times RecalculateLetter ran since the module was made.
    int recalculationCount() const { return recalculations_; }
    // The analog tables' lookups for the current potential analog of
    // Obj_Params_DSet (needs the reference module).
    AnalogTableLookup analogTables();
    // The depreciation coefficient of a period (shown, not stored).
    std::optional<double> devaluationKoeff(std::optional<int> devalCode) const;

    // ---- Reactions (attached at construction; public for the pages and tests)
    void Obj_Main_DSetSTOPChange(dataset::Field& field);
    void Obj_Main_DSetChange(dataset::Field& field);
    void Obj_Base_DSetChange(dataset::Field& field);
    void Obj_Main_DSet7Change(dataset::Field& field);
    void Obj_Main_DSetWEAR_PERCENTAGEChange(dataset::Field& field);
    void Obj_Main_DSetDATE_OF_BUILDINGChange(dataset::Field& field);
    void Obj_Main_DSetBASEMENT_HEIGHTChange(dataset::Field& field);
    void Obj_DSetKOEFFChange(dataset::Field& field);
    void Obj_DSetPERCENTAGE_ADDChange(dataset::Field& field);
    void Obj_DSetWEAR_PERCENTAGEChange(dataset::Field& field);
    void Obj_DSetUSER_KOEFFChange(dataset::Field& field);
    void Obj_DSetFACING_PRICEChange(dataset::Field& field);
    void Obj_Main_DSetBeforePost(dataset::Dataset& letters);
    void Obj_Main_DSetAfterDelete(dataset::Dataset& letters);
    void Obj_Calc_DSetBeforeDelete(dataset::Dataset& ds);
    dataset::PostErrorAction Obj_DSetPostError(dataset::Dataset& ds, const std::exception& error);

    // ---- Commands of the pages
    // The choice boxes: seismicity (object), work method, finish, building type (letter).
    void glCheckBoxBaseClick(int seismicity);
    void glCheckBoxMain1Click(int buildType);
    void glCheckBoxMain2Click(int decorations);
    void glCheckBoxMain3Click(int material);
    // The structure's unit price ("..." beside the price); false when nothing was chosen.
    bool SpeedButton1_PriceClick();
    // The building-name picker of the letter grid's name column.
    bool chooseBuildingName();
    // "№": a new identifier for the edited object.
    void glSpeedButton1Click();
    // "...": the checking person.
    void SpeedButton2Click();
    // Navigator refresh of the letters and of the object: refused (beep) while
    // an edit is open or changes are pending.
    bool refreshLetters();
    bool refreshObject();
    // Entering an element grid of the calculation page: the first open edit
    // in group order is posted; failures are ignored.
    void DBGrid_Obj_Calc_ElementsEnter();
    // A group box of the calculation page folds: its group's edit is posted;
    // false when the post failed (the box unfolds again).
    bool GroupBox_Obj_Calc_Collapsed(int group);
    // Whether an element row computed from a value typed into a dialog (the
    // quantity of an added element) may replace the current row of its
    // group: false, after a stop message naming `label` and the figure, when
    // a figure of the row or of the letter would have no finite value.
    bool acceptComputedElementRow(int group, const ElementRow& computed, const QString& label);
    // Re-reads the letter's analogs, elements, extensions and the letters
    // after the database changed them (an analog copied in).
    void refreshLetterDetails();

    // ---- Pages of the object pane
    // Page 3 entered: the sums refilled, renormalising attached to deletes,
    // the captions set. False when the letter has no analog (page 1 then).
    bool enterCalculationPage();
    bool calculationPageEntered() const { return deleteRenormalises_; }
    // Captions of the price fields on the calculation page by the analog's kind.
    static std::pair<QString, QString> priceCaptions(std::optional<int> analogType, std::optional<int> analogCode);
    bool letterHasAnalog() const;
    bool letterIsStructure() const;

    bool Open_Object(double id);
    // Re-reads what a save wrote (SaveObjectChanges does it itself; a caller
    // whose own unit of work held the commit does it after that commit).
    void refreshSavedObject();
    bool isObjectOpen() const { return Obj_Base_DSet.isOpen(); }
    double editedId() const;

    // ---- modules::ObjectModule
    bool OpenDataBaseObj() override;
    bool ReOpenViewObj() override { return list.ReOpenViewObj(); }
    void CloseViewObj() override { list.CloseViewObj(); }
    bool isViewOpen() const override { return list.isOpen(); }
    bool ObjectIsFree() override { return list.ObjectIsFree(); }
    bool OpenObjectForEdit() override;
    void CloseEditObj() override;
    bool isEditOpen() const override { return isObjectOpen(); }
    bool hasPendingChanges() const override;
    bool ConfirmLeavePage() override;
    bool SaveObjectChanges() override;
    void CancelObjectChanges() override;
    bool hasListRows() const override { return list.hasRows(); }
    double currentListId() const override { return list.currentId(); }
    void buildPages(QTabWidget* objectPane) override;
    void enterViewMode() override;
    void leaveViewMode() override;
    void enterEditMode() override;
    void leaveEditMode() override;
    void unlockCurrentObject() override { list.unlockCurrent(); }
    void changesPendingChanged(bool pending) override;

    // The page of the object pane that is active (0..3); the pages tell it.
    int activePage() const { return activePage_; }
    void setActivePage(int page) { activePage_ = page; }
    // ConfirmLeavePage as if the given page were active.
    bool confirmLeavePageAs(int page);

    // The object pane's pages: built by the UI layer, which registers here.
    using PageBuilder = std::function<void(QTabWidget*)>;
    void setPageBuilder(PageBuilder builder) { pageBuilder_ = std::move(builder); }
    // Mode hooks of the pages (bind/unbind widgets).
    struct ModeHooks {
        std::function<void()> enterView, leaveView, enterEdit, leaveEdit;
        std::function<void(bool)> pendingChanged;
    };
    void setModeHooks(ModeHooks hooks) { hooks_ = std::move(hooks); }

signals:
    void objectOpened();
    void objectClosed();
    // The letters' after-scroll and after-cancel: captions, boxes and tabs
    // that follow the current letter.
    void letterShown();
    // The object's after-scroll and after-cancel: the seismicity boxes.
    void objectShown();
    void calcGroupCaptionChanged(int group, const QString& caption);
    // A cancel restored a letter that has an analog: the calculation tab shows.
    void calculationTabWanted();

private:
    void setUpObject();
    void setUpLetters();
    void setUpElements();
    void setUpParams();
    void attachReactions();
    void attachTypedValueChecks(); // TypedValueChecks.cpp
    void attachElementValueChecks(int group);
    // The first figure without a finite value once `change` has run on the
    // current row of the group, among the letter's elements, with the letter
    // as given; nothing while there is no such row.
    std::optional<UncomputableFigure> figureWithElementRow(
        int group, const LetterRecord& letter,
        const std::function<std::optional<UncomputableFigure>(ElementRow&)>& change) const;
    void attachElementReactions(int group);
    void resolveColumns();
    // Posts the object's open edit; false (with a beep) when the post fails.
    bool postObject();
    bool postLetters();
    // Sends the pending changes of the elements, letters and object in one
    // unit of work; false (reported, everything still pending) on a refusal.
    bool applyObjectChanges();
    void openReferenceForValuation();
    void closeReferenceForValuation();

    // Calculation helpers (DataObjCalc.cpp)
    LetterElements elementsOfCurrentLetter(std::array<std::vector<dataset::RowId>, kElementGroups>* rowIds = nullptr) const;
    // RecalculateLetter with the current letter's elements given (the walk
    // over every letter reads them in one pass) or read from the groups.
    // `totals` false: the object's totals are left to a later letter of the walk.
    void recalculateLetterWith(const LetterElements* elements, bool totals = true);
    void recalculateCurrentLetter(const LetterElements* elements);
    void storeObjectTotals();
    void zeroTotalsOfEmptyObject();
    void RecalculateAllLetters();
    void setCalcCaption(int group, double weightAdd);
    // The working sums and captions; with `elements`, groups without rows
    // keep their caption.
    void refreshSums(const GroupSums& sums, const LetterElements* elements);
    void writeElementRows(int group, const std::vector<dataset::RowId>& ids, const std::vector<ElementRow>& before,
                          const std::vector<ElementRow>& after);
    void applyElementRule(dataset::Field& field, const std::function<void(ElementRow&, int group)>& rule);
    std::optional<double> letterBasementHeight() const;
    const std::vector<DevaluationRow>& devaluationRows() const;
    void postLetterIfEditing();

    db::Tdata_znt_form& znt_;
    sys::DefaultSettings& settings_;
    reference::Tdata_ndi_form* ndi_ = nullptr;
    std::function<bool()> signIn_;
    std::function<bool()> openExecutors_;
    widgets::StatusProgressBar* progress_ = nullptr;
    PageBuilder pageBuilder_;
    ModeHooks hooks_;
    Dialogs dialogs_;
    OwnerHooks owners_;
    int activePage_ = 0;

    LetterColumns letterColumns_;
    ObjectColumns objectColumns_;
    std::array<ElementColumns, kElementGroups> elementColumns_;
    ObjectElements objectElements_; // the walk over every letter reads them here
    std::array<QString, kGroupSlots> calcCaptions_;
    std::array<std::optional<double>, kGroupSlots> captionWeights_{}; // the weight each caption shows
    std::array<int, kElementGroups> deleteReactions_{};
    bool deleteRenormalises_ = false;
    std::vector<dataset::Dataset*> referenceOpenedHere_;
    int recalculations_ = 0;
    mutable std::vector<DevaluationRow> devaluationCache_;
    mutable quint64 devaluationVersion_ = 0;
    mutable const dataset::Dataset* devaluationSource_ = nullptr;
};

inline const QString kOpenObjectError = QStringLiteral("Помилка відкриття об'єкта");
inline const QString kApplyError = QStringLiteral("Помилка при передачі даних до серверу");
inline const QString kAcceptChangesQuestion = QStringLiteral("Прийняти зміни ?");
inline const QString kDeleteQuestion = QStringLiteral("Видалити запис ?");
inline const QString kAnalogDropQuestion = QStringLiteral("Зміна значення призведе до перерахунку споруди. Продовжити?");
inline const QString kNoLetterCode = QStringLiteral("Необхідно задати літеру");

// Stop messages of a typed letter value that is refused (TypedValueChecks.cpp).
QString negativeMeasuredValueText(const QString& label);
QString uncomputableFigureText(const QString& label, const QString& figure);

// The stop message of a save refused because another workstation changed
// the row since it was read; `key` names the row (ID_OBJ, OBJ_SUB_CODE).
QString staleRowText(double objectId, const QVariantMap& key);
// The stop message of a save after another workstation took the object.
QString lockLostText(double objectId);
// The stop message of a post the dataset refused.
QString objectPostErrorText(const std::exception& error);
// The analog's code as the letter shows it ("ТИП № 1-10(2)"); empty for a structure.
QString letterAnalogCodeText(const dataset::RowView& letter);

} // namespace valuation
