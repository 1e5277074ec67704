#pragma once
// The private temporary folder of a tool's run (mode 0700), named after the
// tool and its process, so that the folder a killed run left behind is
// recognised and removed by the next run of any tool.

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tools {

// A new folder "<temp>/<tool>-<pid>-XXXXXX"; folders "<tool>-<pid>-*" of
// processes that no longer run are removed first. Nothing when it cannot be made.
std::unique_ptr<QTemporaryDir> makePrivateFolder(const QString& tool, const QString& under = {});

// Removes the leftover folders of ended runs; answers how many.
int removeLeftoverFolders(const QString& tool, const QString& under = {});

} // namespace tools
