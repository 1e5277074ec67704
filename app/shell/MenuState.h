#pragma once
// What the menus and tool buttons of the main window look like in a mode.
// Plain data, computed without a window so the rules can be checked alone.

#include "app/shell/InterfaceMode.h"

#include <QString>
#include <optional>

namespace app {

struct MenuState {
    bool openBase = false;          // "Відкрити БД" (menu and button)
    bool closeBase = false;         // "Закрити БД"
    bool setupConnection = false;   // "Підключення до сереверу БД УП"
    bool defaultSettings = false;   // "Настройки за замовченням"
    std::optional<QString> referenceMenuCaption; // MenuItem4; nullopt = unchanged
    bool switchEnabled = false;     // MenuItem4_1 and tlbChangeState
    QString switchCaption;          // MenuItem4_1 caption (empty = no action)
    QString switchHint;             // tlbChangeState hint
    enum class SwitchTarget { None, ToReference, ToObjects };
    SwitchTarget switchTarget = SwitchTarget::None;
    bool reports = false;           // "Звіти"
    bool reportsPerObject = false;  // "Оцінювальні акти", "Опис конструктивних елементів", "Потенційні аналоги"
    bool administration = false;    // "Адміністрування"
};

// ChangeMainMenu as data: `rights` is the signed-in executor's CurrentRights.
MenuState menuStateFor(InterfaceMode mode, int rights);

} // namespace app
