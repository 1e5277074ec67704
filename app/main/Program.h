#pragma once
// The whole program: the main window, the data modules and the dialogs,
// created once in the order they depend on each other and wired together.
// main() and the end-to-end tests both build it.

#include "platform/sys/DefaultSettings.h"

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

    // Every part, for tests that drive the program from the outside.
    struct Parts;
    Parts& parts();

private:
    std::unique_ptr<Parts> parts_;
};

} // namespace app
