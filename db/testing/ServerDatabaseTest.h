#pragma once
// A fresh copy of the work database that the test server opens, the settings
// in a folder of the test's own, and the server's administrator attached (a
// program of nobody's, which the tests use to look and to act from outside).
// The test is skipped without a server. Header only, like DemoDatabaseTest.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace db::testing {

class ServerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ServerTestDatabase::serverAvailable())
            GTEST_SKIP() << "no Firebird server (scripts/test starts one)";
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        database = std::make_unique<ServerTestDatabase>();
        admin = std::make_unique<fb::Attachment>(database->attach());
    }
    // Subclasses let go of what refers to the database (logins, programs) first.
    void TearDown() override
    {
        admin.reset();
        database.reset();
        qunsetenv("TX_SETTINGS_DIR");
    }

    // A statement of the administrator's, committed.
    void exec(const QString& sql, const fb::Params& params = {})
    {
        fb::ScopedTransaction tr(*admin);
        fb::execute(tr, sql, params);
        tr.commit();
    }
    QVariant stored(const QString& sql, const fb::Params& params = {})
    {
        fb::ScopedTransaction tr(*admin);
        return fb::selectValue(tr, sql, params);
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<ServerTestDatabase> database;
    std::unique_ptr<fb::Attachment> admin;
};

} // namespace db::testing
