#pragma once
// The connection module on a fresh copy of the demo database, with scripted
// messages and the settings in a folder of the test's own: the base of the
// fixtures of the modules that work over the connection. Header only, so
// that db_testing itself needs no test framework.

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace db::testing {

// The executors of the demo database.
struct DemoExecutor {
    QString name, password;
};
inline const DemoExecutor kDemoAdministrator{QStringLiteral("Коваленко Олена Петрівна"), QStringLiteral("admin")}; // code 1
inline const DemoExecutor kDemoUser{QStringLiteral("Шевчук Андрій Іванович"), QStringLiteral("user")};             // code 2

class DemoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        znt.settings().PathToBase = database.path();
        ASSERT_TRUE(znt.Connect());
    }
    void TearDown() override
    {
        znt.Disconnect();
        qunsetenv("TX_SETTINGS_DIR");
    }

    QVariant query(const QString& sql, const fb::Params& params = {})
    {
        return fb::selectValue(znt.transaction(), sql, params);
    }
    // Executes and commits.
    void exec(const QString& sql, const fb::Params& params = {})
    {
        fb::execute(znt.transaction(), sql, params);
        znt.commit();
    }

    QTemporaryDir settingsDir;
    TestDatabase database;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    Tdata_znt_form znt;
    sys::DefaultSettings settings;
};

} // namespace db::testing
