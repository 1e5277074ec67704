#pragma once
// Where errors of data-aware widgets go. A refused value or a failed post in
// a widget's handler is given to the handler of that widget, else to the
// program-wide one; without either it leaves by its exception, as a failed
// navigator action does. Abort is always silent.

#include <exception>
#include <functional>

namespace dataset::ui {

using ErrorHandler = std::function<void(const std::exception& error)>;

// The program-wide handler (the application shows the translated message).
void setDefaultErrorHandler(ErrorHandler handler);
const ErrorHandler& defaultErrorHandler();

// Runs an action of a widget: answers true when it completed, false when it
// was aborted or its error was handled.
bool runGuarded(const std::function<void()>& action, const ErrorHandler& handler);

} // namespace dataset::ui
