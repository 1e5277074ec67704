// Not a test: opens the reference pane on a fresh demo database and saves
// pictures of its pages under a folder (default /tmp), for looking at the
// layout. Run under a virtual screen:
//   xvfb-run -a -s "-screen 0 1280x900x24" reference_pane_snapshot /tmp
#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"
#include "reference/ui/NdiModule.h"
#include "reference/ui/ReferencePane.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With no argument the pictures go to /tmp.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir settings;
    // Settings are kept in a temporary folder for this run.
    qputenv("TX_SETTINGS_DIR", settings.path().toLocal8Bit());
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};

    db::testing::TestDatabase db;
    db::Tdata_znt_form znt;
    znt.settings().PathToBase = db.path();
    // Exit code 1 means no connection; 2 means opening the reference data failed.
    if (!znt.Connect())
        return 1;
    reference::Tdata_ndi_form ndi(znt);
    reference::NdiModule module(ndi);
    module.PrepareTables();
    auto* pane = static_cast<reference::TReferencePane*>(module.createPane(nullptr));
    pane->resize(1280, 900);
    // The pane is sized and shown before the data opens, so the grabs have a real layout.
    pane->show();
    if (!module.OpenDataBaseNdi())
        return 2;
    // 1-2 has both a volume and a cost table.
    ndi.Main_DataSet->locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{1, 2});

    // Pending events are processed first, so layout and painting are done before the grab.
    const auto save = [&](const QString& name) {
        QApplication::processEvents();
        pane->grab().save(QDir(folder).filePath(name));
    };
    save(QStringLiteral("ndi_elements.png"));
    pane->analogTabs()->setCurrentIndex(1);
    save(QStringLiteral("ndi_volume.png"));
    pane->analogTabs()->setCurrentIndex(2);
    save(QStringLiteral("ndi_cost.png"));
    // Short names, then 2-2, which has only a cost table.
    pane->ChangeLengthName(2);
    ndi.Main_DataSet->locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{2, 2});
    save(QStringLiteral("ndi_cost_short_2_2.png"));
    // The second page holds the classifiers; tab 4 of the classifier tabs is "Таблиця 3".
    pane->setCurrentIndex(1);
    save(QStringLiteral("ndi_classifiers.png"));
    pane->classifierTabs()->setCurrentIndex(1);
    save(QStringLiteral("ndi_dictionary.png"));
    pane->classifierTabs()->setCurrentIndex(4);
    save(QStringLiteral("ndi_table3.png"));
    // Closed before the pane is deleted, since the pane was created with no parent.
    module.CloseBaseNdi();
    delete pane;
    return 0;
}
