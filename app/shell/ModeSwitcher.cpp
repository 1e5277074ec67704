/*
 * Carries out a mode change in two steps. leave() closes the current mode's data and window parts
 * and may veto the change; enter() then opens the target and falls back to the previous mode when
 * the target's data cannot be opened. switchInterface reads mode_ once at the start and never
 * writes it; the mode changes only through the host's open and close calls.
 */
#include "app/shell/ModeSwitcher.h"

namespace app {

void ModeSwitcher::switchInterface(InterfaceMode target)
{
    const InterfaceMode previous = mode_;
    // Switching to the current mode does nothing, so no pane is closed and reopened.
    if (target == previous)
        return;
    if (!leave(previous, target))
        return;
    enter(target, previous);
}

bool ModeSwitcher::leave(InterfaceMode current, InterfaceMode target)
{
    switch (current) {
    case InterfaceMode::Clear:
        host_.closeInterface(InterfaceMode::Clear);
        return true;
    case InterfaceMode::Obj_View:
        // Only a move into editing asks whether the object is free; any other target closes the
        // view without asking.
        if (target == InterfaceMode::Obj_Edit && !host_.objectIsFree())
            return false;
        host_.closeViewObj();
        host_.closeInterface(InterfaceMode::Obj_View);
        return true;
    case InterfaceMode::Obj_Edit:
        // A refusal keeps the editor open and enter() is never reached.
        if (!host_.canLeaveEdit())
            return false;
        host_.closeEditObj();
        host_.closeInterface(InterfaceMode::Obj_Edit);
        return true;
    case InterfaceMode::Ndi:
        host_.closeBaseNdi();
        host_.closeInterface(InterfaceMode::Ndi);
        return true;
    case InterfaceMode::Invalid:
        break;
    }
    // Reached only when the current mode is Invalid.
    host_.showStop(kSwitchError);
    return false;
}

void ModeSwitcher::enter(InterfaceMode target, InterfaceMode previous)
{
    switch (target) {
    case InterfaceMode::Clear:
        host_.openInterface(InterfaceMode::Clear);
        return;
    case InterfaceMode::Obj_View:
        if (host_.reOpenViewObj()) {
            host_.openInterface(InterfaceMode::Obj_View);
        } else if (previous != InterfaceMode::Obj_Edit && previous != InterfaceMode::Invalid) {
            host_.openInterface(previous);
        }
        return;
    case InterfaceMode::Obj_Edit:
        if (host_.openObjectForEdit()) {
            host_.openInterface(InterfaceMode::Obj_Edit);
            return;
        }
        // A failed edit open returns to the mode it came from. From Obj_View, the view data is
        // re-read first and the result of that re-read is ignored.
        switch (previous) {
        case InterfaceMode::Clear: host_.openInterface(InterfaceMode::Clear); break;
        case InterfaceMode::Obj_View:
            host_.reOpenViewObj();
            host_.openInterface(InterfaceMode::Obj_View);
            break;
        case InterfaceMode::Ndi: host_.openInterface(InterfaceMode::Ndi); break;
        default: break;
        }
        return;
    case InterfaceMode::Ndi:
        if (host_.openDataBaseNdi()) {
            host_.openInterface(InterfaceMode::Ndi);
        } else if (previous == InterfaceMode::Clear || previous == InterfaceMode::Obj_View) {
            // Obj_View falls back without re-reading: its pane is opened as it was.
            host_.openInterface(previous);
        }
        return;
    case InterfaceMode::Invalid:
        // By now leave() has already closed the current mode, so the error comes after that mode
        // is gone.
        host_.showStop(kSwitchError);
        return;
    }
}

} // namespace app
