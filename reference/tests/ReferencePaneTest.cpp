// The reference pane and the filter window over a fresh demo database, with
// scripted dialogs and messages.

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"
#include "reference/ui/NameColumns.h"
#include "reference/ui/NdiModule.h"
#include "reference/ui/PsGridWidget.h"
#include "reference/ui/ReadOnlyGrid.h"
#include "reference/ui/ReferencePane.h"
#include "reference/ui/SetMainFilterForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace reference {
namespace {

using dataset::Dataset;

class ReferencePaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // Close only if a pane was created; the pane has no parent, so it is deleted here.
        if (module.pane())
            module.CloseBaseNdi();
        delete module.pane();
        qunsetenv("TX_SETTINGS_DIR");
        // Every scripted message and dialog step must have gone as scripted, and none may be left
        // unused.
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join('\n').toStdString();
        EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
        EXPECT_EQ(dialogs.pendingSteps(), 0);
    }

    // Connects, builds the pane and enters it.
    TReferencePane& open()
    {
        // Connect, prepare, build the pane, then open, so the pane is in place when the data
        // opens.
        znt->settings().PathToBase = db.path();
        EXPECT_TRUE(znt->Connect());
        module.PrepareTables();
        auto* pane = static_cast<TReferencePane*>(module.createPane(nullptr));
        pane->resize(1200, 800);
        EXPECT_TRUE(module.OpenDataBaseNdi());
        return *pane;
    }

    bool locateAnalog(int type, int code)
    {
        return ndi.Main_DataSet->locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{type, code});
    }

    // Clicks "Фільтрування"; the scripted step plays the user in the window.
    void filterWith(std::function<void(TForm_NDI_setMainFilter&)> play)
    {
        // Registers play for the next run of that dialog; the click makes the pane run it, and
        // play must close the window with OK or Cancel.
        dialogs.scriptNext(QStringLiteral("Form_NDI_setMainFilter"), [play](QDialog& d) {
            play(static_cast<TForm_NDI_setMainFilter&>(d));
        });
        module.pane()->filterButton()->click();
    }

    // Declaration order matters: ndi is built on *znt and module on ndi, so they are destroyed
    // before it.
    QTemporaryDir settingsDir;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService messagesInstalled{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner dialogsInstalled{dialogs};
    db::testing::TestDatabase db;
    std::unique_ptr<db::Tdata_znt_form> znt = std::make_unique<db::Tdata_znt_form>();
    Tdata_ndi_form ndi{*znt};
    NdiModule module{ndi};
};

QCheckBox* sectionBox(TForm_NDI_setMainFilter& form, int i)
{
    // Object names run CheckBox1 to CheckBox10, one above the zero-based index.
    return form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(i + 1));
}

QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

TEST_F(ReferencePaneTest, PaneHasTheTabsAndBoxesOfTheReferenceBase)
{
    auto* pane = qobject_cast<QTabWidget*>(module.createPane(nullptr));
    ASSERT_TRUE(pane);
    // A second call returns the same widget.
    EXPECT_EQ(module.createPane(nullptr), pane); // created once
    EXPECT_EQ(pane->objectName(), QStringLiteral("glPageControl_NDI"));
    EXPECT_EQ(tabTexts(pane), (QStringList{"База об'єктів аналогів", "Довідники та класифікатори"}));
    EXPECT_EQ(tabTexts(module.pane()->analogTabs()),
              (QStringList{"Конструктивні елементи, види робіт та благоустрою", "Будівельні об'єми в залежності від P/S",
                           "Вартості 1 м3 об'єму в залежності від P/S"}));
    EXPECT_EQ(tabTexts(module.pane()->classifierTabs()),
              (QStringList{"Розділи", "Конструктивні елементи", "Одиниці виміру", "Прибудови", "Таблиця 3", "Таблиця 3а",
                           "Таблиця 3 додат.", "Сейсмічність", "Знецінення", "Матеріали", "Облицювання"}));
    EXPECT_EQ(module.pane()->analogGroup()->title(), QStringLiteral("Обєкти аналоги  (Всі розділи)"));
    EXPECT_EQ(module.pane()->filterButton()->text(), QStringLiteral("Фільтрування"));
    EXPECT_TRUE(pane->findChild<QTableView*>("DBGrid_NDI_Main"));
    EXPECT_TRUE(pane->findChild<PsGridWidget*>("StringGrid_NDI_V"));
    EXPECT_TRUE(pane->findChild<PsGridWidget*>("StringGrid_NDI_P"));
    EXPECT_TRUE(pane->findChild<QGroupBox*>("GroupBox_NDI_Notes"));
    EXPECT_EQ(pane->findChild<QGroupBox*>("GroupBox_NDI_Notes")->title(), QStringLiteral("Примітки"));
    EXPECT_EQ(pane->findChild<QGroupBox*>("GroupBox_Dictionary_Groups")->title(), QStringLiteral("Групи конструктивних елементів"));
    EXPECT_EQ(pane->findChild<QGroupBox*>("GroupBox_Dictionary_Elements")->title(), QStringLiteral("Конструктивні елементи"));
    // Before any analog is shown, the group titles are the plain group names.
    for (int g = 0; g < kElementGroupCount; ++g)
        EXPECT_EQ(module.pane()->groupBox(g)->title(), elementGroupNames()[std::size_t(g)]);
    EXPECT_EQ(module.pane()->groupBox(0)->objectName(), QStringLiteral("GroupBox_NDI_Found"));
    EXPECT_EQ(module.pane()->groupBox(12)->objectName(), QStringLiteral("GroupBox_NDI_Adds_Eng"));
}

