// The reference data module on a fresh demo database: opening and closing,
// the computed texts, the after-scroll action, the two uses of the detail
// links, the dictionary filter, the section choice and the depreciation text.

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace reference {
namespace {

using dataset::Dataset;

// A demo database with a few rows added for the cases the demo lacks.
void addFixtureRows(const db::testing::TestDatabase& db)
{
    // The rows go in through a separate attachment and are committed before SetUp connects the
    // module, so its queries see them.
    fb::Attachment att = db.attach();
    fb::ScopedTransaction tr(att);
    // Analog 1-99: walls only, one weight NULL; every other group is empty.
    fb::execute(tr, QStringLiteral("insert into MAIN (OBJ_TYPE, OBJ_CODE, NAME_FULL, NAME_SHORT, MEASUREMENT_UNIT) "
                                   "values (1, 99, 'Аналог без елементів', 'Без елементів', 1)"));
    // All three rows fall in the walls group; the scroll test expects walls at 10.5 + 7.5 = 18%
    // with the NULL weight adding nothing, and three wall rows.
    fb::execute(tr, QStringLiteral("insert into ANALOG_ELEMENTS (OBJ_TYPE, OBJ_CODE, CONSTR_CODE, PRICE, PERCENTAGE) "
                                   "values (1, 99, 1930100001, 100, 10.5)"));
    fb::execute(tr, QStringLiteral("insert into ANALOG_ELEMENTS (OBJ_TYPE, OBJ_CODE, CONSTR_CODE, PRICE, PERCENTAGE) "
                                   "values (1, 99, 1930100002, 100, 7.5)"));
    fb::execute(tr, QStringLiteral("insert into ANALOG_ELEMENTS (OBJ_TYPE, OBJ_CODE, CONSTR_CODE, PRICE, PERCENTAGE) "
                                   "values (1, 99, 1930200001, 100, NULL)"));
    // Dictionary group 1000 with elements inside and just outside its range.
    for (const char* code : {"1000", "1001", "1999", "2001", "3000"})
        fb::execute(tr, QStringLiteral("insert into ELEMENTS_DICTIONARY (CONSTR_CODE, CODE, NAME_FULL) values (%1, 'T', 'Тест')")
                            .arg(QLatin1String(code)));
    tr.commit();
}

class DataNdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own fresh temporary folder in TX_SETTINGS_DIR.
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        addFixtureRows(db);
        znt = std::make_unique<db::Tdata_znt_form>();
        znt->settings().PathToBase = db.path();
        // Fixture rows are added before Connect, and PrepareTables runs before any test opens the
        // data.
        ASSERT_TRUE(znt->Connect());
        ndi = std::make_unique<Tdata_ndi_form>(*znt);
        ndi->PrepareTables();
    }
    void TearDown() override
    {
        // The module goes first because it was built on *znt.
        ndi.reset();
        znt.reset();
        qunsetenv("TX_SETTINGS_DIR");
        // Any scripted message that did not go as scripted fails the test here.
        EXPECT_TRUE(messages.failures().isEmpty());
    }

    // Locates by the compound key; false means no such analog in the current list.
    bool locateAnalog(int type, int code)
    {
        return ndi->Main_DataSet->locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{type, code});
    }

    // The members are destroyed in reverse order, so the settings folder outlives the environment
    // variable that points at it.
    QTemporaryDir settingsDir;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    db::testing::TestDatabase db;
    std::unique_ptr<db::Tdata_znt_form> znt;
    std::unique_ptr<Tdata_ndi_form> ndi;
};

