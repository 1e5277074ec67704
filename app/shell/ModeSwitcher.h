#pragma once
// SwitchInterface: leaves the current mode and enters the target one, with
// the fall-backs that apply when the target's data cannot be opened. The
// window and the data modules are reached through ModeHost, so the rules are
// the same under test as in the program.

#include "app/shell/InterfaceMode.h"

#include <QString>

namespace app {

class ModeHost {
public:
    virtual ~ModeHost() = default;
    // Data modules
    virtual bool objectIsFree() = 0;
    virtual void closeViewObj() = 0;
    virtual bool reOpenViewObj() = 0;
    virtual bool openObjectForEdit() = 0;
    virtual void closeEditObj() = 0;
    virtual bool canLeaveEdit() = 0;
    virtual bool openDataBaseNdi() = 0;
    virtual void closeBaseNdi() = 0;
    // Window: show or hide what a mode shows. Each ends by recording the mode.
    virtual void openInterface(InterfaceMode mode) = 0;
    virtual void closeInterface(InterfaceMode mode) = 0;
    virtual void showStop(const QString& text) = 0;
};

class ModeSwitcher {
public:
    explicit ModeSwitcher(ModeHost& host) : host_(host) {}

    InterfaceMode mode() const { return mode_; }
    // Only the window's open and close operations set the mode.
    void setMode(InterfaceMode m) { mode_ = m; }

    void switchInterface(InterfaceMode target);

private:
    bool leave(InterfaceMode current, InterfaceMode target);
    void enter(InterfaceMode target, InterfaceMode previous);

    ModeHost& host_;
    InterfaceMode mode_ = InterfaceMode::Clear;
};

inline const QString kSwitchError = QStringLiteral("Виникла помилка перемикання інтерфейсу");

} // namespace app