TEST_F(ReferencePaneTest, NoGridOrNavigatorCanChangeTheData)
{
    TReferencePane& pane = open();
    const auto grids = pane.findChildren<ReadOnlyGrid*>();
    // 27 grids: the list, 13 group grids plus notes, 11 classifiers, and the dictionary's two.
    EXPECT_EQ(grids.size(), 1 + 14 + 11 + 1); // list, groups and notes, classifiers, dictionary has two
    for (ReadOnlyGrid* grid : grids) {
        const std::string name = grid->grid()->objectName().toStdString();
        EXPECT_EQ(grid->grid()->editTriggers(), QAbstractItemView::NoEditTriggers) << name;
        // The navigators show only the move and refresh buttons.
        EXPECT_EQ(grid->navigator()->visibleButtons(), widgets::kMoveAndRefreshButtons) << name;
        auto* model = grid->model();
        // An empty model has no cell whose flags could be checked.
        if (model->rowCount() == 0)
            continue;
        for (int c = 0; c < model->columnCount(); ++c)
            EXPECT_FALSE(model->flags(model->index(0, c)) & Qt::ItemIsEditable) << name;
    }
}

TEST_F(ReferencePaneTest, AnalogListShowsItsColumnsUnderTheirCaptions)
{
    TReferencePane& pane = open();
    auto* model = pane.analogList()->model();
    QStringList fields, captions;
    for (int c = 0; c < model->columnCount(); ++c) {
        fields << model->fieldAt(c)->name();
        captions << model->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(fields, (QStringList{"CODE", "NAME_FULL", "NAME_SHORT", "PRICE", "VOLUME", "PERIMETER", "AREA",
                                   "FLOORS_NUMBER", "HEIGHT", "PERIMETER_TO_AREA", "MEASUREMENT_NAME_FULL",
                                   "MEASUREMENT_NAME_SHORT"}));
    // Only the first ten captions are compared.
    EXPECT_EQ(captions.mid(0, 10),
              (QStringList{"Код", "Повна назва", "Скорочена назва", "Вартість за одиницю", "Об'єм", "Периметр",
                           "Площа основи", "Приведена кількість поверхів", "Розрахункова висота поверху",
                           "Відношення периметру до площі"}));
    // The grid's current row follows the dataset's record number.
    ASSERT_TRUE(locateAnalog(2, 15));
    const int row = ndi.Main_DataSet->recNo();
    EXPECT_EQ(model->data(model->index(row, 0)).toString(), QStringLiteral("ТИП № 2-15(3)"));
    EXPECT_EQ(pane.analogList()->grid()->currentIndex().row(), row);
}

TEST_F(ReferencePaneTest, ScrollingShowsTheAnalogsCaptionsAndGrids)
{
    TReferencePane& pane = open();
    ASSERT_TRUE(locateAnalog(1, 2));
    // 1-2 has its own weights, different from 1-1's.
    EXPECT_EQ(pane.groupBox(1)->title(), QStringLiteral("Стіни 21.77%"));
    EXPECT_EQ(pane.groupBox(0)->title(), QStringLiteral("Фундаменти та цоколь 7.26%"));
    PsGridWidget* cost = pane.costGrid();
    EXPECT_FALSE(cost->isHidden());
    EXPECT_TRUE(cost->isEnabled());
    EXPECT_EQ(cost->columnCount(), 17);
    EXPECT_EQ(cost->rowCount(), 25);
    EXPECT_EQ(cost->item(0, 0)->text(), QStringLiteral("H    P/S"));
    EXPECT_EQ(cost->item(1, 1)->text(), QStringLiteral("5804.65"));
    // Bold marks the golden square in the cost grid.
    EXPECT_TRUE(cost->styleAt(7, 6).bold);
    EXPECT_EQ(pane.volumeGrid()->item(1, 1)->text(), QStringLiteral("134"));

    // 1-10 has no tables, so both grids are hidden and disabled.
    ASSERT_TRUE(locateAnalog(1, 10)); // no tables: both grids hidden and disabled
    EXPECT_TRUE(pane.volumeGrid()->isHidden());
    EXPECT_FALSE(pane.volumeGrid()->isEnabled());
    EXPECT_TRUE(pane.costGrid()->isHidden());
    EXPECT_FALSE(pane.costGrid()->isEnabled());

    // 2-2 has only a type-1 cost table, so 14 columns.
    ASSERT_TRUE(locateAnalog(2, 2)); // a cost table only
    EXPECT_TRUE(pane.volumeGrid()->isHidden());
    EXPECT_FALSE(pane.costGrid()->isHidden());
    EXPECT_EQ(pane.costGrid()->columnCount(), 14);
}

// The colour painted in the middle of a cell's empty lower right part.
QColor paintedColour(PsGridWidget& grid, int row, int column)
{
    // Sized and shown so the grab paints real cells; visualRect is in viewport coordinates, hence
    // the shift, and the pixel 3 px inside the lower right corner avoids text and grid lines.
    grid.resize(1200, 800);
    grid.show();
    const QImage image = grid.grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column)).translated(grid.viewport()->pos());
    return image.pixelColor(cell.right() - 3, cell.bottom() - 3);
}

