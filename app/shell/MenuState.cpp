/*
 * Maps an interface mode and the executor's rights to the enabled flags and captions of the main
 * window's menus. It starts from a MenuState with every flag off and sets only what the given mode
 * turns on.
 */
#include "app/shell/MenuState.h"

namespace app {

MenuState menuStateFor(InterfaceMode mode, int rights)
{
    MenuState s;
    switch (mode) {
    case InterfaceMode::Obj_View:
    case InterfaceMode::Obj_Edit:
        s.closeBase = true;
        s.defaultSettings = true;
        s.referenceMenuCaption = QStringLiteral("БД НДІ");
        s.switchEnabled = true;
        s.switchCaption = QStringLiteral("Перехід до БД НДІ");
        s.switchHint = QStringLiteral("Перехід до БД НДІ");
        s.switchTarget = MenuState::SwitchTarget::ToReference;
        s.reports = true;
        s.reportsPerObject = false; // the valuation pages enable them
        // Only rights equal to exactly 1 get administration; every other value, including other
        // non-zero ones, leaves it off.
        s.administration = rights == 1;
        break;
    // In the reference mode, reports and administration keep their default off.
    case InterfaceMode::Ndi:
        s.closeBase = true;
        s.defaultSettings = true;
        s.referenceMenuCaption = QStringLiteral("БД Vavezeruv");
        s.switchEnabled = true;
        s.switchCaption = QStringLiteral("Перехід до БД Vavezeruv");
        s.switchHint = QStringLiteral("Перехід до БД Vavezeruv");
        s.switchTarget = MenuState::SwitchTarget::ToObjects;
        break;
    case InterfaceMode::Clear:
    case InterfaceMode::Invalid:
        s.openBase = true;
        s.setupConnection = true;
        // In these modes the switch stays disabled, yet its hint still names the reference base.
        s.switchHint = QStringLiteral("Перехід до БД НДІ");
        break;
    }
    return s;
}

} // namespace app
