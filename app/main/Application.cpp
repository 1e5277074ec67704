#include "app/main/Application.h"

#include "db/errors/ErrorTranslator.h"
#include "platform/dataset/DatasetError.h"
#include "platform/fb/Error.h"
#include "platform/widgets/MessageService.h"

namespace app {

TarvexApplication::TarvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TarvexApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const dataset::Abort&) {
        // A rule stopped the action on purpose and has said what it had to say.
    } catch (const fb::Error& e) {
        ApplicationErrorHandler(e.message());
    } catch (const std::exception& e) {
        ApplicationErrorHandler(QString::fromUtf8(e.what()));
    }
    return false;
}

void TarvexApplication::ApplicationErrorHandler(const QString& message)
{
    widgets::messages().stop(QStringLiteral("ЗНТ оцінювача"), db::translateApplicationError(message));
}

} // namespace app