TEST_F(ReferencePaneTest, CostGridIsPaintedYellowOutsideTheSectorBlocks)
{
    TReferencePane& pane = open();
    ASSERT_TRUE(locateAnalog(1, 2));
    PsGridWidget& cost = *pane.costGrid();
    // Yellow appears both below and to the right of the sector blocks; the header row has the
    // fixed colour, which differs from the grid colour.
    EXPECT_EQ(paintedColour(cost, 13, 3), QColor(Qt::yellow));
    EXPECT_EQ(paintedColour(cost, 3, 12), QColor(Qt::yellow));
    EXPECT_EQ(paintedColour(cost, 3, 3), cost.colourOf(CellColour::Grid));
    EXPECT_EQ(paintedColour(cost, 0, 3), cost.colourOf(CellColour::Fixed));
    EXPECT_NE(cost.colourOf(CellColour::Fixed), cost.colourOf(CellColour::Grid));

    ASSERT_TRUE(locateAnalog(1, 1)); // 14 columns: no yellow at all
    EXPECT_EQ(paintedColour(cost, 13, 3), cost.colourOf(CellColour::Grid));
}

TEST_F(ReferencePaneTest, NameSettingShowsOneNameColumnOfEachPairAndSurvivesScrolling)
{
    TReferencePane& pane = open();
    QTableView* list = pane.analogList()->grid();
    auto* model = pane.analogList()->model();
    const int full = model->columnOf("NAME_FULL"), shortName = model->columnOf("NAME_SHORT");
    const int unitFull = model->columnOf("MEASUREMENT_NAME_FULL"), unitShort = model->columnOf("MEASUREMENT_NAME_SHORT");
    // The default setting shows full names and hides short ones.
    EXPECT_FALSE(list->isColumnHidden(full));
    EXPECT_TRUE(list->isColumnHidden(shortName));

    // Setting 2 swaps each full/short pair; the measurement unit columns are not a pair, so they
    // stay shown.
    module.ChangeLengthName(2);
    EXPECT_TRUE(list->isColumnHidden(full));
    EXPECT_FALSE(list->isColumnHidden(shortName));
    EXPECT_FALSE(list->isColumnHidden(unitFull)); // not a name column
    EXPECT_FALSE(list->isColumnHidden(unitShort));
    auto* walls = pane.findChild<QTableView*>("DBGrid_NDI_Wall");
    auto* wallsModel = qobject_cast<dataset::DatasetModel*>(walls->model());
    // Moving rebuilds the detail grids, yet they come back with the current setting.
    ASSERT_TRUE(locateAnalog(3, 1)); // the detail grids are reset by the move
    EXPECT_TRUE(walls->isColumnHidden(wallsModel->columnOf("NAME_FULL")));
    EXPECT_FALSE(walls->isColumnHidden(wallsModel->columnOf("NAME_SHORT")));
    auto* table3 = pane.findChild<QTableView*>("DBGrid_NDI_DataSet_tbl3");
    auto* table3Model = qobject_cast<dataset::DatasetModel*>(table3->model());
    // The COMMENTS_FULL/COMMENTS_SHORT pair in table 3 follows the setting too.
    EXPECT_TRUE(table3->isColumnHidden(table3Model->columnOf("COMMENTS_FULL")));
    EXPECT_FALSE(table3->isColumnHidden(table3Model->columnOf("COMMENTS_SHORT")));

    module.ChangeLengthName(1);
    EXPECT_FALSE(list->isColumnHidden(full));
    EXPECT_TRUE(list->isColumnHidden(shortName));
    EXPECT_TRUE(table3->isColumnHidden(table3Model->columnOf("COMMENTS_SHORT")));
}

