#pragma once
// Import of an object from a transfer file into the work database. The file
// is checked first (see FileCheck.h); then the owners and the address are
// merged into the work database's directories and the object's rows copied,
// all in one transaction: either the whole object arrives or nothing changes.
//
// The imported object arrives unlocked (USAGE_FLAG 0): the lock it had in the
// exporting database belongs to a workstation of that database.

#include "transfer/core/TransferResult.h"

#include <QString>

#include <functional>
#include <optional>

namespace fb { class Attachment; }

namespace transfer {

// Asked when the identifier is taken in the work database: another
// identifier to try, or nothing to give up (result IdentifierTaken).
using IdentifierChooser = std::function<std::optional<double>(double taken)>;

TransferOutcome importObject(fb::Attachment& work, const QString& path, const IdentifierChooser& chooseOther);

} // namespace transfer
