#pragma once
// What the migration asks of whoever shows it: the window, or standard
// output and error in an unattended run, or a test.

#include <QString>

namespace migrator {

class MigrationUi {
public:
    virtual ~MigrationUi() = default;
    // A stop (error) message.
    virtual void stop(const QString& message) = 0;
    // An information message (the end of a successful run).
    virtual void inform(const QString& message) = 0;
    // A Yes/No question after a condition; true on Yes.
    virtual bool confirm(const QString& condition, const QString& question) = 0;
    virtual void setProgress(int percent) = 0;
    // The current-operation label under the progress bar ("" clears it).
    virtual void setOperation(const QString& text) = 0;
    // Lets pending window messages through between units of work.
    virtual void keepAlive() = 0;
};

} // namespace migrator
