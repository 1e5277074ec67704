// An object-wide change (the construction-cost index, the seismicity)
// recalculates every letter without moving the screens that follow the
// current letter: the element groups keep their rows and current row.

#include "valuation/testing/ObjectFixture.h"

#include <QSignalSpy>

namespace valuation::testing {
namespace {

// Builds a letter valued from analog type 1 with the given code, with fixed measurements and
// depreciation code 0; elementsFrom takes the element rows from that same analog, so the letter
// has rows in the element groups.
LetterSpec valuedHouse(const QString& letter, int analogCode)
{
    LetterSpec l;
    l.letter = letter;
    l.analogType = 1;
    l.analogCode = analogCode;
    l.price = 4150.0;
    l.volume = 270.0;
    l.perimeter = 38.0;
    l.areaFloor1 = 90.0;
    l.devalCode = 0;
    l.elementsFrom = std::make_pair(1, analogCode);
    l.copyWear = 20;
    return l;
}

class ObjectWideChange : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ObjectSpec o;
        // Two letters, А from analog 1-1 and Г from analog 1-3, so that a change to the whole
        // object must recalculate exactly two letters.
        o.letters = {valuedHouse(QStringLiteral("А"), 1), valuedHouse(QStringLiteral("Г"), 3)};
        prepare({o});
        ASSERT_TRUE(open(100));
        // А is the current letter, so the element groups show its rows while the changes are made.
        ASSERT_TRUE(locateLetter(QStringLiteral("А")));
    }

    // A group where the current letter has at least two rows.
    int groupWithRows()
    {
        // Returns the first group index with two or more rows, or -1 if there is none; the test
        // asserts that one is found.
        for (int g = 0; g < kElementGroups; ++g)
            if (group(g).recordCount() >= 2) return g;
        return -1;
    }

    // Reads each row by index through rowAt, so the expected codes can be collected before and
    // after a change.
    static QVariantList column(const dataset::Dataset& ds, const char* field)
    {
        QVariantList out;
        for (int i = 0; i < ds.recordCount(); ++i) out << ds.rowAt(i).value(QString::fromLatin1(field));
        return out;
    }
};

TEST_F(ObjectWideChange, ElementGroupsKeepTheirRowsAndCurrentRow)
{
    // Each change has a label for SCOPED_TRACE and an action; the index is only set on the object
    // row and is not posted.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the index", [&] {
             obj->Obj_Base_DSet.edit();
             obj->Obj_Base_DSet.field(QStringLiteral("MOUNT_KOEFF")).setValue(1.1);
         }},
        {"the seismicity", [&] { obj->glCheckBoxBaseClick(3); }},
    };
    const int g = groupWithRows();
    ASSERT_GE(g, 0);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        dataset::Dataset& elements = group(g);
        // With two or more rows, the last row differs from the first, so a reset back to the first
        // row would change recNo.
        elements.last();
        const int row = elements.recNo();
        const QVariantList codes = column(elements, "CONSTR_CODE");
        // The spies are made after the move to the last row, so they count only signals caused by
        // the change itself.
        QSignalSpy resets(&elements, &dataset::Dataset::viewReset);
        QSignalSpy moves(&elements, &dataset::Dataset::currentRowChanged);
        const int before = obj->recalculationCount();
        change();
        EXPECT_EQ(obj->recalculationCount() - before, 2) << "both letters";
        EXPECT_EQ(letterValue("OBJ_SUB_CODE").toString(), QStringLiteral("А"));
        EXPECT_EQ(column(elements, "CONSTR_CODE"), codes);
        EXPECT_EQ(elements.recNo(), row);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(moves.count(), 0);
    }
    // The groups follow the letters again afterwards.
    ASSERT_TRUE(locateLetter(QStringLiteral("Г")));
    ASSERT_GT(group(g).recordCount(), 0);
    for (const QVariant& letter : column(group(g), "OBJ_SUB_CODE")) EXPECT_EQ(letter.toString(), QStringLiteral("Г"));
}

} // namespace
} // namespace valuation::testing
