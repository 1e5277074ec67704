#include "platform/widgets/DialogRunner.h"

#include "platform/widgets/HeadlessGuard.h"

#include <utility>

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
    return std::exchange(g_installed, runner);
}

int execDialog(QDialog& dialog)
{
    return dialogRunner().exec(dialog);
}

} // namespace widgets
