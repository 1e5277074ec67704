#pragma once
// Reading an older installation: its version, the lookups the mapping needs,
// and its objects one at a time.
//
// The objects are streamed, never cached: one cursor per older table, each
// ordered by OBJ_CODE, walks forward in step with the objects, and only the
// rows of the object at hand are held. Memory therefore stays the same
// however many objects the installation has. Letter tables are read from the
// main and the archive database alike; the source chosen for an object gives
// its letters, the other side's rows of that object are passed over.

#include "migrator/mapping/LegacyRecords.h"
#include "migrator/mapping/ObjectMapping.h"
#include "platform/fb/Statement.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace migrator {

struct LegacyVersion {
    int major = 0;
    int minor = 0;
    // Versions 1.3, 1.4 and 1.5 can be migrated.
    bool isSupported() const { return major == 1 && (minor == 3 || minor == 4 || minor == 5); }
};

// The older databases are only read: a read-only snapshot sees one state.
fb::TransactionOptions legacyReadOptions();

LegacyVersion readLegacyVersion(fb::Transaction& older);
int countLegacyObjects(fb::Transaction& older);

// Building names (OBJ_NAMES) and units of the analogs (MAIN) of the older
// main database; small directories, read once.
struct LegacyLookups {
    QHash<int, QString> buildingNames;
    std::map<std::pair<int, int>, int> analogUnits;

    QString buildingName(int code) const { return buildingNames.value(code); }
    int analogUnit(int type, int code) const;
};
LegacyLookups readLegacyLookups(fb::Transaction& older);

// The letters of one object, with the rows below each, from one database.
class LetterTablesCursor;

class LegacyObjectStream {
public:
    // Opens the cursors on both databases; throws fb::Error when a table
    // cannot be opened (a missing archive among them).
    LegacyObjectStream(fb::Transaction& main, fb::Transaction& archive);
    ~LegacyObjectStream();
    LegacyObjectStream(const LegacyObjectStream&) = delete;
    LegacyObjectStream& operator=(const LegacyObjectStream&) = delete;

    // The next object in OBJ_CODE order with the letters of its source;
    // false after the last. `sourceLog` receives the run-log line of the
    // choice, when there is one.
    bool next(OldObjectBundle& bundle, std::optional<QString>& sourceLog);

private:
    fb::Statement objects_;
    std::unique_ptr<LetterTablesCursor> main_;
    std::unique_ptr<LetterTablesCursor> archive_;
};

// Equality of sub-codes as the database compares them (trailing blanks do
// not count).
bool sameSubCode(const QString& a, const QString& b);

} // namespace migrator
