#pragma once
// Result codes of the object export and import, and the texts the main window
// and the transfer command show for them.

#include <QString>
#include <QStringList>

#include <exception>

namespace transfer {

enum class TransferCode {
    Done = 0,
    Cancelled = 1,
    CopyFailed = 2,      // export only: the file could not be written into place
    FileUnusable = 3,    // the transfer file cannot be opened or is not a transfer file
    TransferFailed = 4,  // the rows could not be carried
    IdentifierTaken = 5, // import only: the object's identifier is taken and no other was chosen
};

struct TransferOutcome {
    TransferCode code = TransferCode::Done;
    QString detail;       // what exactly went wrong, shown below the code's text
    double newId = 0;     // import: the identifier under which the object now stands
    QStringList notices;  // import: the name differences, in the order they were found

    bool ok() const { return code == TransferCode::Done; }
};

// The text of an exception: the server's message of a database error.
QString errorText(const std::exception& e);

QString exportMessage(TransferCode code);
QString importMessage(TransferCode code);

// The code's text, then the detail on a line of its own when there is one.
QString exportReport(const TransferOutcome& outcome);
QString importReport(const TransferOutcome& outcome);

inline const QString kOwnerNameDiffers =
    QStringLiteral("Назва власника відрізняється від базового. Власника змінено на базовий.");
inline const QString kRegionNameDiffers =
    QStringLiteral("Назва області об'єкту відрізняється від базового. Область змінено на базову.");
inline const QString kDistrictNameDiffers =
    QStringLiteral("Назва району об'єкту відрізняється від базового. Район змінено на базовий.");
inline const QString kCityNameDiffers =
    QStringLiteral("Назва міста об'єкту відрізняється від базового. Місто змінено на базове.");
inline const QString kStreetNameDiffers =
    QStringLiteral("Назва вулиці об'єкту відрізняється від базового. Вулицю змінено на базову.");

} // namespace transfer
