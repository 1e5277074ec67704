#pragma once
// The object base on a fresh copy of the demo database: the connection, the
// address and owners modules and the object data module, the administrator
// signed in, the directories and the list open, messages and dialogs
// scripted.

#include "addresses/data/DataModuleAddress.h"
#include "addresses/data/DataOwners.h"
#include "db/testing/DemoDatabaseTest.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "valuation/data/DataObj.h"

class ObjectBaseTest : public db::testing::DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        start();
    }
    // Signs in, opens the directories and the list (also after a reconnect).
    void start(bool administrator = true)
    {
        const db::testing::DemoExecutor& who = administrator ? db::testing::kDemoAdministrator : db::testing::kDemoUser;
        ASSERT_TRUE(addressModule.OpenExecutors());
        ASSERT_TRUE(addressModule.SignIn(who.name, who.password));
        ASSERT_TRUE(addressModule.OpenAddresses());
        objects.list.setFilterSource([this] { return filter; });
        objects.list.setDateFilterSwitch([this] {
            filter.byDate = false;
            ++dateFilterSwitchedOff;
        });
        objects.list.openList();
    }
    void TearDown() override
    {
        objects.CloseEditObj();
        objects.CloseViewObj();
        addressModule.CloseAddresses();
        DemoDatabaseTest::TearDown();
    }

    void insertObject(double id, int street = 1, const QString& number = QStringLiteral("1"), int executor = 1,
                      int usage = 0)
    {
        exec(QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, "
                            "EXECUTER_CODE, USAGE_FLAG, SEISMICITY_OBJ) values (:ID, 1, 1, 1, :S, :N, :E, :U, 1)"),
             {{"ID", id}, {"S", street}, {"N", number}, {"E", executor}, {"U", usage}});
    }
    dataset::Dataset& list() { return objects.Obj_View_Base_DSet; }
    double currentId() { return objects.list.currentId(); }

    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
    addresses::Tdata_module_address_obj_form addressModule{znt, settings};
    valuation::Tdata_obj_form objects{znt, settings};
    addresses::TData_Owners owners{znt, objects.Obj_View_Base_DSet, objects.Obj_Base_DSet};
    objectbase::ListFilter filter;
    int dateFilterSwitchedOff = 0;
};
