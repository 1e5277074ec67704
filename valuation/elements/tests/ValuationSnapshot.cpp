// Not a test: opens a house of the demo reference base in the object pane,
// searches and chooses its analog, corrects its elements and saves pictures
// of the analog page, the calculation page and every dialog of the
// corrections under a folder (default /tmp), for looking at the layout.
// Run under a virtual screen:
//   xvfb-run -a -s "-screen 0 1400x900x24" valuation_snapshot /tmp
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "valuation/analogs/AnalogPage.h"
#include "valuation/analogs/AnalogSelection.h"
#include "valuation/elements/BasementCorrectForm.h"
#include "valuation/elements/ConstrPercForm.h"
#include "valuation/elements/ElementCorrections.h"
#include "valuation/elements/EngineeringServForm.h"
#include "valuation/elements/FormSelectConstrElems.h"
#include "valuation/elements/SelAccountForm.h"
#include "valuation/forms/CalculationPage.h"
#include "valuation/forms/ObjectPaneController.h"
#include "valuation/testing/DemoModules.h"
#include "valuation/testing/ValuationTest.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>

#include <cstdio>

namespace {

// Every question answered Yes; every message written to the error stream.
class YesMessages : public widgets::MessageService {
public:
    // Confirmations get Yes and every other kind gets Ok, so no message ever waits for a person,
    // and the printed text lets a run be checked afterwards.
    widgets::Answer show(const widgets::Message& message) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.fullText()));
        return message.kind == widgets::MessageKind::Confirmation ? widgets::Answer::Yes : widgets::Answer::Ok;
    }
    void beep() override {}
};

// Shows each dialog, saves its picture, then plays the step.
class PictureDialogs : public widgets::DialogRunner {
public:
    PictureDialogs(QString folder) : folder_(std::move(folder)) {}
    // The step for the next dialog only. exec moves it out and clears it before calling it, so a
    // step may set next for a dialog it opens itself and that setting survives.
    std::function<void(QDialog&)> next;
    int exec(QDialog& dialog) override
    {
        // Rejected is the default, so a dialog with no step, or whose step sets no result, counts
        // as cancelled.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        // Lets the dialog lay itself out and paint before the grab.
        QApplication::processEvents();
        // Pictures are numbered in the order shown, followed by the object name; the third dialog
        // shown gets "dialog3_" in front of its name.
        dialog.grab().save(QDir(folder_).filePath(QStringLiteral("dialog%1_%2.png").arg(++shown_).arg(dialog.objectName())));
        auto step = std::move(next);
        next = nullptr;
        if (step) step(dialog);
        // Hides a dialog the step left open so it does not cover later pictures.
        if (dialog.isVisible()) dialog.hide();
        return dialog.result();
    }

private:
    QString folder_;
    int shown_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    YesMessages messages;
    // Declared after messages and dialogs, so these installers are destroyed before the objects
    // they install.
    widgets::ScopedMessageService installedMessages{messages};
    PictureDialogs dialogs(folder);
    widgets::ScopedDialogRunner installedDialogs{dialogs};

    // A house whose measurements are typed below.
    valuation::testing::ObjectSpec object;
    object.letters = {valuation::testing::bareLetter(1)};
    valuation::testing::DemoModules modules({object});
    // Exit code 1 means the demo base did not connect; 2 at the open below means the object did
    // not open.
    if (!modules.connect(1)) return 1;
    reference::Tdata_ndi_form& ndi = modules.ndi();
    valuation::Tdata_obj_form& obj = modules.obj();
    valuation::AnalogSelection selection(obj, ndi);
    valuation::ElementCorrections corrections(obj, ndi);

