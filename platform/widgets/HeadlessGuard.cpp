/*
 * Throws when the platform plugin is "offscreen". The message reads "modal <what> shown in a run
 * without a screen: <description>".
 */
#include "platform/widgets/HeadlessGuard.h"

#include <QGuiApplication>

namespace widgets {

void refuseModalWhenHeadless(const char* what, const QString& description)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        throw HeadlessModalError(std::string("modal ") + what + " shown in a run without a screen: "
                                 + description.toStdString());
    }
}

} // namespace widgets
