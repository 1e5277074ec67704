#pragma once
// The migration shown through the tools' frame: messages through the tool's
// dialogs (standard error with --yes), progress and the current operation in
// the stage view, and pending window messages let through between objects.

#include "migrator/run/MigrationUi.h"
#include "tools/common/StageRunner.h"
#include "tools/common/ToolDialogs.h"

#include <QCoreApplication>

namespace migrator {

class FrameUi : public MigrationUi {
public:
    FrameUi(tools::StageView& view, tools::ToolDialogs& dialogs) : view_(view), dialogs_(dialogs) {}

    void stop(const QString& message) override { dialogs_.stop(message); }
    void inform(const QString& message) override { dialogs_.information(message); }
    bool confirm(const QString& condition, const QString& question) override
    {
        return dialogs_.confirm(condition, question);
    }
    void setProgress(int percent) override { view_.setProgress(percent); }
    void setOperation(const QString& text) override { view_.setOperation(text); }
    void keepAlive() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

private:
    tools::StageView& view_;
    tools::ToolDialogs& dialogs_;
};

} // namespace migrator