TEST_F(ReferencePaneTest, ChangeLengthNameWorksOnAnyDatasetGrid)
{
    // Works on any grid whose model has FULL_NAME and SHORT_NAME fields; PRICE is left alone.
    Dataset ds(QStringLiteral("Any"));
    ds.addInternalField("FULL_NAME", dataset::FieldType::String);
    ds.addInternalField("SHORT_NAME", dataset::FieldType::String);
    ds.addInternalField("PRICE", dataset::FieldType::Double);
    dataset::DatasetModel model(&ds);
    QTableView grid;
    grid.setModel(&model);
    ASSERT_EQ(model.columnCount(), 3);
    ChangeLengthName(grid, 2);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.isColumnHidden(2));
    // A setting that is neither 1 nor 2 changes nothing.
    ChangeLengthName(grid, 7); // neither setting: nothing changes
    EXPECT_TRUE(grid.isColumnHidden(0));
    ChangeLengthName(grid, 1);
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(1));
}

TEST_F(ReferencePaneTest, FilteringSomeSectionsLimitsTheListAndCaptionAndIsKept)
{
    TReferencePane& pane = open();
    filterWith([](TForm_NDI_setMainFilter& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ЗНТ оцінювача"));
        auto* all = form.findChild<QCheckBox*>("CheckBox_All");
        EXPECT_EQ(all->text(), QStringLiteral("Всі розділи"));
        EXPECT_TRUE(all->isChecked());
        EXPECT_EQ(sectionBox(form, 0)->text(), QStringLiteral(" Розділ 1 - Житлові будинки"));
        EXPECT_TRUE(sectionBox(form, 6)->isVisibleTo(&form));
        EXPECT_FALSE(sectionBox(form, 7)->isVisibleTo(&form)); // seven sections in the demo
        // Unticking sections 2, 4, 5, 6 and 7 leaves 1 and 3, and that clears "Всі розділи".
        for (int i : {1, 3, 4, 5, 6})
            sectionBox(form, i)->click();
        EXPECT_FALSE(all->isChecked());
        form.findChild<QPushButton*>("OKBtn")->click();
    });
    // The caption lists the kept codes in box order, with a trailing space.
    EXPECT_EQ(pane.analogGroup()->title(), QStringLiteral("Обєкти аналоги (Розділи : 1 , 3) "));
    Dataset* list = ndi.Main_DataSet;
    for (int i = 0; i < list->recordCount(); ++i) {
        const auto type = list->rowAt(i).asInt("OBJ_TYPE");
        EXPECT_TRUE(type == 1 || type == 3);
    }

    // Leaving and entering the pane keeps the filter; the window shows the choice.
    module.CloseBaseNdi();
    ASSERT_TRUE(module.OpenDataBaseNdi());
    const int limited = list->recordCount();
    EXPECT_EQ(list->rowAt(limited - 1).asInt("OBJ_TYPE"), 3);
    // The window shows the saved ticks, and Cancel leaves both the list and the caption as they
    // were.
    filterWith([](TForm_NDI_setMainFilter& form) {
        EXPECT_FALSE(form.findChild<QCheckBox*>("CheckBox_All")->isChecked());
        EXPECT_TRUE(sectionBox(form, 0)->isChecked());
        EXPECT_FALSE(sectionBox(form, 1)->isChecked());
        EXPECT_TRUE(sectionBox(form, 2)->isChecked());
        form.findChild<QPushButton*>("CancelBtn")->click();
    });
    EXPECT_EQ(list->recordCount(), limited);
    EXPECT_EQ(pane.analogGroup()->title(), QStringLiteral("Обєкти аналоги (Розділи : 1 , 3) "));

    // Ticking the remaining boxes ticks "Всі розділи" and OK lifts the filter.
    filterWith([](TForm_NDI_setMainFilter& form) {
        // Ticking the remaining five boxes ticks "Всі розділи" again, and OK lifts the filter.
        for (int i : {1, 3, 4, 5, 6})
            sectionBox(form, i)->click();
        EXPECT_TRUE(form.findChild<QCheckBox*>("CheckBox_All")->isChecked());
        form.findChild<QPushButton*>("OKBtn")->click();
    });
    EXPECT_EQ(pane.analogGroup()->title(), QStringLiteral("Обєкти аналоги (Всі розділи)"));
    // This fixture adds no analog, so the list holds the 40 demo analogs.
    EXPECT_EQ(list->recordCount(), 40);
}

