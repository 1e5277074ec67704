/*
 * Helpers of the valuation page tests. prepareObject wraps ObjectFixture::prepare for the single
 * object kObjectId. stops() collects the texts of shown stop messages. anyPending() checks the
 * object, letter and group datasets for changes not yet applied.
 */
#include "valuation/testing/ValuationTest.h"

#include "platform/dataset/DatasetModel.h"
#include "valuation/rules/element_groups.h"

#include <QTableView>

namespace valuation::testing {

dataset::Dataset& datasetOf(QTableView* grid)
{
    // The grid's model must be a DatasetModel, since the cast result is dereferenced without a
    // check.
    return *qobject_cast<dataset::DatasetModel*>(grid->model())->dataset();
}

void ValuationTest::prepareObject(std::vector<LetterSpec> letters, const std::function<void(fb::Transaction&)>& extra)
{
    ObjectSpec object;
    object.id = kObjectId;
    object.letters = std::move(letters);
    prepare({object}, extra);
}

QStringList ValuationTest::stops() const
{
    QStringList out;
    for (const widgets::Message& m : messages.shown(widgets::MessageKind::Stop)) out << m.text;
    return out;
}

bool ValuationTest::anyPending()
{
    if (obj->Obj_Base_DSet.hasPendingChanges() || obj->Obj_Main_DSet.hasPendingChanges()) return true;
    // Walks groups 0 to kElementGroups − 1 and answers at the first one holding changes.
    for (int g = 0; g < kElementGroups; ++g)
        if (group(g).hasPendingChanges()) return true;
    return false;
}

} // namespace valuation::testing
