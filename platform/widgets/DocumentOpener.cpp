/*
 * Opens an existing file with the desktop's registered program.
 */
#include "platform/widgets/DocumentOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace widgets {

bool openDocument(const QString& path)
{
    const QFileInfo info(path);
    // Directories and missing paths fail here without asking the desktop.
    if (!info.isFile())
        return false;
    // The absolute path makes the file URL independent of the working directory.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace widgets