TEST_F(DataNdiTest, OpeningFillsTheListsInOrderAndClosingEmptiesThem)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    Dataset* list = ndi->Main_DataSet;
    // 40 demo analogs plus the fixture's 1-99.
    EXPECT_EQ(list->recordCount(), 41); // 40 demo analogs and the fixture's
    // Each adjacent pair of rows must be in strictly ascending (OBJ_TYPE, OBJ_CODE) order;
    // std::pair compares the type first, then the code.
    for (int i = 1; i < list->recordCount(); ++i) {
        const auto a = list->rowAt(i - 1), b = list->rowAt(i);
        const auto ka = std::pair(a.asInt("OBJ_TYPE"), a.asInt("OBJ_CODE"));
        const auto kb = std::pair(b.asInt("OBJ_TYPE"), b.asInt("OBJ_CODE"));
        EXPECT_LT(ka, kb) << "row " << i;
    }
    // The demo has seven sections.
    EXPECT_EQ(ndi->Types_DataSet->recordCount(), 7);
    for (Dataset* ds : {ndi->Measurement_Units_DataSet, ndi->Additionals_Dictionary_DataSet, ndi->Additionals_DataSet,
                        ndi->Elements_Dictionary_DataSet, ndi->Elements_Dictionary_Group_DataSet, ndi->NDI_DataSet_tbl3,
                        ndi->NDI_DataSet_tbl3_a, ndi->NDI_DataSet_tbl3other, ndi->NDI_Seismicity_DataSet,
                        ndi->NDI_Devaluation_DataSet, ndi->NDI_Materials_DataSet, ndi->NDI_Facing_DSet,
                        ndi->Notes_DataSet, ndi->V_Type1_DataSet, ndi->P_Type2_DataSet, ndi->NDI_DataSet_GoldS})
        EXPECT_TRUE(ds->isOpen()) << ds->name().toStdString();
    for (Dataset* group : ndi->groupDatasets())
        EXPECT_TRUE(group->isOpen()) << group->name().toStdString();
    // The dictionary is read-only and the analog list cannot be modified.
    EXPECT_TRUE(ndi->Elements_Dictionary_DataSet->isReadOnly());
    EXPECT_FALSE(ndi->Main_DataSet->canModify());

    ndi->CloseBaseNdi();
    for (Dataset* ds : ndi->datasets())
        EXPECT_FALSE(ds->isOpen()) << ds->name().toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());

    // A second stay in the pane shows the same order.
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    // After reopening, the list is still ordered by the two key fields and the dictionary by one.
    EXPECT_EQ(list->order().size(), 2u);
    EXPECT_EQ(ndi->Elements_Dictionary_DataSet->order().size(), 1u);
    EXPECT_EQ(list->rowAt(0).asInt("OBJ_TYPE"), 1);
    EXPECT_EQ(list->rowAt(0).asInt("OBJ_CODE"), 1);
    EXPECT_EQ(list->rowAt(list->recordCount() - 1).asInt("OBJ_TYPE"), 7);
}

TEST_F(DataNdiTest, OpeningWithoutADatabaseSaysSoAndLeavesEverythingClosed)
{
    // Opening without a connection must show one Stop message and open no dataset.
    znt->Disconnect();
    EXPECT_FALSE(ndi->OpenDataBaseNdi());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().front().kind, widgets::MessageKind::Stop);
    EXPECT_EQ(messages.shown().front().caption, QStringLiteral("ЗНТ оцінювача"));
    EXPECT_EQ(messages.shown().front().text, QStringLiteral("Помилка відкриття БД"));
    for (Dataset* ds : ndi->datasets())
        EXPECT_FALSE(ds->isOpen()) << ds->name().toStdString();
}

TEST_F(DataNdiTest, CodeTextShowsTheSubCodeWhenThereIsOne)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    // 2-15 carries a sub-code, shown in brackets; 2-1 has none, so its text ends at the code.
    ASSERT_TRUE(locateAnalog(2, 15));
    EXPECT_EQ(ndi->Main_DataSet->value("CODE").toString(), QStringLiteral("ТИП № 2-15(3)"));
    ASSERT_TRUE(locateAnalog(2, 1));
    EXPECT_EQ(ndi->Main_DataSet->value("CODE").toString(), QStringLiteral("ТИП № 2-1"));
    ASSERT_TRUE(locateAnalog(1, 10));
    // The field's display text matches its value.
    EXPECT_EQ(ndi->Main_DataSet->field("CODE").displayText(), QStringLiteral("ТИП № 1-10(2)"));
}

