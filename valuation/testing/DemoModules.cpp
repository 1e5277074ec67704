/*
 * Builds the demo database and data modules for the picture-taking programs. The constructor
 * writes the objects in one committed transaction. connect() then builds the connection, reference
 * and object modules over that database, and open() selects an object for editing. connect() has
 * to succeed before open() or the accessors are used, because the module pointers are empty until
 * then.
 */
#include "valuation/testing/DemoModules.h"

#include "platform/fb/Statement.h"

namespace valuation::testing {

ScopedSettingsFolder::ScopedSettingsFolder() { qputenv("TX_SETTINGS_DIR", dir_.path().toLocal8Bit()); }

ScopedSettingsFolder::~ScopedSettingsFolder() { qunsetenv("TX_SETTINGS_DIR"); }

DemoModules::DemoModules(const std::vector<ObjectSpec>& objects, const std::function<void(fb::Transaction&)>& extra)
{
    fb::Attachment att = db_.attach();
    fb::ScopedTransaction tr(att);
    for (const ObjectSpec& object : objects) insertObject(tr, object);
    if (extra) extra(tr);
    tr.commit();
}

DemoModules::~DemoModules()
{
    // The object module first: it holds datasets over the other two.
    obj_.reset();
    ndi_.reset();
    znt_.reset();
}

bool DemoModules::connect(int executorCode)
{
    znt_ = std::make_unique<db::Tdata_znt_form>();
    znt_->settings().PathToBase = db_.path();
    // On a failed connect the reference and object modules are never built, so ndi_ and obj_ stay
    // empty.
    if (!znt_->Connect()) return false;
    znt_->CurrentExecutorCode = executorCode;
    ndi_ = std::make_unique<reference::Tdata_ndi_form>(*znt_);
    ndi_->PrepareTables();
    obj_ = std::make_unique<Tdata_obj_form>(*znt_, settings_);
    obj_->setReferenceModule(ndi_.get());
    return true;
}

bool DemoModules::open(double id)
{
    obj_->LastActiveViewObject = id;
    return obj_->OpenObjectForEdit();
}

} // namespace valuation::testing
