#pragma once
// The rows of every table as a backup or a restore counts them in its
// verbose output: "writing data for table T" followed by "N records
// written", "restoring data for table T" followed by "N records restored"
// (a restore names only the tables that have rows). Reading the counts
// there spares the compactor a count of every table of the copy and of the
// rebuilt file, each a pass over the whole database.

#include "tools/common/DatabaseChecks.h"

#include <QString>

namespace compactor {

class ServiceRowCounts {
public:
    // One line of the service's output; lines of any other kind are passed over.
    void read(const QString& line);

    const tools::RowCounts& counts() const { return counts_; }
    // Whether every table the output named was followed by its count.
    bool complete() const { return pending_.isEmpty() && !missed_; }

private:
    tools::RowCounts counts_;
    QString pending_;     // the table whose count comes next
    bool missed_ = false; // a table named without its count
};

} // namespace compactor
