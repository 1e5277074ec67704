// Row counts read from the verbose output of a backup and of a restore, in
// the shape the engine's services write it.

#include "tools/compactor/ServiceRowCounts.h"

#include <gtest/gtest.h>

namespace {

// Feeds the lines to one ServiceRowCounts in order, so each count line is read against whatever
// table line came before it.
compactor::ServiceRowCounts readAll(const QStringList& lines)
{
    compactor::ServiceRowCounts counts;
    for (const QString& line : lines) counts.read(line);
    return counts;
}

// A count belongs to the last table named before it. In the third case, OBJ is followed by STREETS
// before any count line, so 143 goes to STREETS alone, OBJ is left out, and the counts are not
// complete.
TEST(ServiceRowCounts, EveryTableGetsTheCountThatFollowsItsName)
{
    // Each case holds the output lines, the table-to-count map they should give, and whether every
    // table named got a count; `what` labels the failures.
    const struct {
        const char* what;
        QStringList lines;
        tools::RowCounts counts;
        bool complete;
    } cases[] = {
        {"backup: every table, empty ones too",
         {"gbak:    writing domains", "gbak:    writing data for table OBJ", "gbak:100000 records written",
          "gbak:    writing data for table OBJ_OWNER", "gbak:0 records written", "gbak:    writing index PK_OBJ"},
         {{"OBJ", 100000}, {"OBJ_OWNER", 0}},
         true},
        {"restore: tables with rows, index lines between them",
         {"gbak:restoring table OBJ", "gbak:    restoring column NUMBER", "gbak:restoring data for table EXECUTORS",
          "gbak:   2 records restored", "gbak:    restoring index PK_OWNER", "gbak:restoring data for table OBJ",
          "gbak:   100000 records restored", "gbak:    restoring index PK_OBJ"},
         {{"EXECUTORS", 2}, {"OBJ", 100000}},
         true},
        {"a table whose count never came",
         {"gbak:    writing data for table OBJ", "gbak:    writing data for table STREETS", "gbak:143 records written",
          "gbak:    writing data for table OBJECTS"},
         {{"STREETS", 143}},
         false},
        {"a count missing before another table's",
         {"gbak:    writing data for table OBJ", "gbak:    writing data for table STREETS", "gbak:143 records written"},
         {{"STREETS", 143}},
         false},
        {"nothing but other lines", {"gbak:readied database for backup", "gbak:closing file, committing, and finishing"}, {}, true},
    };
    // Lines that name no table's data, such as domain, column or index lines, change nothing, so
    // the last case gives an empty map that still counts as complete.
    for (const auto& c : cases) {
        const compactor::ServiceRowCounts counts = readAll(c.lines);
        EXPECT_EQ(counts.counts(), c.counts) << c.what;
        EXPECT_EQ(counts.complete(), c.complete) << c.what;
    }
}

} // namespace
