/*
 * Drives the service manager against a fresh embedded database. A backup of 300 rows restored into
 * a new file must give back the same count and text. A restore onto an existing file must be
 * refused unless replace is asked for.
 */
#include "FreshDatabase.h"

#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Services, BackupThenRestoreGivesTheSameRows)
{
    FreshDatabase db(QStringLiteral("create table R (ID integer not null primary key, NAME varchar(40));"));
    {
        fb::Transaction tr(db.attachment);
        fb::Statement ins(tr, QStringLiteral("insert into R values (?, ?)"));
        for (int i = 0; i < 300; ++i) {
            ins.set(0, i);
            ins.set(1, QStringLiteral("Рядок №%1").arg(i));
            ins.execute();
        }
        tr.commit();
    }
    // The attachment is closed before the services work on the database file by its path.
    db.attachment.detach();

    fb::ServiceManager services({});
    const QString backup = db.dir.filePath(QStringLiteral("copy.fbk"));
    const QString restored = db.dir.filePath(QStringLiteral("restored.fdb"));
    QStringList lines;
    // The callback receives each line of verbose output; the test only needs at least one.
    services.backup(db.params.database, backup, [&](const QString& l) { lines << l; });
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_FALSE(lines.isEmpty()); // verbose output arrives line by line
    // The third argument is replace; it is false here because restored.fdb does not exist yet.
    services.restore(backup, restored, false);

    fb::ConnectParams p = db.params;
    p.database = restored;
    fb::Attachment att = fb::Attachment::attach(p);
    fb::Transaction tr(att);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from R")).toInt(), 300);
    // Cyrillic text with № must come back unchanged through the backup and restore.
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select NAME from R where ID = 299")).toString(), QStringLiteral("Рядок №299"));
}

TEST(Services, RestoreOverAnExistingFileNeedsReplace)
{
    FreshDatabase db(QStringLiteral("create table R (ID integer);"));
    db.attachment.detach();
    fb::ServiceManager services({});
    const QString backup = db.dir.filePath(QStringLiteral("copy.fbk"));
    services.backup(db.params.database, backup);
    // The same call is refused without replace and accepted with it, over the original database
    // file.
    EXPECT_THROW(services.restore(backup, db.params.database, false), fb::Error);
    EXPECT_NO_THROW(services.restore(backup, db.params.database, true));
}

} // namespace
