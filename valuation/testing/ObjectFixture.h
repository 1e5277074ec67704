#pragma once
// A fresh demo database holding objects of valuation written by the test,
// the connection, reference and object data modules over it, and scripted
// messages. Letters get their construction elements from an analog of the
// demo reference base through COPY_ANALOG, as the analog choice does.

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/DataObj.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace valuation::testing {

// A letter row as the test writes it into OBJECTS.
struct LetterSpec {
    QString letter;
    QString name; // the building's name (none when empty)
    int purpose = 1;
    int bType = 1;
    QVariant buildType, decorations, material; // NULL: the post defaults apply
    QVariant basementHeight = 1.0;
    // The analog written into the letter (nullopt: none) and its base price.
    std::optional<int> analogType, analogCode, analogSubCode;
    QVariant price;
    QVariant volume, perimeter, areaFloor1, wear, floorsFact, dateOfBuilding, devalCode;
    QVariant analogForSeven; // the dictionary element that prices a structure
    // The analog whose elements COPY_ANALOG gives the letter, with the wear passed.
    std::optional<std::pair<int, int>> elementsFrom;
    int sector = 0;
    double copyWear = 0;
};

struct ObjectSpec {
    double id = 100;
    int seismicity = 1;
    double mountKoeff = 1.0;
    int executor = 1;
    std::vector<LetterSpec> letters;
};

void insertObject(fb::Transaction& tr, const ObjectSpec& object);
void insertLetter(fb::Transaction& tr, double id, const LetterSpec& letter);
void copyAnalog(fb::Transaction& tr, double id, const QString& letter, int type, int code, int sector, double wear);
// An element row written directly (no analog), with KOEFF 1 and USER_KOEFF 1.
void insertElement(fb::Transaction& tr, double id, const QString& letter, double constrCode, double percentageOld,
                   double price, double wear);

class ObjectFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the objects, then connects the modules (signed in as executor 2).
    void prepare(const std::vector<ObjectSpec>& objects, const std::function<void(fb::Transaction&)>& extra = {});
    // Opens an object for editing as the object list would.
    bool open(double id);

    bool locateLetter(const QString& letter);
    dataset::Dataset& group(int g) { return *obj->groups[static_cast<std::size_t>(g)]; }
    QVariant letterValue(const char* field) { return obj->Obj_Main_DSet.value(QString::fromLatin1(field)); }
    QVariant objectValue(const char* field) { return obj->Obj_Base_DSet.value(QString::fromLatin1(field)); }
    // A value as the database holds it now (in the module's transaction).
    QVariant dbValue(const QString& sql, const fb::Params& params = {});

    QTemporaryDir settingsDir;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    db::testing::TestDatabase db;
    sys::DefaultSettings settings;
    std::unique_ptr<db::Tdata_znt_form> znt;
    std::unique_ptr<reference::Tdata_ndi_form> ndi;
    std::unique_ptr<Tdata_obj_form> obj;
};

} // namespace valuation::testing
