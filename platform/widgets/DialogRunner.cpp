#include "platform/widgets/DialogRunner.h"

#include "platform/widgets/HeadlessGuard.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace widgets {

int QtDialogRunner::exec(QDialog& dialog)
{
    refuseModalWhenHeadless("dialog", dialog.objectName().isEmpty()
                                          ? QString::fromLatin1(dialog.metaObject()->className())
                                          : dialog.objectName());
    keepAboveOwner(dialog);
    return dialog.exec();
}

// The program's dialogs are made once at start, before any window they could
// belong to: without an owner a window manager may put them behind the main
// window. The window that is active when the dialog opens becomes its owner
// for the window system only (ownership of the object does not change), and
// the dialog takes the focus as soon as it shows.
void keepAboveOwner(QDialog& dialog)
{
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
    if (owner && owner != &dialog) {
        dialog.winId(); // makes the native window that carries the owner
        if (QWindow* window = dialog.windowHandle())
            window->setTransientParent(owner->windowHandle());
    }
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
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
