/*
 * Keeps one program-wide error handler in a function-local static, and runs widget actions with it
 * as the fallback after a widget's own handler.
 */
#include "platform/dataset/ui/UiErrors.h"

#include "platform/dataset/DatasetError.h"

namespace dataset::ui {
namespace {

ErrorHandler& programHandler()
{
    static ErrorHandler handler;
    return handler;
}

} // namespace

void setDefaultErrorHandler(ErrorHandler handler) { programHandler() = std::move(handler); }
const ErrorHandler& defaultErrorHandler() { return programHandler(); }

bool runGuarded(const std::function<void()>& action, const ErrorHandler& handler)
{
    try {
        action();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& error) {
        const ErrorHandler& h = handler ? handler : programHandler();
        // With no handler at either level, the original exception is rethrown unchanged.
        if (!h) throw;
        h(error);
        return false;
    }
}

} // namespace dataset::ui
