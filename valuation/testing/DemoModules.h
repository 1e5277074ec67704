#pragma once
// For the programs that take pictures of the valuation's pages: objects of
// valuation written to a fresh demo database, and the connection, reference
// and object data modules over it, settings kept in a folder of their own.
// No test framework here: a step that fails answers false.

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/DefaultSettings.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/DataObj.h"
#include "valuation/testing/ObjectFixture.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace valuation::testing {

// Points TX_SETTINGS_DIR at a temporary folder for as long as it lives.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

private:
    QTemporaryDir dir_;
};

class DemoModules {
public:
    // Writes the objects (then whatever `extra` writes) in one transaction.
    explicit DemoModules(const std::vector<ObjectSpec>& objects, const std::function<void(fb::Transaction&)>& extra = {});
    ~DemoModules();

    // Connects the modules, signed in as the executor.
    bool connect(int executorCode);
    // Opens an object for editing as the object list would.
    bool open(double id);

    db::Tdata_znt_form& znt() { return *znt_; }
    reference::Tdata_ndi_form& ndi() { return *ndi_; }
    Tdata_obj_form& obj() { return *obj_; }

private:
    ScopedSettingsFolder settingsFolder_;
    db::testing::TestDatabase db_;
    sys::DefaultSettings settings_;
    std::unique_ptr<db::Tdata_znt_form> znt_;
    std::unique_ptr<reference::Tdata_ndi_form> ndi_;
    std::unique_ptr<Tdata_obj_form> obj_;
};

} // namespace valuation::testing
