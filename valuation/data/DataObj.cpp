#include "valuation/data/DataObj.h"

#include "db/connection/DataZnt.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/StatusProgressBar.h"

#include <QTabWidget>

namespace valuation {
namespace {

struct GroupSource {
    const char* view;
};
// Views of the thirteen element groups, in group order.
const char* const kGroupViews[13] = {
    "OBJ_ELEMS_FOUND", "OBJ_ELEMS_WALL", "OBJ_ELEMS_PART", "OBJ_ELEMS_OVERLAP", "OBJ_ELEMS_FLOOR",
    "OBJ_ELEMS_ROOF", "OBJ_ELEMS_WND", "OBJ_ELEMS_DOOR", "OBJ_ELEMS_ENGE", "OBJ_ELEMS_DECOR_EXT",
    "OBJ_ELEMS_DECOR_INT", "OBJ_ELEMS_ELEM", "OBJ_ELEMS_ADDS_ENG",
};

const QString kObjectProgressCaption = QStringLiteral("Зачекайте, відкривається об'єкт...[%d%%]");

} // namespace

Tdata_obj_form::Tdata_obj_form(db::Tdata_znt_form& znt, sys::DefaultSettings& settings, QObject* parent)
    : QObject(parent),
      list(znt),
      Obj_Base_DSet(QStringLiteral("Obj_Base_DSet")),
      Obj_Main_DSet(QStringLiteral("Obj_Main_DSet")),
      Obj_Found_DSet(QStringLiteral("Obj_Found_DSet")),
      Obj_Wall_DSet(QStringLiteral("Obj_Wall_DSet")),
      Obj_Part_DSet(QStringLiteral("Obj_Part_DSet")),
      Obj_Overlaps_DSet(QStringLiteral("Obj_Overlaps_DSet")),
      Obj_Floors_DSet(QStringLiteral("Obj_Floors_DSet")),
      Obj_Roof_DSet(QStringLiteral("Obj_Roof_DSet")),
      Obj_Wnd_DSet(QStringLiteral("Obj_Wnd_DSet")),
      Obj_Doors_DSet(QStringLiteral("Obj_Doors_DSet")),
      Obj_Enge_DSet(QStringLiteral("Obj_Enge_DSet")),
      Obj_Decor_Ext_DSet(QStringLiteral("Obj_Decor_Ext_DSet")),
      Obj_Decor_Int_DSet(QStringLiteral("Obj_Decor_Int_DSet")),
      Obj_Elem_DSet(QStringLiteral("Obj_Elem_DSet")),
      Obj_Adds_Enge_DSet(QStringLiteral("Obj_Adds_Enge_DSet")),
      Obj_Adds_DSet(QStringLiteral("Obj_Adds_DSet")),
      Obj_Analog_DSet(QStringLiteral("Obj_Analog_DSet")),
      Obj_Params_DSet(QStringLiteral("Obj_Params_DSet")),
      znt_(znt),
      settings_(settings)
{
    groups = {&Obj_Found_DSet, &Obj_Wall_DSet, &Obj_Part_DSet, &Obj_Overlaps_DSet, &Obj_Floors_DSet, &Obj_Roof_DSet,
              &Obj_Wnd_DSet, &Obj_Doors_DSet, &Obj_Enge_DSet, &Obj_Decor_Ext_DSet, &Obj_Decor_Int_DSet, &Obj_Elem_DSet,
              &Obj_Adds_Enge_DSet, &Obj_Adds_DSet};
    for (dataset::Dataset* ds : {&Obj_Base_DSet, &Obj_Main_DSet, &Obj_Adds_DSet, &Obj_Analog_DSet, &Obj_Params_DSet})
        ds->setTransaction(&znt_.transaction());
    for (dataset::Dataset* ds : groups)
        ds->setTransaction(&znt_.transaction());
    setUpObject();
    setUpLetters();
    setUpElements();
}

Tdata_obj_form::~Tdata_obj_form() = default;

// ------------------------------------------------------------------ set-up

void Tdata_obj_form::setUpObject()
{
    dataset::Dataset& ds = Obj_Base_DSet;
    ds.setCommand(QStringLiteral("select * from OBJ_VIEW where ID_OBJ = :I_OBJ"));
    ds.setUpdateTable(QStringLiteral("OBJ_VIEW"));
    ds.setKeyFields(QStringLiteral("ID_OBJ"));
    ds.declareField(QStringLiteral("ID_OBJ")).setLabel(QStringLiteral("Ідентифікатор")).setDisplayFormat(QStringLiteral("0"));
    ds.declareField(QStringLiteral("MOUNT_KOEFF"))
        .setLabel(QStringLiteral("Індекс зміни будівельно монтажних робіт"))
        .setDisplayFormat(QStringLiteral("0.00"))
        .setRange(0.1, 100);
    ds.declareField(QStringLiteral("REBUILD_PRICE_ALL")).setLabel(QStringLiteral("Вартість заміщення(грн.)")).setDisplayFormat(QStringLiteral("0"));
    ds.declareField(QStringLiteral("INVENT_PRICE_ALL")).setLabel(QStringLiteral("Інвентар. вартість(грн.)")).setDisplayFormat(QStringLiteral("0"));
}

void Tdata_obj_form::setUpLetters()
{
    dataset::Dataset& ds = Obj_Main_DSet;
    ds.setCommand(QStringLiteral("select * from  OBJECTS_VIEW where ID_OBJ = :ID_OBJ"));
    ds.setUpdateTable(QStringLiteral("OBJECTS_VIEW"));
    ds.setKeyFields(QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
    ds.setMaster(&Obj_Base_DSet, QStringLiteral("ID_OBJ"), QStringLiteral("ID_OBJ"), dataset::MasterMode::Requery);
    ds.defineOrder(QStringLiteral("ByPurpose"), dataset::orderBy(QStringLiteral("ID_OBJ;PURPOSE_CODE;OBJ_SUB_CODE")));
    ds.defineOrder(QStringLiteral("ByLetter"), dataset::orderBy(QStringLiteral("ID_OBJ;OBJ_SUB_CODE")));
    ds.declareField(QStringLiteral("OBJ_SUB_CODE")).setLabel(QStringLiteral("Літер")).setRequired(true);
}

void Tdata_obj_form::setUpElements()
{
    // Each group holds the whole object's rows of its view and shows those of
    // the current letter: moving between letters asks nothing of the server.
    for (int g = 0; g < 13; ++g) {
        dataset::Dataset& ds = *groups[static_cast<std::size_t>(g)];
        ds.setCommand(QStringLiteral("select * from %1 where ID_OBJ = :I_OBJ").arg(QString::fromLatin1(kGroupViews[g])));
        ds.setUpdateTable(QString::fromLatin1(kGroupViews[g]));
        ds.setKeyFields(QStringLiteral("ID_OBJ;OBJ_SUB_CODE;CONSTR_CODE"));
        ds.setMaster(&Obj_Main_DSet, QStringLiteral("ID_OBJ;OBJ_SUB_CODE"), QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
    }
    Obj_Adds_DSet.setCommand(QStringLiteral("select * from OBJ_ADDTIONALS where ID_OBJ = :I_OBJ"));
    Obj_Adds_DSet.setReadOnly(true);
    Obj_Adds_DSet.setMaster(&Obj_Main_DSet, QStringLiteral("ID_OBJ;OBJ_SUB_CODE"), QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
    Obj_Analog_DSet.setCommand(QStringLiteral("select * from ANALOGS_ADDS where ID_OBJ = :I_OBJ"));
    Obj_Analog_DSet.setUpdateTable(QStringLiteral("ANALOGS_ADDS"));
    Obj_Analog_DSet.setKeyFields(QStringLiteral("ID_OBJ;OBJ_SUB_CODE;ANALOG_TYPE;ANALOG_CODE"));
    Obj_Analog_DSet.setMaster(&Obj_Main_DSet, QStringLiteral("ID_OBJ;OBJ_SUB_CODE"), QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
}

void Tdata_obj_form::InitElementGroups()
{
    // The slots are fixed at construction; the group index of a dataset is
    // its position in `groups`.
}

double Tdata_obj_form::editedId() const
{
    return Obj_Base_DSet.value(QStringLiteral("ID_OBJ")).toDouble();
}

// ------------------------------------------------------------------ object base

bool Tdata_obj_form::OpenDataBaseObj()
{
    InitElementGroups();
    try {
        if (openExecutors_ && !openExecutors_())
            return false;
        if (!signIn_ || !signIn_())
            return false;
        list.openList();
        return true;
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, QStringLiteral("Помилка відкриття БД"));
        return false;
    }
}

// ------------------------------------------------------------------ opening and locking

bool Tdata_obj_form::Open_Object(double id)
{
    if (progress_) {
        progress_->setCaption(kObjectProgressCaption);
        progress_->showProgress(kGroupSlots);
    }
    int opened = 0;
    auto step = [&] {
        if (progress_) progress_->stepProgress(++opened);
    };
    try {
        Obj_Base_DSet.close();
        Obj_Base_DSet.setParam(QStringLiteral("I_OBJ"), id);
        for (dataset::Dataset* ds : groups)
            ds->setParam(QStringLiteral("I_OBJ"), id);
        Obj_Analog_DSet.setParam(QStringLiteral("I_OBJ"), id);
        Obj_Base_DSet.open();
        for (dataset::Dataset* ds : groups) {
            if (!ds->isOpen()) ds->open();
            step();
        }
        if (!Obj_Analog_DSet.isOpen()) Obj_Analog_DSet.open();
        Obj_Base_DSet.setOrder(dataset::orderBy(QStringLiteral("ID_OBJ")));
        Obj_Main_DSet.setOrderName(QStringLiteral("ByPurpose"));
        for (int g = 0; g < 13; ++g)
            groups[static_cast<std::size_t>(g)]->setOrder(dataset::orderBy(QStringLiteral("ID_OBJ;OBJ_SUB_CODE;CONSTR_CODE")));
        if (progress_) progress_->hideProgress();
        return true;
    } catch (const std::exception&) {
        if (progress_) progress_->hideProgress();
        widgets::messages().stop(db::kZntCaption, kOpenObjectError);
        return false;
    }
}

void Tdata_obj_form::writeLockOfEditedObject(int flag)
{
    dataset::ReactionsHold hold(Obj_Base_DSet);
    Obj_Base_DSet.edit();
    Obj_Base_DSet.field(QStringLiteral("USAGE_FLAG")).setValue(flag);
    if (flag == 1)
        Obj_Base_DSet.field(QStringLiteral("EXECUTER_CODE")).setValue(znt_.CurrentExecutorCode);
    Obj_Base_DSet.post();
    if (Obj_Base_DSet.hasPendingChanges())
        Obj_Base_DSet.applyUpdates();
    znt_.commit();
}

bool Tdata_obj_form::OpenObjectForEdit()
{
    if (!Open_Object(LastActiveViewObject))
        return false;
    try {
        if (Obj_Base_DSet.isEmpty()) {
            Obj_Base_DSet.close();
            widgets::messages().stop(db::kZntCaption, kOpenObjectError);
            return false;
        }
        Obj_Base_DSet.refresh();
        writeLockOfEditedObject(1);
        Obj_Base_DSet.refresh();
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, QStringLiteral("Виникла помилка - ") + dataset::errorText(e));
        if (Obj_Base_DSet.isEditing()) Obj_Base_DSet.cancel();
        Obj_Base_DSet.cancelUpdates();
        try { znt_.transaction().rollback(); } catch (const std::exception&) {}
        Obj_Base_DSet.close();
        return false;
    }
    emit objectOpened();
    return true;
}

void Tdata_obj_form::CloseEditObj()
{
    if (!Obj_Base_DSet.isOpen())
        return;
    const double id = editedId();
    try {
        writeLockOfEditedObject(0);
    } catch (const std::exception&) {
        // The lock could not be written: the object is closed all the same.
    }
    LastActiveViewObject = id;
    Obj_Base_DSet.close();
    emit objectClosed();
}

// ------------------------------------------------------------------ saving and leaving

bool Tdata_obj_form::postObject()
{
    try {
        if (Obj_Base_DSet.isEditing())
            Obj_Base_DSet.post();
        return true;
    } catch (const std::exception&) {
        widgets::messages().beep();
        return false;
    }
}

bool Tdata_obj_form::SaveObjectChanges()
{
    // 1-2: element rows of every group, then commit.
    for (int g = 0; g < 13; ++g) {
        dataset::Dataset& ds = *groups[static_cast<std::size_t>(g)];
        try {
            if (ds.isEditing()) ds.post();
        } catch (const std::exception&) {
            return false;
        }
        if (!ds.hasPendingChanges())
            continue;
        try {
            ds.applyUpdates();
        } catch (const std::exception&) {
            widgets::messages().stop(db::kZntCaption, kApplyError);
            return true;
        }
    }
    znt_.commit();
    // 3-4: the letters.
    try {
        if (Obj_Main_DSet.isEditing()) Obj_Main_DSet.post();
    } catch (const std::exception&) {
        return false;
    }
    if (Obj_Main_DSet.hasPendingChanges()) {
        try {
            Obj_Main_DSet.applyUpdates();
        } catch (const std::exception&) {
            widgets::messages().stop(db::kZntCaption, kApplyError);
            return true;
        }
    }
    znt_.commit();
    // 5-6: the object.
    try {
        if (Obj_Base_DSet.isEditing()) Obj_Base_DSet.post();
        if (Obj_Base_DSet.hasPendingChanges()) Obj_Base_DSet.applyUpdates();
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, kApplyError);
        return true;
    }
    znt_.commit();
    return true;
}

void Tdata_obj_form::CancelObjectChanges()
{
    if (Obj_Base_DSet.isEditing()) Obj_Base_DSet.cancel();
    Obj_Base_DSet.cancelUpdates();
    for (int g = 0; g < 13; ++g) {
        dataset::Dataset& ds = *groups[static_cast<std::size_t>(g)];
        if (ds.isEditing()) ds.cancel();
        ds.cancelUpdates();
    }
    if (Obj_Main_DSet.isEditing()) Obj_Main_DSet.cancel();
    Obj_Main_DSet.cancelUpdates();
}

bool Tdata_obj_form::ConfirmLeavePage()
{
    auto ask = [this](bool stayOnNo) {
        if (!znt_.ChangesPending())
            return true;
        switch (widgets::messages().confirm(db::kZntCaption, kAcceptChangesQuestion)) {
        case widgets::Answer::Yes: {
            const bool saved = SaveObjectChanges();
            if (saved) znt_.SetChangesPending(false);
            return saved;
        }
        case widgets::Answer::No:
            CancelObjectChanges();
            znt_.SetChangesPending(false);
            return !stayOnNo;
        default:
            return false;
        }
    };
    switch (activePage_) {
    case 0:
        if (!postObject()) return false;
        return ask(false);
    case 1:
        try {
            if (Obj_Main_DSet.isEditing()) Obj_Main_DSet.post();
        } catch (const std::exception&) {
            widgets::messages().beep();
            return false;
        }
        return ask(false);
    case 2:
        return true;
    default:
        for (dataset::Dataset* ds : groups) {
            try {
                if (ds->isEditing()) ds->post();
            } catch (const std::exception&) {
                return false;
            }
        }
        return ask(true);
    }
}

// ------------------------------------------------------------------ pages

void Tdata_obj_form::buildPages(QTabWidget* objectPane)
{
    if (pageBuilder_) {
        pageBuilder_(objectPane);
        return;
    }
    for (const QString& caption : {QStringLiteral("База об'єктів оцінки"), QStringLiteral("Житлові будівлі, прибудови та госп. споруди"),
                                   QStringLiteral("Вибір потенційного об'єкта аналога"), QStringLiteral("Введення поправок, перегляд результатів ")})
        objectPane->addTab(new QWidget, caption);
}

void Tdata_obj_form::enterViewMode() { if (hooks_.enterView) hooks_.enterView(); }
void Tdata_obj_form::leaveViewMode() { if (hooks_.leaveView) hooks_.leaveView(); }
void Tdata_obj_form::enterEditMode() { if (hooks_.enterEdit) hooks_.enterEdit(); }
void Tdata_obj_form::leaveEditMode() { if (hooks_.leaveEdit) hooks_.leaveEdit(); }
void Tdata_obj_form::changesPendingChanged(bool pending) { if (hooks_.pendingChanged) hooks_.pendingChanged(pending); }

} // namespace valuation
