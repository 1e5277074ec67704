#pragma once
// A connection and an address module on a fresh copy of the demo database,
// with scripted messages.

#include "addresses/data/DataModuleAddress.h"
#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class AddressModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        znt.settings().PathToBase = database.path();
        ASSERT_TRUE(znt.Connect());
    }
    void TearDown() override
    {
        module.CloseAddresses();
        znt.Disconnect();
        qunsetenv("TX_SETTINGS_DIR");
    }

    QVariant query(const QString& sql, const fb::Params& params = {})
    {
        return fb::selectValue(znt.transaction(), sql, params);
    }
    void exec(const QString& sql, const fb::Params& params = {})
    {
        fb::execute(znt.transaction(), sql, params);
        znt.commit();
    }
    // Signs in the demo administrator (code 1) or the demo user (code 2).
    void signIn(bool administrator)
    {
        ASSERT_TRUE(module.OpenExecutors());
        ASSERT_TRUE(administrator ? module.SignIn(QStringLiteral("Коваленко Олена Петрівна"), QStringLiteral("admin"))
                                  : module.SignIn(QStringLiteral("Шевчук Андрій Іванович"), QStringLiteral("user")));
    }
    // An object at an address of the demo directories.
    void insertObject(double id, int region, int district, int city, int street, const QString& number = QStringLiteral("1"))
    {
        exec(QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER) "
                            "values (:ID, :R, :D, :C, :S, :N)"),
             {{"ID", id}, {"R", region}, {"D", district}, {"C", city}, {"S", street}, {"N", number}});
    }

    QTemporaryDir settingsDir;
    db::testing::TestDatabase database;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    db::Tdata_znt_form znt;
    sys::DefaultSettings settings;
    addresses::Tdata_module_address_obj_form module{znt, settings};
};
