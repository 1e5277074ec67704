#pragma once
// Editing conventions shared by the bureau's small directories (executors,
// checking persons, building names, regions, districts, settlements,
// streets): new codes are the last code plus one; every post and delete is
// sent to the database, committed and re-read at once; a post that fails
// before reaching the database is reported with its Ukrainian text.

#include <QString>

namespace dataset { class Dataset; }
namespace db { class Tdata_znt_form; }

namespace addresses {

inline const QString kDirectoryCaption = QStringLiteral("ЗНТ Vavezeruv");
inline const QString kDeleteQuestion = QStringLiteral("Видалити запис ?");

// CODE of the last row in the order the server delivered the rows, plus one;
// 1 for an empty directory. Reads the cache without moving the current row.
int nextDirectoryCode(const dataset::Dataset& directory, const QString& codeField = QStringLiteral("CODE"));

struct ConventionOptions {
    bool translatePostErrors = true; // building names report errors untranslated
    QString codeField = QStringLiteral("CODE"); // empty: the owner assigns codes itself
    // After a change is sent the list returns to the same row number rather
    // than to the same key (the address lists and the owners keep the place).
    bool keepRowNumber = false;
};

// Wires the conventions into the dataset's reactions.
void attachDirectoryConventions(dataset::Dataset& directory, db::Tdata_znt_form& znt, ConventionOptions options = {});

// Sends pending changes, commits and re-reads, removing any filter first.
// Reports a refused change and re-reads what the database holds.
void sendDirectoryChanges(dataset::Dataset& directory, db::Tdata_znt_form& znt, bool keepRowNumber = false,
                          bool translatePostErrors = true);

} // namespace addresses
