#pragma once
// The whole program: the main window, the data modules and the dialogs,
// created once in the order they depend on each other and wired together.
// main() and the end-to-end tests both build it.

#include "platform/sys/DefaultSettings.h"

#include <QString>

#include <memory>

namespace app {

class TMainForm;
class Tfrm_tools;

class Program {
public:
    explicit Program(sys::DefaultSettingsFile settingsFile = sys::DefaultSettingsFile());
    ~Program();

    TMainForm& mainForm();
    Tfrm_tools& settings();

    // A transfer file the program was started with (a double click on it):
    // opens the database when it is closed, then imports the file as
    // "Імпорт об'єкту" does, without the file dialog.
    void openTransferFile(const QString& path);

    // Every part, for tests that drive the program from the outside.
    struct Parts;
    Parts& parts();

private:
    std::unique_ptr<Parts> parts_;
};

} // namespace app
