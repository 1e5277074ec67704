#pragma once
// The application object: every exception that no handler caught ends here
// and is shown as one Ukrainian stop message.

#include <QApplication>
#include <exception>

namespace app {

class TarvexApplication : public QApplication {
public:
    TarvexApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static void ApplicationErrorHandler(const std::exception& error);
};

} // namespace app
