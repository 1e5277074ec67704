#include "addresses/data/DirectoryConventions.h"

#include "addresses/data/DirectorySearch.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Error.h"
#include "platform/widgets/MessageService.h"

namespace addresses {
namespace {

// The building names show the engine's text of a refused value as it is;
// what the database itself reports by kind (a row changed elsewhere, a lost
// connection) reads in Ukrainian everywhere.
QString refusalText(const std::exception& error, bool translate)
{
    if (translate)
        return db::translatePostError(error);
    const QString byKind = db::databaseKindText(error);
    return byKind.isEmpty() ? dataset::errorText(error) : byKind;
}

} // namespace

int nextDirectoryCode(const dataset::Dataset& directory, const QString& codeField)
{
    const auto rows = directory.rowsInFetchOrder();
    if (rows.empty())
        return 1;
    return static_cast<int>(rows.back().asInt(codeField)) + 1;
}

void sendDirectoryChanges(dataset::Dataset& directory, db::Tdata_znt_form& znt, bool keepRowNumber,
                          bool translatePostErrors)
{
    if (directory.isFiltered())
        directory.setFiltered(false);
    if (!directory.hasPendingChanges())
        return;
    try {
        {
            dataset::UnitOfWork work(znt.transaction());
            work.apply(directory);
            work.commit();
        }
        if (keepRowNumber)
            rereadKeepingRowNumber(directory);
        else
            directory.refresh();
    } catch (const fb::Error& e) {
        // The database refused the change (another workstation took the code
        // or changed the row, say): tell the user and show what the database
        // holds. The unit has already undone its writes.
        widgets::messages().stop(kDirectoryCaption, refusalText(e, translatePostErrors));
        directory.cancelUpdates();
        try {
            directory.refresh();
        } catch (const std::exception& reread) {
            widgets::messages().stop(kDirectoryCaption, db::translateApplicationError(reread));
        }
    }
}

void attachDirectoryConventions(dataset::Dataset& directory, db::Tdata_znt_form& znt, ConventionOptions options)
{
    if (!options.codeField.isEmpty()) {
        const QString codeField = options.codeField;
        directory.on(dataset::Event::OnNewRecord, [codeField](dataset::Dataset& ds) {
            ds.field(codeField).setValue(nextDirectoryCode(ds, codeField));
        });
    }
    const bool keepRowNumber = options.keepRowNumber;
    const bool translateSent = options.translatePostErrors;
    auto send = [&znt, keepRowNumber, translateSent](dataset::Dataset& ds) {
        sendDirectoryChanges(ds, znt, keepRowNumber, translateSent);
    };
    directory.on(dataset::Event::AfterPost, send);
    directory.on(dataset::Event::AfterDelete, send);
    const bool translate = options.translatePostErrors;
    directory.onPostError([translate](dataset::Dataset&, const std::exception& error) {
        widgets::messages().stop(kDirectoryCaption, refusalText(error, translate));
        return dataset::PostErrorAction::Abort;
    });
}

} // namespace addresses
