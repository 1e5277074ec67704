#include "platform/widgets/DialogRunner.h"

#include "platform/widgets/HeadlessGuard.h"

namespace widgets {

int QtDialogRunner::exec(QDialog& dialog)
{
    refuseModalWhenHeadless("dialog", dialog.objectName().isEmpty()
                                          ? QString::fromLatin1(dialog.metaObject()->className())
                                          : dialog.objectName());
    return dialog.exec();
}

namespace {

DialogRunner* g_installed = nullptr;

} // namespace

DialogRunner& dialogRunner()
{
    static QtDialogRunner real;
    return g_installed ? *g_installed : real;
}

DialogRunner* setDialogRunner(DialogRunner* runner)
{
    DialogRunner* previous = g_installed;
    g_installed = runner;
    return previous;
}

int execDialog(QDialog& dialog)
{
    return dialogRunner().exec(dialog);
}

} // namespace widgets
