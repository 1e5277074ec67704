#pragma once
// A dialog runner for tests. Each exec() takes the next scripted step: the
// dialog is shown (without blocking), the step's action plays the user (fills
// fields, clicks buttons), and exec() answers the result the dialog set for
// itself (accept(), reject(), done()) or the step's fixed result. A dialog
// nobody scripted, or not the one expected, throws UnscriptedDialog and is
// kept in failures().
//
//   widgets::ScriptedDialogRunner dialogs;
//   widgets::ScopedDialogRunner installed{dialogs};
//   dialogs.scriptNext("DialogSetupConnection", [](QDialog& d) {
//       d.findChild<QLineEdit*>("PathEdit")->setText("/data/x.fdb");
//       d.findChild<QPushButton*>("OKBtn")->click();
//   });

#include "platform/widgets/DialogRunner.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace widgets {

class UnscriptedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedDialogRunner : public DialogRunner {
public:
    using Action = std::function<void(QDialog&)>;

    // `expected` is the dialog's object name or class name; empty accepts any.
    void scriptNext(const QString& expected, Action action);
    void scriptNext(const QString& expected, int result, Action action = {});

    int exec(QDialog& dialog) override;

    // Object names (class names for unnamed dialogs) in the order run.
    const QStringList& executed() const { return m_executed; }
    int pendingSteps() const { return static_cast<int>(m_steps.size()); }
    const QStringList& failures() const { return m_failures; }

private:
    struct Step {
        QString expected;
        Action action;
        std::optional<int> result;
    };

    [[noreturn]] void fail(const QString& why);

    QList<Step> m_steps;
    QStringList m_executed;
    QStringList m_failures;
};

} // namespace widgets
