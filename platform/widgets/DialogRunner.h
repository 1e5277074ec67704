#pragma once
// Modal dialogs are run through execDialog() instead of QDialog::exec(), so
// that tests can stand in for the person in front of the screen.

#include "platform/widgets/ScopedInstall.h"

#include <QDialog>

namespace widgets {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog modally and answers its result, as QDialog::exec().
    virtual int exec(QDialog& dialog) = 0;
};

// The real runner: QDialog::exec().
class QtDialogRunner : public DialogRunner {
public:
    int exec(QDialog& dialog) override;
};

// The runner in use: the one installed, else the real one.
DialogRunner& dialogRunner();

// Installs a runner (not owned; nullptr brings the real one back) and
// answers the one installed before.
DialogRunner* setDialogRunner(DialogRunner* runner);

// dialogRunner().exec(dialog)
int execDialog(QDialog& dialog);

// Makes the window active at the moment (or the dialog's parent window) the
// dialog's owner for the window system, and raises and focuses the dialog
// once it shows. The real runner does this before every dialog.
void keepAboveOwner(QDialog& dialog);

// Installs a runner for the lifetime of a scope.
using ScopedDialogRunner = ScopedInstall<DialogRunner, &setDialogRunner>;

} // namespace widgets
