#pragma once
// The start of a tool's process: the unattended flag, the application
// object, the start question, the window or the console view.

#include "tools/common/StageRunner.h"
#include "tools/common/ToolDialogs.h"

#include <QStringList>
#include <functional>
#include <memory>

class QCoreApplication;

namespace tools {

inline constexpr char kUnattendedFlag[] = "--yes";

// True when the raw arguments hold --yes (looked at before any application
// object exists, which decides whether there is a window system at all).
bool hasUnattendedFlag(int argc, char** argv);

// A QApplication for a run with windows, a QCoreApplication for --yes. The
// application name is the program's, so the settings folders are shared.
std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv, bool unattended);

// Bad arguments: one line on standard error; the caller exits with status 2.
int badArguments(const QString& text);

struct StageProgramTexts {
    QString windowTitle;
    QString header;
    QString comment;
    QString caption;        // of the dialogs
    QString startQuestion;
};

// The life of a stage tool: the start question (No ends at once, status 0),
// the maximized stage window, or the console view with --yes; the work runs
// once the window is up, then the program ends. Status 0 when `work` succeeds,
// 1 otherwise, 2 for arguments other than --yes.
int runStageProgram(int argc, char** argv, const StageProgramTexts& texts,
                    const std::function<bool(StageView&, ToolDialogs&)>& work);

} // namespace tools
