#include "platform/widgets/ScriptedDialogRunner.h"

#include <QCoreApplication>

namespace widgets {

void ScriptedDialogRunner::scriptNext(const QString& expected, Action action)
{
    m_steps.append({expected, std::move(action), std::nullopt});
}

void ScriptedDialogRunner::scriptNext(const QString& expected, int result, Action action)
{
    m_steps.append({expected, std::move(action), result});
}

int ScriptedDialogRunner::exec(QDialog& dialog)
{
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    const QString name = dialog.objectName().isEmpty() ? className : dialog.objectName();
    m_executed.append(name);
    if (m_steps.isEmpty())
        fail(QStringLiteral("unscripted dialog: ") + name);
    const Step step = m_steps.takeFirst();
    if (!step.expected.isEmpty() && step.expected != dialog.objectName() && step.expected != className)
        fail(QStringLiteral("expected dialog %1, shown: %2").arg(step.expected, name));

    // As QDialog::exec(): the result starts as Rejected and the dialog is
    // shown, so that what it does on showing has happened.
    // The dialog is hidden again on every way out, a throwing action too.
    struct HideOnExit {
        QDialog& dialog;
        ~HideOnExit()
        {
            if (dialog.isVisible())
                dialog.hide();
        }
    } hideOnExit{dialog};
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    if (step.action)
        step.action(dialog);
    return step.result.value_or(dialog.result());
}

void ScriptedDialogRunner::fail(const QString& why)
{
    m_failures.append(why);
    throw UnscriptedDialog(why.toStdString());
}

} // namespace widgets