    QTabWidget pane;
    pane.addTab(new QWidget, valuation::ObjectPaneController::tabCaption(0));
    valuation::ObjectPaneController::Hooks hooks;
    hooks.analogPage = [&] { return new valuation::AnalogPage(selection, obj); };
    hooks.analogSearch = [&] { selection.Search(); };
    valuation::ObjectPaneController controller(obj, &pane, hooks);
    // The selection's first hook shows the letters page and the second makes the calculation tab
    // visible; the third is left empty.
    selection.setHooks({[&] { controller.activate(valuation::ObjectPaneController::LettersPage); },
                        [&] { pane.setTabVisible(valuation::ObjectPaneController::CalculationTab, true); }, {}});
    corrections.attachTo(*controller.calculationPage());
    pane.resize(1400, 900);
    pane.show();

    if (!modules.open(100)) return 2;
    // The house 10 x 9 of the demo description, typed as on the letters' page.
    dataset::Dataset& letters = obj.Obj_Main_DSet;
    letters.edit();
    // A 10 by 9 house: area 10 × 9 = 90, perimeter 2 × (10 + 9) = 38, and volume 90 × 3 = 270 for
    // a height of 3.
    letters.field(QStringLiteral("VOLUME")).setValue(270.0);
    letters.field(QStringLiteral("PERIMETER")).setValue(38.0);
    letters.field(QStringLiteral("AREA_FLOOR_1")).setValue(90.0);
    letters.post();
    obj.SaveObjectChanges();
    // Clears the pending flag after the save, so the typed letter does not count as an unsaved
    // change.
    modules.znt().SetChangesPending(false);

    // Processes pending events first, so the picture shows the page after it has repainted.
    const auto save = [&](const QString& name) {
        QApplication::processEvents();
        pane.grab().save(QDir(folder).filePath(name));
    };
    controller.activate(valuation::ObjectPaneController::LettersPage);
    controller.activate(valuation::ObjectPaneController::AnalogPage);
    save(QStringLiteral("analog_page.png"));
    // Makes current the row whose OBJ_TYPE is 1 and OBJ_CODE is 2; it is pictured before and after
    // ChooseBtnClick.
    obj.Obj_Params_DSet.locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{1, 2});
    save(QStringLiteral("analog_page_1_2.png"));
    selection.ChooseBtnClick();
    save(QStringLiteral("analog_page_chosen.png"));
    controller.activate(valuation::ObjectPaneController::CalculationTab);
    save(QStringLiteral("calculation_page.png"));

    // The dialogs, each pictured and then left.
    dialogs.next = [](QDialog& d) { d.reject(); };
    corrections.DBGrid_Obj_Calc_EditButtonClick(1, QStringLiteral("NAME_FULL"));
    dialogs.next = [](QDialog& d) { d.reject(); };
    corrections.chooseFacing(0);
    dialogs.next = [](QDialog& d) { d.reject(); };
    corrections.Basement_BtnClick();
    // Group 7 is the doors. A new row is appended so that the code button has a row to fill, and
    // the row is cancelled afterwards.
    dataset::Dataset& doors = *obj.groups[7];
    doors.append();
    // Picks the first element, arranges for the account dialog that follows to be cancelled, and
    // then presses OK.
    dialogs.next = [&](QDialog& d) {
        auto& form = dynamic_cast<valuation::TFormSelectConstrElems&>(d);
        valuation::testing::datasetOf(form.elementGrid()).first();
        dialogs.next = [](QDialog& q) { dynamic_cast<valuation::TSel_account_form&>(q).cancelButton()->click(); };
        form.okButton()->click();
    };
    corrections.DBGrid_Obj_Calc_EditButtonClick(7, QStringLiteral("CODE"));
    doors.cancel();
    // Group 8 is the engineering group, handled the same way with its own edit button.
    dataset::Dataset& enge = *obj.groups[8];
    enge.append();
    dialogs.next = [](QDialog& d) { d.reject(); };
    corrections.DBGrid_Obj_Calc_EngeEditButtonClick();
    enge.cancel();
    dialogs.next = [](QDialog& d) { d.reject(); };
    corrections.PercBtn1Click(2);
    save(QStringLiteral("calculation_page_after.png"));
    // Closes the object's editing before the program returns.
    obj.CloseEditObj();
    return 0;
}
