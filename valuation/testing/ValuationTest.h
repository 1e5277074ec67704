#pragma once
// The fixture of the tests of the valuation's pages and dialogs: one object
// of valuation with the letters a test gives, written to a fresh demo
// database, the modules connected over it (see ObjectFixture).

#include "valuation/testing/ObjectFixture.h"
#include "valuation/testing/DemoLetters.h"

#include <QStringList>

class QTableView;

namespace valuation::testing {

// The dataset a grid over a dataset shows.
dataset::Dataset& datasetOf(QTableView* grid);

class ValuationTest : public ObjectFixture {
protected:
    static constexpr double kObjectId = 100;

    // Writes the object kObjectId with these letters (then whatever `extra`
    // writes) and connects the modules; the test opens it with open().
    void prepareObject(std::vector<LetterSpec> letters, const std::function<void(fb::Transaction&)>& extra = {});

    // The texts of the stop messages shown so far.
    QStringList stops() const;
    // Whether the object, its letters or any element group hold changes not
    // yet applied to the database.
    bool anyPending();
};

} // namespace valuation::testing
