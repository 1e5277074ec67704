#pragma once
// The object data module: the object list and the one object being edited,
// its letters and their construction elements, extensions and analogs.
// It implements what the main window asks of the object base.

#include "app/objectbase/ObjectList.h"
#include "app/shell/Modules.h"
#include "platform/dataset/Dataset.h"

#include <QObject>
#include <array>
#include <functional>

namespace db { class Tdata_znt_form; }
namespace sys { struct DefaultSettings; }
namespace widgets { class StatusProgressBar; }

namespace valuation {

inline constexpr int kGroupSlots = 14; // 13 element groups and the extensions

class Tdata_obj_form : public QObject, public app::ObjectModule {
    Q_OBJECT
public:
    Tdata_obj_form(db::Tdata_znt_form& znt, sys::DefaultSettings& settings, QObject* parent = nullptr);
    ~Tdata_obj_form() override;

    db::Tdata_znt_form& znt() { return znt_; }
    sys::DefaultSettings& settings() { return settings_; }

    // ---- The object list
    app::ObjectList list;
    dataset::Dataset& Obj_View_Base_DSet = list.Obj_View_Base_DSet;
    double& LastActiveViewObject = list.LastActiveViewObject;

    // The sign-in dialog, shown before the list is read; true on OK.
    void setSignIn(std::function<bool()> signIn) { signIn_ = std::move(signIn); }
    // Opens the executors before the sign-in (the address module's OpenExecutors).
    void setOpenExecutors(std::function<bool()> open) { openExecutors_ = std::move(open); }
    void setProgressBar(widgets::StatusProgressBar* bar) { progress_ = bar; }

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

    bool Open_Object(double id);
    bool isObjectOpen() const { return Obj_Base_DSet.isOpen(); }
    double editedId() const;

    // ---- app::ObjectModule
    bool OpenDataBaseObj() override;
    bool ReOpenViewObj() override { return list.ReOpenViewObj(); }
    void CloseViewObj() override { list.CloseViewObj(); }
    bool isViewOpen() const override { return list.isOpen(); }
    bool ObjectIsFree() override { return list.ObjectIsFree(); }
    bool OpenObjectForEdit() override;
    void CloseEditObj() override;
    bool isEditOpen() const override { return isObjectOpen(); }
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

private:
    void setUpObject();
    void setUpLetters();
    void setUpElements();
    // Posts the object's open edit; false (with a beep) when the post fails.
    bool postObject();
    void writeLockOfEditedObject(int flag);

    db::Tdata_znt_form& znt_;
    sys::DefaultSettings& settings_;
    std::function<bool()> signIn_;
    std::function<bool()> openExecutors_;
    widgets::StatusProgressBar* progress_ = nullptr;
    PageBuilder pageBuilder_;
    ModeHooks hooks_;
    int activePage_ = 0;
};

inline const QString kOpenObjectError = QStringLiteral("Помилка відкриття об'єкта");
inline const QString kApplyError = QStringLiteral("Помилка при передачі даних до серверу");
inline const QString kAcceptChangesQuestion = QStringLiteral("Прийняти зміни ?");

} // namespace valuation
