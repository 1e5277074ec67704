// Builds the letters' page and the calculation page over an object of the
// demo database (a house valued by analog 1-1, a shed by analog 3-1 and a
// fence priced by the unit) and saves pictures of them into a folder.

#include "valuation/testing/DemoLetters.h"
#include "valuation/testing/DemoModules.h"

#include "platform/widgets/ScriptedMessageService.h"
#include "valuation/forms/LetterPage.h"
#include "valuation/forms/ObjectPaneController.h"
#include "valuation/rules/geometry.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTableView>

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
    obj.CloseEditObj();
    return 0;
}