TEST_F(DataNdiTest, ScrollingRecomputesGroupCaptionsOfTheCurrentAnalog)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    // Counts the emissions of analogShown from here on.
    QSignalSpy shown(ndi.get(), &Tdata_ndi_form::analogShown);

    // The list opens on 1-1, its first row, so going to 1-2 first makes the second locate a real
    // move; each move emits once, hence 2.
    ASSERT_TRUE(locateAnalog(1, 2));
    ASSERT_TRUE(locateAnalog(1, 1));
    EXPECT_EQ(shown.count(), 2);
    const AnalogView& view = ndi->currentAnalog();
    // captions and weights are indexed by element group: 1 is walls, 0 foundations, 12 additional
    // equipment.
    EXPECT_EQ(view.captions[1], QStringLiteral("Стіни 23.83%"));
    EXPECT_EQ(view.captions[0], QStringLiteral("Фундаменти та цоколь 8.59%"));
    EXPECT_EQ(view.captions[12], QStringLiteral("Додаткове обладнання 0.6%"));
    double total = 0;
    for (double w : view.weights)
        total += w;
    // The weights of a complete analog add up to 100%.
    EXPECT_NEAR(total, 100.0, 1e-9);

    ASSERT_TRUE(locateAnalog(1, 99)); // walls 10.5 + 7.5 + NULL, nothing else
    // 10.5 + 7.5 + NULL gives 18%; groups with no rows show 0%.
    EXPECT_EQ(ndi->currentAnalog().captions[1], QStringLiteral("Стіни 18%"));
    EXPECT_EQ(ndi->currentAnalog().captions[0], QStringLiteral("Фундаменти та цоколь 0%"));
    EXPECT_EQ(ndi->currentAnalog().captions[8], QStringLiteral("Інженерне обладнання 0%"));
    EXPECT_EQ(ndi->NDI_Found_DSet->recordCount(), 0);
    // The row with the NULL weight is still listed among the walls.
    EXPECT_EQ(ndi->NDI_Wall_DSet->recordCount(), 3);
}

TEST_F(DataNdiTest, PsGridsFollowTheTablesTheAnalogHas)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());

    // 1-2: type-2 tables (17 columns) and a golden square 6,5 - 8,8.
    ASSERT_TRUE(locateAnalog(1, 2));
    const auto& volume = ndi->currentAnalog().volumeGrid;
    const auto& cost = ndi->currentAnalog().costGrid;
    ASSERT_TRUE(volume && cost);
    EXPECT_EQ(volume->columnCount(), 17);
    EXPECT_EQ(volume->rowCount(), 25);
    EXPECT_EQ(volume->cells[0][0], QStringLiteral("H    P/S"));
    EXPECT_EQ(volume->cells[0][1], QStringLiteral("0.54"));
    EXPECT_EQ(volume->cells[1][0], QStringLiteral("2.40"));
    EXPECT_EQ(volume->cells[1][1], QStringLiteral("134"));
    EXPECT_EQ(cost->cells[1][1], QStringLiteral("5804.65"));
    EXPECT_EQ(cost->cells[0][16], QStringLiteral("0.09"));
    // Only the cost grid marks the golden square in bold; the volume grid does not.
    EXPECT_TRUE(cost->style(7, 6).bold);
    EXPECT_FALSE(cost->style(9, 6).bold);
    EXPECT_FALSE(volume->style(7, 6).bold);
    // The same cell is yellow in the 17-column cost grid but has the plain grid colour at (3, 3).
    EXPECT_EQ(cost->style(13, 3).colour, CellColour::Yellow);
    EXPECT_EQ(cost->style(3, 3).colour, CellColour::Grid);

    // 1-1: type-1 tables (14 columns); its golden row must not be drawn.
    ASSERT_TRUE(locateAnalog(1, 1));
    ASSERT_TRUE(ndi->currentAnalog().costGrid);
    EXPECT_EQ(ndi->currentAnalog().costGrid->columnCount(), 14);
    EXPECT_FALSE(ndi->currentAnalog().costGrid->style(7, 7).bold);
    EXPECT_EQ(ndi->currentAnalog().costGrid->style(13, 3).colour, CellColour::Grid);

    // 2-2 (kind 5): a cost table only, the volume grid is hidden.
    ASSERT_TRUE(locateAnalog(2, 2));
    EXPECT_FALSE(ndi->currentAnalog().volumeGrid);
    ASSERT_TRUE(ndi->currentAnalog().costGrid);
    EXPECT_EQ(ndi->currentAnalog().costGrid->cells[1][1], QStringLiteral("4918.27"));

    // 1-10 (kind 3): no tables at all.
    ASSERT_TRUE(locateAnalog(1, 10));
    EXPECT_FALSE(ndi->currentAnalog().volumeGrid);
    EXPECT_FALSE(ndi->currentAnalog().costGrid);
}

