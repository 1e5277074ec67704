// Builds the letters' page and the calculation page over an object of the
// demo database (a house valued by analog 1-1, a shed by analog 3-1 and a
// fence priced by the unit) and saves pictures of them into a folder; last,
// an additional coefficient typed too large into the foundation's grid and refused
// with the program's own message box. With TX_SCREENS set (under a display),
// the whole screen is taken with `import -window root` while that message
// shows.

#include "valuation/testing/DemoLetters.h"
#include "valuation/testing/DemoModules.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "valuation/forms/CalculationPage.h"
#include "valuation/forms/LetterPage.h"
#include "valuation/forms/ObjectPaneController.h"
#include "valuation/rules/geometry.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <iostream>

using namespace valuation;
using namespace valuation::testing;

namespace {

ObjectSpec demoObject()
{
    ObjectSpec o;
    o.seismicity = 2;
    o.mountKoeff = 1.12;
    LetterSpec house = demoHouse();
    house.name = QStringLiteral("Житловий будинок");
    house.dateOfBuilding = 1975;
    house.devalCode = 5;
    house.copyWear = 25;
    LetterSpec shed = demoShed();
    shed.name = QStringLiteral("Сарай");
    shed.copyWear = 30;
    LetterSpec fence = unitPricedStructure(25);
    fence.name = QStringLiteral("Огорожа");
    fence.analogForSeven = 72090200001.0;
    fence.wear = 15.0;
    fence.areaFloor1 = 1.0;
    fence.devalCode = 0;
    o.letters = {house, shed, fence};
    return o;
}

// The geometry the measured values give, as typing them would have left it.
void writeGeometry(fb::Transaction& tr)
{
    for (const QVariantList& row : fb::selectRows(tr, "select OBJ_SUB_CODE, VOLUME, PERIMETER, AREA_FLOOR_1 from OBJECTS")) {
        LetterRecord l;
        l.VOLUME = row[1].isNull() ? std::nullopt : std::optional<double>(row[1].toDouble());
        l.PERIMETER = row[2].isNull() ? std::nullopt : std::optional<double>(row[2].toDouble());
        l.AREA_FLOOR_1 = row[3].isNull() ? std::nullopt : std::optional<double>(row[3].toDouble());
        UpdateGeometry(l);
        fb::execute(tr, "update OBJECTS set AREA_ALL = :S, PS = :PS, N = :N, H = :H, H_F = :HF, K = :K, A = :A "
                        "where OBJ_SUB_CODE = :L",
                    {{QStringLiteral("S"), variantOf(l.AREA_ALL)}, {QStringLiteral("PS"), variantOf(l.PS)},
                     {QStringLiteral("N"), variantOf(l.N)}, {QStringLiteral("H"), variantOf(l.H)},
                     {QStringLiteral("HF"), variantOf(l.H_F)}, {QStringLiteral("K"), variantOf(l.K)},
                     {QStringLiteral("A"), variantOf(l.A)}, {QStringLiteral("L"), row[0]}});
    }
}

void save(QWidget& window, const QString& path)
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (!window.grab().save(path)) std::cerr << "cannot save " << path.toStdString() << "\n";
    else std::cout << path.toStdString() << "\n";
}

// Types `text` into the foundation's additional coefficient of the first row and
// presses Enter, with the real message boxes; while the refusal shows, the
// screen goes to $TX_SCREENS/<screen>.png, and after it to <screen>-after.png.
void typeRefusedCoefficient(CalculationPage& page, const QString& text, const QString& screen)
{
    QTableView* grid = page.grid(0);
    auto* model = qobject_cast<dataset::DatasetModel*>(grid->model());
    const QModelIndex cell = model->index(0, model->columnOf(QStringLiteral("USER_KOEFF")));
    grid->scrollTo(cell);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    if (!editor) {
        std::cerr << "no cell editor\n";
        return;
    }
    editor->setText(text);
    QApplication::processEvents();

    widgets::MessageService* scripted = widgets::setMessageService(nullptr);
    const QByteArray screens = qgetenv("TX_SCREENS");
    const auto shoot = [&screens](const QString& name) {
        if (screens.isEmpty()) return;
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QString path = QDir(QString::fromLocal8Bit(screens)).filePath(name + QStringLiteral(".png"));
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0)
            std::cout << path.toStdString() << "\n";
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        poll.stop();
        shoot(screen);
        if (auto* message = qobject_cast<QMessageBox*>(box)) std::cout << "message: " << message->text().toStdString() << "\n";
        box->close();
    });
    poll.start(50);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    shoot(screen + QStringLiteral("-after"));
    widgets::setMessageService(scripted);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    DemoModules modules({demoObject()}, writeGeometry);
    if (!modules.connect(1)) return 1;
    Tdata_obj_form& obj = modules.obj();

    QTabWidget pane;
    pane.setObjectName(QStringLiteral("glPageControl_Obj"));
    pane.addTab(new QWidget, ObjectPaneController::tabCaption(0));
    ObjectPaneController controller(obj, &pane);
    pane.resize(1400, 900);
    pane.show();

    if (!modules.open(100)) return 2;
    // Every letter recalculated once, as a change of the index does.
    obj.glCheckBoxBaseClick(3);
    obj.SaveObjectChanges();
    modules.znt().SetChangesPending(false);
    obj.Obj_Main_DSet.first();
    pane.setTabVisible(1, true);
    pane.setCurrentIndex(1);
    save(pane, folder + QStringLiteral("/valuation_page1_house.png"));
    pane.setCurrentIndex(3);
    save(pane, folder + QStringLiteral("/valuation_page3_house.png"));
    pane.setCurrentIndex(1);
    obj.Obj_Main_DSet.locate(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("В"));
    save(pane, folder + QStringLiteral("/valuation_page1_structure.png"));
    obj.Obj_Main_DSet.locate(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А"));
    pane.setCurrentIndex(3);
    typeRefusedCoefficient(*controller.calculationPage(), QStringLiteral("1e308"),
                           QStringLiteral("i17-element-coefficient-1e308"));
    save(pane, folder + QStringLiteral("/valuation_page3_after_refusal.png"));
    obj.CloseEditObj();
    return 0;
}
