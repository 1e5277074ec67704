/*
 * Checks three shell rules without a window: the menu state that menuStateFor derives from an
 * interface mode and a rights value, the order of host calls ModeSwitcher makes when it switches
 * modes, and the Ukrainian texts db::translateApplicationError and db::translatePostError give for
 * raw error messages. The mode-switch test puts a FakeHost between the switcher and the program.
 * FakeHost logs every callback by name and answers each question as its flags say. It calls
 * setMode back from openInterface and closeInterface. The mode the switcher ends in therefore
 * depends on which interfaces were opened or closed.
 */
#include "db/errors/ErrorTranslator.h"
#include "app/shell/MenuState.h"
#include "app/shell/ModeSwitcher.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace app {
namespace {

// ---------------------------------------------------------------- menu table

TEST(MenuState, FollowsTheModeAndTheRights)
{
    // The open flag is checked for both openBase and setupConnection, and the close flag for both
    // closeBase and defaultSettings, so each pair must always agree.
    struct Case { InterfaceMode mode; int rights; bool open, close, admin, reports, switchOn; };
    // Among these rows administration is on only where rights is 1 in Obj_View or Obj_Edit; rights
    // 0 and 2 leave it off. Reports are off in Clear, Invalid and Ndi.
    const Case cases[] = {
        {InterfaceMode::Clear, 1, true, false, false, false, false},
        {InterfaceMode::Invalid, 1, true, false, false, false, false},
        {InterfaceMode::Obj_View, 1, false, true, true, true, true},
        {InterfaceMode::Obj_View, 0, false, true, false, true, true},
        {InterfaceMode::Obj_Edit, 1, false, true, true, true, true},
        {InterfaceMode::Obj_Edit, 2, false, true, false, true, true},
        {InterfaceMode::Ndi, 1, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        const MenuState s = menuStateFor(c.mode, c.rights);
        // Failures print the mode's number, because several rows share a mode and differ only by
        // rights.
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(s.openBase, c.open);
        EXPECT_EQ(s.setupConnection, c.open);
        EXPECT_EQ(s.closeBase, c.close);
        EXPECT_EQ(s.defaultSettings, c.close);
        EXPECT_EQ(s.administration, c.admin);
        EXPECT_EQ(s.reports, c.reports);
        // reportsPerObject is false in every row listed here.
        EXPECT_FALSE(s.reportsPerObject);
        EXPECT_EQ(s.switchEnabled, c.switchOn);
    }
    // Clear has no reference-menu caption at all. Both object modes name the reference base, and
    // Ndi names the other base; the switch hint follows the same split.
    EXPECT_FALSE(menuStateFor(InterfaceMode::Clear, 1).referenceMenuCaption.has_value());
    EXPECT_EQ(menuStateFor(InterfaceMode::Clear, 1).switchHint, QStringLiteral("Перехід до БД НДІ"));
    EXPECT_EQ(*menuStateFor(InterfaceMode::Obj_View, 0).referenceMenuCaption, QStringLiteral("БД НДІ"));
    EXPECT_EQ(menuStateFor(InterfaceMode::Obj_Edit, 0).switchCaption, QStringLiteral("Перехід до БД НДІ"));
    EXPECT_EQ(*menuStateFor(InterfaceMode::Ndi, 0).referenceMenuCaption, QStringLiteral("БД Vavezeruv"));
    EXPECT_EQ(menuStateFor(InterfaceMode::Ndi, 0).switchHint, QStringLiteral("Перехід до БД Vavezeruv"));
}

// ---------------------------------------------------------------- mode switch

// Records the calls of the switch and answers as scripted.
class FakeHost : public ModeHost {
public:
    // Set after the switcher is built, because ModeSwitcher takes the host in its constructor and
    // the host needs the switcher back to change its mode.
    ModeSwitcher* switcher = nullptr;
    QStringList calls;
    // Every answer defaults to success; each case's script turns one off to steer the switch onto
    // a failure path.
    bool free = true, reopen = true, openEdit = true, leaveEdit = true, openNdi = true;

    bool objectIsFree() override { calls << "ObjectIsFree"; return free; }
    void closeViewObj() override { calls << "CloseViewObj"; }
    bool reOpenViewObj() override { calls << "ReOpenViewObj"; return reopen; }
    bool openObjectForEdit() override { calls << "OpenObjectForEdit"; return openEdit; }
    void closeEditObj() override { calls << "CloseEditObj"; }
    bool canLeaveEdit() override { calls << "CanLeaveEdit"; return leaveEdit; }
    bool openDataBaseNdi() override { calls << "OpenDataBaseNdi"; return openNdi; }
    void closeBaseNdi() override { calls << "CloseBaseNdi"; }
    // Logs Open or Close with the mode's number; the cases show Clear as 0, Obj_View as 1,
    // Obj_Edit as 2 and Ndi as 3. Closing always sets Clear, so a failed reopen leaves the
    // switcher there.
    void openInterface(InterfaceMode m) override { calls << QStringLiteral("Open%1").arg(int(m)); switcher->setMode(m); }
    void closeInterface(InterfaceMode m) override { calls << QStringLiteral("Close%1").arg(int(m)); switcher->setMode(InterfaceMode::Clear); }
    void showStop(const QString& t) override { calls << t; }
};

// One switch: the starting mode, the target, a script that sets the host's answers, the exact call
// log expected and the mode expected afterwards.
struct SwitchCase {
    const char* name;
    InterfaceMode from, to;
    void (*script)(FakeHost&);
    QStringList calls;
    InterfaceMode after;
};

TEST(ModeSwitcher, LeavesEntersAndFallsBackByThePreviousMode)
{
    using M = InterfaceMode;
    // Example, edit fails: ObjectIsFree is true, so the list closes (Close1) and the mode is
    // Clear. OpenObjectForEdit then returns false, the list is re-read and reopened (Open1), and
    // the switcher ends in Obj_View. From the editor a failed list or reference base has nothing
    // left to reopen, so the mode stays Clear. A failed list from Ndi reopens interface 3.
    const SwitchCase cases[] = {
        {"open base", M::Clear, M::Obj_View, [](FakeHost&) {}, {"Close0", "ReOpenViewObj", "Open1"}, M::Obj_View},
        {"edit a free object", M::Obj_View, M::Obj_Edit, [](FakeHost&) {},
         {"ObjectIsFree", "CloseViewObj", "Close1", "OpenObjectForEdit", "Open2"}, M::Obj_Edit},
        {"edit a locked object stays", M::Obj_View, M::Obj_Edit, [](FakeHost& h) { h.free = false; },
         {"ObjectIsFree"}, M::Obj_View},
        {"edit fails: list re-read", M::Obj_View, M::Obj_Edit, [](FakeHost& h) { h.openEdit = false; },
         {"ObjectIsFree", "CloseViewObj", "Close1", "OpenObjectForEdit", "ReOpenViewObj", "Open1"}, M::Obj_View},
        {"leaving the editor cancelled", M::Obj_Edit, M::Obj_View, [](FakeHost& h) { h.leaveEdit = false; },
         {"CanLeaveEdit"}, M::Obj_Edit},
        {"leaving the editor", M::Obj_Edit, M::Obj_View, [](FakeHost&) {},
         {"CanLeaveEdit", "CloseEditObj", "Close2", "ReOpenViewObj", "Open1"}, M::Obj_View},
        {"list fails after the editor: no pane", M::Obj_Edit, M::Obj_View, [](FakeHost& h) { h.reopen = false; },
         {"CanLeaveEdit", "CloseEditObj", "Close2", "ReOpenViewObj"}, M::Clear},
        {"reference base fails from the list", M::Obj_View, M::Ndi, [](FakeHost& h) { h.openNdi = false; },
         {"CloseViewObj", "Close1", "OpenDataBaseNdi", "Open1"}, M::Obj_View},
        {"reference base fails from the editor: no pane", M::Obj_Edit, M::Ndi, [](FakeHost& h) { h.openNdi = false; },
         {"CanLeaveEdit", "CloseEditObj", "Close2", "OpenDataBaseNdi"}, M::Clear},
        {"back from the reference base", M::Ndi, M::Obj_View, [](FakeHost&) {},
         {"CloseBaseNdi", "Close3", "ReOpenViewObj", "Open1"}, M::Obj_View},
        {"list fails from the reference base", M::Ndi, M::Obj_View, [](FakeHost& h) { h.reopen = false; },
         {"CloseBaseNdi", "Close3", "ReOpenViewObj", "Open3"}, M::Ndi},
        {"close the base from the editor", M::Obj_Edit, M::Clear, [](FakeHost&) {},
         {"CanLeaveEdit", "CloseEditObj", "Close2", "Open0"}, M::Clear},
        {"same mode does nothing", M::Ndi, M::Ndi, [](FakeHost&) {}, {}, M::Ndi},
        {"invalid mode is refused", M::Invalid, M::Clear, [](FakeHost&) {}, {kSwitchError}, M::Invalid},
        {"invalid target", M::Clear, M::Invalid, [](FakeHost&) {}, {"Close0", kSwitchError}, M::Clear},
    };
    for (const SwitchCase& c : cases) {
        FakeHost host;
        ModeSwitcher sw(host);
        host.switcher = &sw;
        // setMode only sets the starting mode; the same-mode case expects an empty log, so it
        // makes no host calls.
        sw.setMode(c.from);
        // The script runs after the starting mode is set and before the switch, so only the switch
        // itself meets the changed answers.
        c.script(host);
        sw.switchInterface(c.to);
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(sw.mode(), c.after) << c.name;
    }
}

// ---------------------------------------------------------------- error texts

TEST(ErrorTranslator, ApplicationErrors)
{
    // Each read-only text maps to one message. Range, integer and plain value errors name the
    // field from the last quoted part, even when the typed text before it holds quotes. A bad date
    // gets its own message, and an unknown text is passed through after a fixed prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot modify a read-only dataset", "Дані не можна корегувати"},
        {"Table is read only", "Дані не можна корегувати"},
        {"120 is not a valid value for field 'Знос'. The allowed range is 0 to 95",
         "Для поля 'Знос' введене невірне значення!"},
        {"'31.02.2020' is not a valid date", "Невірно введена дата!"},
        {"'1x' is not a valid integer value for field 'Рік побудови'", "Для поля 'Рік побудови' введене невірне значення!"},
        // A typed text is quoted before the field: the field is named, not the text.
        {"'abc' is not a valid value for field 'Індекс зміни будівельно монтажних робіт'",
         "Для поля 'Індекс зміни будівельно монтажних робіт' введене невірне значення!"},
        {"'abc' is not a valid value for field 'Об'єм(м3)'", "Для поля 'Об'єм(м3)' введене невірне значення!"},
        {"'a'b' is not a valid integer value for field 'Знос'", "Для поля 'Знос' введене невірне значення!"},
        {"Access violation", "Виникла помилка Access violation"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(db::translateApplicationError(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// A text matching several rules gets the message of the later rule. The must-have-value plus
// key-violation case yields the duplicate message. CONSTR_CODE1 is shown as 'Код', while NAME
// stays as it is.
TEST(ErrorTranslator, PostErrorsLaterRuleDecides)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Field 'NAME' must have a value", "Для поля 'NAME' необхідно задати значення."},
        {"Field 'CONSTR_CODE1' must have a value", "Для поля 'Код' необхідно задати значення."},
        {"Value is not valid value for field 'X'", "Невірно задане значення"},
        {"Key violation.", "Введені однакові елементи - дублікатів не повинно бути."},
        {"Field 'A' must have a value; Key violation", "Введені однакові елементи - дублікатів не повинно бути."},
        {"disk full", "Виникла помилка - disk full"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(db::translatePostError(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace
} // namespace app