TEST_F(DataNdiTest, DictionaryElementsFollowTheCurrentGroup)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    Dataset* groups = ndi->Elements_Dictionary_Group_DataSet;
    Dataset* elements = ndi->Elements_Dictionary_DataSet;
    // Every dictionary group code is a whole multiple of 1000.
    for (int i = 0; i < groups->recordCount(); ++i)
        EXPECT_TRUE(std::fmod(groups->rowAt(i).asDouble("CONSTR_CODE"), 1000.0) == 0.0);

    // For group 1000 the fixture holds 1000, 1001, 1999, 2001 and 3000; only 1001 and 1999 show,
    // so the group's own code and codes from 2000 up are left out.
    ASSERT_TRUE(groups->locate("CONSTR_CODE", 1000.0));
    std::set<double> codes;
    for (int i = 0; i < elements->recordCount(); ++i)
        codes.insert(elements->rowAt(i).asDouble("CONSTR_CODE"));
    EXPECT_EQ(codes, (std::set<double>{1001, 1999}));

    // Elements of a demo group stay within the group's code and the next group's code.
    ASSERT_TRUE(groups->locate("CONSTR_CODE", 1920100000.0));
    ASSERT_GT(elements->recordCount(), 0);
    for (int i = 0; i < elements->recordCount(); ++i) {
        const double code = elements->rowAt(i).asDouble("CONSTR_CODE");
        EXPECT_GE(code, 1920100000.0);
        EXPECT_LE(code, 1920200000.0);
    }
}

TEST_F(DataNdiTest, SectionChoiceLimitsTheListAndOutlivesThePane)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    // Stand on 2-1 first, so the filter below removes the current analog.
    ASSERT_TRUE(locateAnalog(2, 1));
    ndi->setSectionChoice(SectionChoice{false, {1, 3}});
    Dataset* list = ndi->Main_DataSet;
    ASSERT_GT(list->recordCount(), 0);
    for (int i = 0; i < list->recordCount(); ++i) {
        const auto type = list->rowAt(i).asInt("OBJ_TYPE");
        EXPECT_TRUE(type == 1 || type == 3) << type;
    }
    // The former analog is gone: the details show the new current one.
    EXPECT_EQ(list->value("OBJ_TYPE").toInt(), 1);
    EXPECT_EQ(ndi->NDI_Wall_DSet->rowAt(0).asInt("OBJ_TYPE"), 1);
    EXPECT_EQ(ndi->currentAnalog().captions[1], QStringLiteral("Стіни 23.83%"));

    // The choice is kept across closing and reopening; the empty SectionChoice means all sections
    // again.
    ndi->CloseBaseNdi();
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    const int limited = list->recordCount();
    ndi->setSectionChoice(SectionChoice{});
    EXPECT_EQ(list->recordCount(), 41);
    EXPECT_LT(limited, 41);
}

TEST_F(DataNdiTest, DepreciationTextNamesThePeriodOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    Dataset* deval = ndi->NDI_Devaluation_DataSet;
    // Without the switch, the KOEFF of code 1 shows just its number.
    ASSERT_TRUE(deval->locate("CODE", 1));
    EXPECT_EQ(deval->field("KOEFF").displayText(), QStringLiteral("0.6"));
    QSignalSpy changed(ndi.get(), &Tdata_ndi_form::devalChanged);
    // Switching on prefixes the period to the display text only; the stored value stays 0.6.
    ndi->SetDeval(true);
    EXPECT_EQ(deval->field("KOEFF").displayText(), QStringLiteral("До 1917 року     0.6"));
    EXPECT_DOUBLE_EQ(deval->value("KOEFF").toDouble(), 0.6);
    ndi->SetDeval(false);
    EXPECT_EQ(deval->field("KOEFF").displayText(), QStringLiteral("0.6"));
    // Each SetDeval call emits devalChanged once, hence 2.
    EXPECT_EQ(changed.count(), 2);
}

// The valuation's list of analog candidates, as the object module opens it.
std::unique_ptr<Dataset> candidateList(db::Tdata_znt_form& znt)
{
    // Read-only, on the module connection's own transaction; the caller opens it.
    auto list = std::make_unique<Dataset>(QStringLiteral("Obj_Params_DSet"));
    list->setTransaction(&znt.transaction());
    list->setCommand(QStringLiteral("select * from OBJECT_PARAMETERS_VIEW"));
    list->setReadOnly(true);
    return list;
}

