#pragma once
// Export of one object into a transfer file: a copy of the empty template
// filled with the object's rows, its owners and its address. The new file is
// written beside the target and renamed into place only when complete, so a
// failure leaves the old file (if any) as it was and no partial file behind.

#include "transfer/core/TransferResult.h"

#include <QString>

namespace fb { class Attachment; }

namespace transfer {

struct ExportRequest {
    double objectId = 0;
    QString targetPath;   // the file to write (replaced when it exists)
    QString templatePath; // the empty transfer file that ships with the program
};

TransferOutcome exportObject(fb::Attachment& work, const ExportRequest& request);

} // namespace transfer
