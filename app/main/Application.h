#pragma once
// The application object: every exception that no handler caught ends here
// and is shown as one Ukrainian stop message.

#include <QApplication>
#include <exception>
#include <functional>

namespace app {

class TarvexApplication : public QApplication {
public:
    TarvexApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static void ApplicationErrorHandler(const std::exception& error);

    // A lost connection or a database shut down that reaches the handler is
    // told by the connection module (once, and which of the two it is);
    // an empty function gives it back to the handler's own text.
    using ConnectionLossHandler = std::function<void(const std::exception&)>;
    static void setConnectionLossHandler(ConnectionLossHandler handler);
};

} // namespace app