int rowsOf(db::Tdata_znt_form& znt, const char* table)
{
    // Counts a table's rows over the same transaction the module reads through.
    return fb::selectValue(znt.transaction(), QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
}

TEST_F(DataNdiTest, ValuationLinksTheElementsToItsCandidatesAndHoldsWholeTables)
{
    auto candidates = candidateList(*znt);
    candidates->open();
    QSignalSpy shown(ndi.get(), &Tdata_ndi_form::analogShown);

    // The detail links follow the candidates, the after-scroll action goes off, depreciation goes
    // on, and the whole tables open without a master.
    ndi->BeginValuationUse(candidates.get());
    EXPECT_FALSE(ndi->linkedForReferencePane());
    EXPECT_FALSE(ndi->afterScrollOn());
    EXPECT_TRUE(ndi->devalOn());
    EXPECT_EQ(ndi->valuationMaster(), candidates.get());
    for (Dataset* table : {ndi->V_Type1_DataSet, ndi->V_Type2_DataSet, ndi->P_Type1_DataSet, ndi->P_Type2_DataSet,
                           ndi->NDI_DataSet_GoldS}) {
        ASSERT_TRUE(table->isOpen());
        EXPECT_EQ(table->master(), nullptr);
    }
    // Whole tables are loaded, so their counts equal the table sizes.
    EXPECT_EQ(ndi->P_Type2_DataSet->recordCount(), rowsOf(*znt, "P_TABLE_TYPE2"));
    EXPECT_EQ(ndi->NDI_DataSet_GoldS->recordCount(), rowsOf(*znt, "GOLDEN_SQUAD"));

    // Moving the candidate list alone drives walls, notes and additionals to 2-15.
    ASSERT_TRUE(candidates->locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{2, 15}));
    ASSERT_TRUE(ndi->NDI_Wall_DSet->isOpen());
    ASSERT_GT(ndi->NDI_Wall_DSet->recordCount(), 0);
    for (Dataset* ds : {ndi->NDI_Wall_DSet, ndi->Notes_DataSet, ndi->Additionals_DataSet})
        for (int i = 0; i < ds->recordCount(); ++i) {
            EXPECT_EQ(ds->rowAt(i).asInt("OBJ_TYPE"), 2);
            EXPECT_EQ(ds->rowAt(i).asInt("OBJ_CODE"), 15);
        }
    EXPECT_GT(ndi->Notes_DataSet->recordCount(), 0);
    EXPECT_EQ(ndi->Additionals_DataSet->recordCount(), 1);
    const GroupWeights weights = ndi->currentGroupWeights();
    double total = 0;
    for (double w : weights)
        total += w;
    EXPECT_NEAR(total, 100.0, 1e-9);
    // No analogShown, since the after-scroll action is off.
    EXPECT_EQ(shown.count(), 0); // the pane's action stays off

    // The valuation restricts a whole table to one analog by itself.
    ndi->P_Type2_DataSet->setRange(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{1, 2});
    EXPECT_EQ(ndi->P_Type2_DataSet->recordCount(), 25);
    ndi->P_Type2_DataSet->cancelRange();

    // Ending re-links the details to Main_DataSet, closes the valuation tables and switches
    // depreciation off.
    ndi->EndValuationUse();
    EXPECT_TRUE(ndi->linkedForReferencePane());
    EXPECT_FALSE(ndi->devalOn());
    EXPECT_FALSE(ndi->P_Type2_DataSet->isOpen());
    EXPECT_EQ(ndi->NDI_Wall_DSet->master(), ndi->Main_DataSet);
    EXPECT_EQ(ndi->P_Type2_DataSet->master(), ndi->Main_DataSet);

    // Back in the pane the elements follow the analog list again.
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    ASSERT_TRUE(locateAnalog(1, 2));
    EXPECT_EQ(ndi->NDI_Wall_DSet->rowAt(0).asInt("OBJ_CODE"), 2);
    EXPECT_EQ(ndi->P_Type2_DataSet->recordCount(), 25);
}

