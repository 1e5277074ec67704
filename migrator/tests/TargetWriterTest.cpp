// The writer on plain rows: a refused extension is skipped or stops the
// object as the answer says; a refused element fails the object with its line;
// a refused object in a batch leaves the others.

#include "db/testing/TestDatabase.h"
#include "migrator/target/TargetWriter.h"

#include <gtest/gtest.h>

namespace migrator {
namespace {

// The single letter А has three extensions, two of them under code 3. The target refuses the
// second code-3 row, so the logs end in "- 3" and two extension rows remain when the run goes on.
NewObjectRows objectWithTwoExtensionsOfOneCode(LetterSource source)
{
    NewObjectRows rows;
    rows.source = source;
    rows.object.ID_OBJ = 5;
    rows.object.OBJ_CODE = 5;
    rows.object.NUMBER = QStringLiteral("1");
    NewLetter letter;
    letter.OBJ_SUB_CODE = QStringLiteral("А");
    letter.figures.PURPOSE_CODE = 1;
    letter.additionals = {{3, 10, 1, 1, 1, 1, 1}, {3, 20, 2, 2, 2, 2, 2}, {4, 30, 3, 3, 3, 3, 3}};
    rows.letters.push_back(letter);
    return rows;
}

// Collects the writer's result, the lines logged, the questions asked and the row counts read back
// afterwards.
struct Written {
    bool ok = false;
    QStringList log, questions;
    int additionals = 0;
    int objects = 0;
};

// Each call starts from an empty database. stop is the answer the writer gets when it asks whether
// to stop after a refused extension.
Written write(const NewObjectRows& rows, bool stop)
{
    db::testing::TestDatabase target(db::DatabaseKind::Empty);
    fb::Attachment att = target.attach();
    Written w;
    {
        // The writer lives in its own scope, so it is gone, with its commit done, before the
        // counts are read in a new transaction.
        TargetWriter writer(att);
        WriteCallbacks callbacks;
        callbacks.log = [&](const QString& line) { w.log << line; };
        callbacks.stopAfterAdditionalError = [&](const QString& condition) {
            w.questions << condition;
            return stop;
        };
        NewOwner owner;
        owner.OWNER_CODE = 1;
        w.ok = writer.writeObject(rows, owner, callbacks);
        writer.commit();
    }
    fb::ScopedTransaction tr(att);
    w.additionals = fb::selectValue(tr, QStringLiteral("select count(*) from OBJECT_ADDITIONALS")).toInt();
    w.objects = fb::selectValue(tr, QStringLiteral("select count(*) from OBJ")).toInt();
    return w;
}

TEST(TargetWriter, RefusedExtensionIsSkippedWhenTheRunGoesOn)
{
    // When the answer is no, the refused extension is left out, the object succeeds and the other
    // two extensions are written.
    const Written w = write(objectWithTwoExtensionsOfOneCode(LetterSource::Main), false);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.additionals, 2);
    EXPECT_EQ(w.log, QStringList{QStringLiteral(" Помилка при перенесенні прибудови - 3")});
    EXPECT_EQ(w.questions, QStringList{QStringLiteral("Виникла помилка при перенесенні прибудови.")});
}

TEST(TargetWriter, RefusedExtensionStopsTheObjectWhenAnsweredYes)
{
    // For an archive source both texts mention the archive, and answering yes makes writeObject
    // return false.
    const Written w = write(objectWithTwoExtensionsOfOneCode(LetterSource::Archive), true);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.objects, 0);  // nothing of the object stays
    EXPECT_EQ(w.log, QStringList{QStringLiteral(" Помилка при перенесенні прибудови (із архіву) - 3")});
    EXPECT_EQ(w.questions, QStringList{QStringLiteral("Виникла помилка при перенесенні прибудови із архіву.")});
}

TEST(TargetWriter, RefusedAnalogFailsTheObjectWithItsLine)
{
    NewObjectRows rows = objectWithTwoExtensionsOfOneCode(LetterSource::Main);
    rows.letters[0].additionals.clear();
    // The two analogs share their first fields, and the second is refused. That fails the object
    // and logs its code with the sub-code, 5-А.
    rows.letters[0].analogs = {{1, 7, 0, 100, 1}, {1, 7, 1, 120, 2}};
    const Written w = write(rows, true);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.objects, 0);
    EXPECT_EQ(w.log, QStringList{QStringLiteral(" Помилка при перенесенні потенційного аналогу - 5-А")});
}

// Objects share a transaction in batches: a refused object goes back to its
// own savepoint and the objects around it stay; a batch not committed when
// the writer goes is rolled back.
TEST(TargetWriter, RefusedObjectInABatchRollsBackAloneAndTheBatchCommitsWhenFull)
{
    db::testing::TestDatabase target(db::DatabaseKind::Empty);
    fb::Attachment att = target.attach();
    QStringList log;
    std::vector<bool> written;
    {
        // With batch size 2, object 6 fails and goes back alone, while 5 and 7 fill the batch and
        // are committed. Object 8 is accepted but still pending when the writer goes. The zero
        // ANALOGS_ADDS and the two owners show that 6's accepted first analog and its owner went
        // back with it.
        TargetWriter writer(att, 2);
        WriteCallbacks callbacks;
        callbacks.log = [&](const QString& line) { log << line; };
        callbacks.stopAfterAdditionalError = [](const QString&) { return true; };
        for (const int id : {5, 6, 7, 8}) {
            NewObjectRows rows = objectWithTwoExtensionsOfOneCode(LetterSource::Main);
            rows.object.ID_OBJ = id;
            rows.object.OBJ_CODE = id;
            rows.letters[0].additionals.clear();
            if (id == 6) rows.letters[0].analogs = {{1, 7, 0, 100, 1}, {1, 7, 1, 120, 2}}; // the second is refused
            NewOwner owner;
            owner.OWNER_CODE = id;
            written.push_back(writer.writeObject(rows, owner, callbacks));
        }
    } // 5 and 7 make a full batch; 8 is left uncommitted
    EXPECT_EQ(written, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(log, QStringList{QStringLiteral(" Помилка при перенесенні потенційного аналогу - 6-А")});
    fb::ScopedTransaction tr(att);
    QVariantList ids;
    for (const QVariantList& row : fb::selectRows(tr, QStringLiteral("select ID_OBJ from OBJ order by ID_OBJ"))) ids << row.at(0);
    EXPECT_EQ(ids, (QVariantList{5.0, 7.0}));
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OBJECTS")).toInt(), 2);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from ANALOGS_ADDS")).toInt(), 0);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OBJ_OWNER")).toInt(), 2);
}

} // namespace
} // namespace migrator
