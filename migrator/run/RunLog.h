#pragma once
// The run log: lines collected during a run and written to ERROR_UPD.LOG at
// its end, whether the run succeeded or failed. An entry may hold several
// lines (CR LF inside); each becomes a line of the file.

#include <QString>
#include <QStringList>

namespace migrator {

class RunLog {
public:
    void append(const QString& entry) { entries_ << entry; }
    const QStringList& entries() const { return entries_; }
    QStringList lines() const;
    // Creates or overwrites the file; false when it cannot be written.
    bool write(const QString& path) const;

private:
    QStringList entries_;
};

} // namespace migrator