TEST_F(DataNdiTest, SetLinksWithoutACandidateListUsesTheOneGivenBefore)
{
    auto candidates = candidateList(*znt);
    // SetLinks(false) takes the master stored here; V_Type1_DataSet gets no master in that mode.
    ndi->setValuationMaster(candidates.get());
    ndi->SetLinks(false);
    EXPECT_EQ(ndi->NDI_Found_DSet->master(), candidates.get());
    EXPECT_EQ(ndi->Notes_DataSet->master(), candidates.get());
    EXPECT_EQ(ndi->V_Type1_DataSet->master(), nullptr);
    // Opening the master also opens its linked details.
    candidates->open(); // details open with their master
    EXPECT_TRUE(ndi->NDI_Found_DSet->isOpen());
    EXPECT_TRUE(ndi->Additionals_DataSet->isOpen());
    // SetLinks(true) puts every detail back under Main_DataSet.
    ndi->SetLinks(true);
    EXPECT_EQ(ndi->NDI_Found_DSet->master(), ndi->Main_DataSet);
    EXPECT_EQ(ndi->V_Type1_DataSet->master(), ndi->Main_DataSet);
}

// ---- Moving through the lists asks nothing of the server -------------------

// Records read by one attachment so far, as the server's monitoring tables
// count them, looked at from a second attachment.
class ReadCounter {
public:
    // id_ is the module connection's attachment id, read through its own transaction; monitor_ is
    // a second attachment that watches it.
    ReadCounter(const db::testing::TestDatabase& db, db::Tdata_znt_form& znt)
        : monitor_(db.attach()),
          id_(fb::selectValue(znt.transaction(), QStringLiteral("select current_connection from rdb$database")).toLongLong())
    {
    }
    qint64 reads()
    {
        // A new transaction for each call, because Firebird keeps the monitoring tables as one
        // snapshot for the life of a transaction.
        fb::ScopedTransaction tr(monitor_);
        // Sequential plus indexed reads, the total of records read by the watched attachment.
        return fb::selectValue(tr,
                               QStringLiteral("select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS "
                                              "from MON$ATTACHMENTS a join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                                              "where a.MON$ATTACHMENT_ID = ?"),
                               fb::Params(QVariantList{id_}))
            .toLongLong();
    }

private:
    fb::Attachment monitor_;
    qint64 id_;
};

TEST_F(DataNdiTest, ScrollingTheAnalogListReadsNothingFromTheServer)
{
    ASSERT_TRUE(ndi->OpenDataBaseNdi());
    ReadCounter counter(db, *znt);
    const qint64 before = counter.reads();
    // Opening read rows, so the counter is known to be working.
    ASSERT_GT(before, 0);

    Dataset* list = ndi->Main_DataSet;
    int analogsWithCostGrid = 0;
    // Walks every analog, then prior and first, and counts the analogs that got a cost grid.
    for (list->first(); !list->eof(); list->next())
        analogsWithCostGrid += ndi->currentAnalog().costGrid ? 1 : 0;
    list->prior();
    list->first();
    // More than ten grids built shows the walk really computed the tables.
    EXPECT_GT(analogsWithCostGrid, 10);
    // No new reads means every detail came from data already loaded.
    EXPECT_EQ(counter.reads(), before);

    // The counter does see a query: a refresh of the list reads its rows.
    list->refresh();
    EXPECT_GE(counter.reads(), before + list->recordCount());
}

TEST_F(DataNdiTest, ScrollingTheCandidateListReadsNothingFromTheServer)
{
    auto candidates = candidateList(*znt);
    candidates->open();
    ndi->BeginValuationUse(candidates.get());
    ReadCounter counter(db, *znt);
    const qint64 before = counter.reads();

    int withWalls = 0;
    for (candidates->first(); !candidates->eof(); candidates->next()) {
        // Every candidate has wall rows, and ranging a whole table on each candidate must also
        // read nothing.
        withWalls += ndi->NDI_Wall_DSet->isEmpty() ? 0 : 1;
        ndi->P_Type1_DataSet->setRange(QStringList{"OBJ_TYPE", "OBJ_CODE"},
                                       QVariantList{candidates->value("OBJ_TYPE"), candidates->value("OBJ_CODE")});
        ndi->P_Type1_DataSet->cancelRange();
    }
    EXPECT_EQ(withWalls, candidates->recordCount());
    EXPECT_EQ(counter.reads(), before);
    ndi->EndValuationUse();
}

} // namespace
} // namespace reference