TEST_F(ReferencePaneTest, OkIsEnabledOnlyWhileASectionIsTicked)
{
    open();
    filterWith([](TForm_NDI_setMainFilter& form) {
        auto* ok = form.findChild<QPushButton*>("OKBtn");
        auto* all = form.findChild<QCheckBox*>("CheckBox_All");
        EXPECT_TRUE(ok->isEnabled());
        // Unticking "Всі розділи" unticks every box, so OK goes disabled until a section is
        // ticked.
        all->click(); // unticks every box
        EXPECT_FALSE(sectionBox(form, 0)->isChecked());
        EXPECT_FALSE(ok->isEnabled());
        sectionBox(form, 4)->click();
        EXPECT_TRUE(ok->isEnabled());
        sectionBox(form, 4)->click();
        EXPECT_FALSE(ok->isEnabled());
        all->click();
        EXPECT_TRUE(sectionBox(form, 6)->isChecked());
        EXPECT_TRUE(ok->isEnabled());
        form.findChild<QPushButton*>("CancelBtn")->click();
    });
}

TEST_F(ReferencePaneTest, MoreThanTenSectionsGiveTheWarningInsteadOfTheWindow)
{
    {
        fb::Attachment att = db.attach();
        fb::ScopedTransaction tr(att);
        // Codes 8 to 11 raise the demo's 7 sections to 11, one more than the boxes.
        for (int code = 8; code <= 11; ++code)
            fb::execute(tr, QStringLiteral("insert into TYPES (CODE, NAME_FULL) values (?, 'Розділ')"),
                        fb::Params(QVariantList{code}));
        tr.commit();
    }
    open();
    module.pane()->filterButton()->click();
    // No dialog runs, one warning is shown, and the caption keeps its initial text with two
    // spaces.
    EXPECT_TRUE(dialogs.executed().isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().front().kind, widgets::MessageKind::Warning);
    EXPECT_EQ(messages.shown().front().text,
              QStringLiteral("Забагато типів об'єктів у базі НДІ. Зверніться до розробників."));
    EXPECT_EQ(module.pane()->analogGroup()->title(), QStringLiteral("Обєкти аналоги  (Всі розділи)"));
}

} // namespace
} // namespace reference
