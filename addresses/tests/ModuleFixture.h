#pragma once
// A connection and an address module on a fresh copy of the demo database,
// with scripted messages.

#include "addresses/data/DataModuleAddress.h"
#include "db/testing/DemoDatabaseTest.h"

class AddressModuleTest : public db::testing::DemoDatabaseTest {
protected:
    void TearDown() override
    {
        module.CloseAddresses();
        DemoDatabaseTest::TearDown();
    }

    // Signs in the demo administrator (code 1) or the demo user (code 2).
    void signIn(bool administrator)
    {
        const db::testing::DemoExecutor& who = administrator ? db::testing::kDemoAdministrator : db::testing::kDemoUser;
        ASSERT_TRUE(module.OpenExecutors());
        ASSERT_TRUE(module.SignIn(who.name, who.password));
    }
    // An object at an address of the demo directories.
    void insertObject(double id, int region, int district, int city, int street, const QString& number = QStringLiteral("1"))
    {
        exec(QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER) "
                            "values (:ID, :R, :D, :C, :S, :N)"),
             {{"ID", id}, {"R", region}, {"D", district}, {"C", city}, {"S", street}, {"N", number}});
    }

    addresses::Tdata_module_address_obj_form module{znt, settings};
};
