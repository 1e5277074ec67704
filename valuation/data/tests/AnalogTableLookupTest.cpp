// The analog tables' lookups over the reference datasets of the demo base:
// the same answers as the rules on the table read straight from the
// database, the sectors of a 16-column table, the shape fit, and the
// reference tables never left restricted.

#include "valuation/testing/ObjectFixture.h"

#include "valuation/rules/analog_tables.h"

namespace valuation::testing {
namespace {

using dataset::Dataset;

class AnalogTableLookupTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ObjectSpec o;
        prepare({o});
        ASSERT_TRUE(open(100));
    }

    bool onAnalog(int type, int code)
    {
        return obj->Obj_Params_DSet.locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{type, code});
    }

    // The analog's table as the database holds it, header first.
    AnalogTable tableFromDatabase(const char* table, int type, int code, int columns)
    {
        AnalogTable out(columns);
        QStringList values;
        for (int j = 1; j <= columns; ++j) values << QStringLiteral("VAL_%1").arg(j);
        const auto rows = fb::selectRows(znt->transaction(),
                                         QStringLiteral("select TITLE, %1 from %2 where OBJ_TYPE = :T and OBJ_CODE = :C order by TITLE")
                                             .arg(values.join(QStringLiteral(", ")), QString::fromLatin1(table)),
                                         {{QStringLiteral("T"), type}, {QStringLiteral("C"), code}});
        for (const QVariantList& row : rows) {
            std::vector<double> v;
            for (int j = 1; j <= columns; ++j) v.push_back(row[j].toDouble());
            out.AppendRow(row[0].toDouble(), v);
        }
        return out;
    }

    void expectNoRanges()
    {
        for (Dataset* ds : {ndi->V_Type1_DataSet, ndi->V_Type2_DataSet, ndi->P_Type1_DataSet, ndi->P_Type2_DataSet,
                            ndi->NDI_DataSet_GoldS}) {
            EXPECT_FALSE(ds->hasRange()) << ds->name().toStdString();
            EXPECT_GT(ds->recordCount(), 0) << ds->name().toStdString();
        }
    }
};

TEST_F(AnalogTableLookupTest, SixteenColumnTablesGiveTheSectorOfThePoint)
{
    ASSERT_TRUE(onAnalog(1, 2));
    AnalogTableLookup lookup = obj->analogTables();
    const AnalogTable volume = tableFromDatabase("V_TABLE_TYPE2", 1, 2, kWideTableColumns);
    struct Case {
        double ps, h;
        int sector;
    };
    for (const Case& c : {Case{0.45, 2.5, 3}, Case{0.45, 4.5, 1}, Case{0.25, 2.5, 4}, Case{0.25, 4.5, 2}, Case{0.45, 2.0, 3},
                          Case{0.25, 9.0, 2}}) {
        const double v = lookup.LookupVolumeTable(2, c.ps, c.h);
        EXPECT_EQ(obj->Obj_Params_DSet.value("SECTOR_NUMBER").toInt(), c.sector) << c.ps << " " << c.h;
        EXPECT_EQ(v, valuation::LookupVolumeTable(2, volume, c.ps, c.h).volume);
        EXPECT_GT(v, 0);
    }
    expectNoRanges();
}

TEST_F(AnalogTableLookupTest, PricesComeFromTheTableOfTheKind)
{
    // Kind 1 (13 columns), kind 5 (price table only), kind 3 (no tables).
    ASSERT_TRUE(onAnalog(1, 1));
    AnalogTableLookup lookup = obj->analogTables();
    const AnalogTable price = tableFromDatabase("P_TABLE_TYPE1", 1, 1, kNarrowTableColumns);
    EXPECT_EQ(lookup.LookupPriceTable(1, 38.0 / 90.0, 3.0), valuation::LookupPriceTable(1, price, 38.0 / 90.0, 3.0));
    EXPECT_EQ(lookup.LookupVolumeTable(1, 38.0 / 90.0, 3.0),
              valuation::LookupVolumeTable(1, tableFromDatabase("V_TABLE_TYPE1", 1, 1, 13), 38.0 / 90.0, 3.0).volume);
    EXPECT_EQ(obj->Obj_Params_DSet.value("SECTOR_NUMBER").toInt(), 0) << "a 13-column table has no sectors";

    ASSERT_TRUE(onAnalog(2, 2));
    const double p5 = lookup.LookupPriceTable(5, 14.0 / 12.0, 2.7);
    EXPECT_EQ(p5, valuation::LookupPriceTable(5, tableFromDatabase("P_TABLE_TYPE1", 2, 2, 13), 14.0 / 12.0, 2.7));
    EXPECT_NEAR(p5, 3480.0, 3480.0 * 0.005) << "near the analog's own point, its price";
    EXPECT_EQ(lookup.LookupVolumeTable(5, 14.0 / 12.0, 2.7), 0.0);

    ASSERT_TRUE(onAnalog(1, 4));
    EXPECT_EQ(lookup.LookupPriceTable(3, 0.5, 2.7), 0.0);
    expectNoRanges();
}

TEST_F(AnalogTableLookupTest, TheShapeFitMovesTheLetterOntoTheAnalogsVolume)
{
    // A 10 x 9 letter of 270 m3 against analog 1-18 (kind 1).
    ASSERT_TRUE(onAnalog(1, 18));
    AnalogTableLookup lookup = obj->analogTables();
    double ps = 38.0 / 90.0;
    double h = 3.0;
    lookup.FitToVolume(ps, h, 270.0);
    const ShapePoint expected =
        valuation::FitToVolume(1, tableFromDatabase("V_TABLE_TYPE1", 1, 18, 13), 270.0, {38.0 / 90.0, 3.0});
    EXPECT_EQ(ps, expected.ps);
    EXPECT_EQ(h, expected.h_f);
    EXPECT_NEAR(ps, 0.4341, 0.0001);
    EXPECT_NEAR(h, 3.0, 1e-9);
    EXPECT_NEAR(lookup.LookupPriceTable(1, ps, h), 1711.49, 0.01);

    // A kind without a fit leaves the point alone.
    ASSERT_TRUE(onAnalog(2, 1)); // kind 4
    ps = 1.0;
    h = 2.5;
    lookup.FitToVolume(ps, h, 30.0);
    EXPECT_EQ(ps, 1.0);
    EXPECT_EQ(h, 2.5);
    expectNoRanges();
}

// A table whose range cannot be lifted after a lookup is a failure the
// caller hears of (the analog selection shows it), not a table silently
// left restricted to one analog.
TEST_F(AnalogTableLookupTest, ARangeThatCannotBeLiftedFailsTheLookup)
{
    ASSERT_TRUE(onAnalog(1, 1));
    AnalogTableLookup lookup = obj->analogTables();
    Dataset& volumes = *ndi->V_Type1_DataSet;
    // A filter that fails whenever the table is shown whole.
    volumes.setRange({QStringLiteral("OBJ_TYPE"), QStringLiteral("OBJ_CODE")}, {1, 1});
    volumes.setFilter([&volumes](const dataset::RowView&) {
        if (!volumes.hasRange()) throw std::runtime_error("cannot lift");
        return true;
    });
    volumes.setFiltered(true);
    EXPECT_THROW(lookup.LookupVolumeTable(1, 38.0 / 90.0, 3.0), std::runtime_error);
    volumes.clearFilter();
    expectNoRanges();
}

} // namespace
} // namespace valuation::testing
