/*
 * Wraps event delivery so that an exception escaping any handler stops in notify. A dataset::Abort
 * is dropped silently, other std::exceptions go to ApplicationErrorHandler, and in both cases the
 * event is reported as not handled. The handler gives connection-loss and shutdown errors to the
 * registered function when one is set; otherwise it shows the translated error as a stop message.
 */
#include "app/main/Application.h"

#include "db/errors/ErrorTranslator.h"
#include "platform/dataset/DatasetError.h"
#include "platform/widgets/MessageService.h"

namespace app {

TarvexApplication::TarvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TarvexApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const dataset::Abort&) {
        // A rule stopped the action on purpose and has said what it had to say.
    } catch (const std::exception& e) {
        ApplicationErrorHandler(e);
    }
    return false;
}

namespace {

TarvexApplication::ConnectionLossHandler& connectionLossHandler()
{
    static TarvexApplication::ConnectionLossHandler handler;
    return handler;
}

} // namespace

void TarvexApplication::setConnectionLossHandler(ConnectionLossHandler handler)
{
    connectionLossHandler() = std::move(handler);
}

void TarvexApplication::ApplicationErrorHandler(const std::exception& error)
{
    const errors::Kind kind = errors::kindOf(error);
    if ((kind == errors::Kind::ConnectionLost || kind == errors::Kind::DatabaseShutdown) && connectionLossHandler()) {
        connectionLossHandler()(error);
        return;
    }
    widgets::messages().stop(QStringLiteral("ЗНТ оцінювача"), db::translateApplicationError(error));
}

} // namespace app
