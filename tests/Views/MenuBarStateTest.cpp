// The menu bar's open menu as the pointer and the keys move it: a click opens or closes, the
// pointer along the bar switches only while a menu is open, the keys open with the first entry
// chosen, and a menu that closed by itself (Escape) leaves the next click on its title to open it.
#include "MenuBarState.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using MenuBarStep = std::function<void(MenuBarState&)>;

// Runs short scripts of pointer and key events against a fresh MenuBarState and compares where
// they end. A case holds its steps as functions, which the small builders below make from a menu
// index or a direction; the test applies them in order, then checks the open index, -1 for none,
// and whether the keyboard opened it. States between two steps are not checked, so a transition
// that matters needs its own case.
struct MenuBarCase
{
    const char* name;
    std::vector<MenuBarStep> steps;
    int open; ///< the open menu after the steps
    bool byKeyboard;
};

// The index is captured by value, as in the other builders, so a step stays valid in the table
// after the builder has returned.
MenuBarStep barClick(int index)
{
    return [index](MenuBarState& state) { state.click(index); };
}

MenuBarStep barHover(int index)
{
    return [index](MenuBarState& state) { state.hover(index); };
}

MenuBarStep barKey(int index)
{
    return [index](MenuBarState& state) { state.openByKey(index); };
}

MenuBarStep barStep(int delta)
{
    return [delta](MenuBarState& state) { state.step(delta); };
}

// Reports that a menu closed by itself. The index matters: with menu 1 open, the late closing of
// menu 0 must change nothing.
MenuBarStep barClosed(int index)
{
    return [index](MenuBarState& state) { state.closed(index); };
}

class MenuBarStateTest : public testing::TestWithParam<MenuBarCase>
{
};

TEST_P(MenuBarStateTest, TheOpenMenuFollowsTheClicksThePointerAndTheKeys)
{
    MenuBarState state;
    // Three titles make 0 to 2 the valid indexes: a step of -1 from 0 wraps to 2, a step of 1 from
    // 2 wraps to 0, and key 3 opens nothing.
    state.setTitles({ QStringLiteral("Vimbo"), QStringLiteral("Médiathèque"), QStringLiteral("Aide") });
    for (const MenuBarStep& each : GetParam().steps)
        each(state);
    EXPECT_EQ(state.openIndex(), GetParam().open);
    EXPECT_EQ(state.byKeyboard(), GetParam().byKeyboard);
}

// The last value of a case tells pointer from keys. A step from a clicked menu turns it true, as
// does a key on a menu already opened by a click, although the index then stays the same. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(MenuBar, MenuBarStateTest,
    testing::Values(MenuBarCase { "ClickOpens", { barClick(1) }, 1, false },
        MenuBarCase { "ClickOnTheOpenTitleCloses", { barClick(1), barClick(1) }, -1, false },
        MenuBarCase { "ClickOnAnotherTitleSwitches", { barClick(1), barClick(2) }, 2, false },
        MenuBarCase { "ClosedByEscapeThenClickedOpensAgain", { barClick(1), barClosed(1), barClick(1) }, 1, false },
        MenuBarCase { "HoverWhileOpenSwitches", { barClick(0), barHover(2) }, 2, false },
        MenuBarCase { "HoverWithNoneOpenOpensNothing", { barHover(2) }, -1, false },
        MenuBarCase { "HoverAfterEscapeOpensNothing", { barClick(0), barClosed(0), barHover(1) }, -1, false },
        MenuBarCase { "F10OpensTheFirst", { barKey(0) }, 0, true },
        MenuBarCase { "LeftFromTheFirstGoesToTheLast", { barKey(0), barStep(-1) }, 2, true },
        MenuBarCase { "RightFromTheLastGoesToTheFirst", { barKey(2), barStep(1) }, 0, true },
        MenuBarCase { "RightFromAClickedMenuChoosesTheNextsFirstEntry", { barClick(0), barStep(1) }, 1, true },
        MenuBarCase { "StepWithNoneOpenOpensNothing", { barStep(1) }, -1, false },
        MenuBarCase { "AnotherMenusClosingLeavesTheOpenOne", { barClick(0), barClick(1), barClosed(0) }, 1, false },
        MenuBarCase { "KeyOnTheOpenMenuChoosesItsFirstEntry", { barClick(1), barKey(1) }, 1, true },
        MenuBarCase { "PastTheLastTitleOpensNothing", { barKey(3) }, -1, false }),
    [](const testing::TestParamInfo<MenuBarCase>& info) { return std::string(info.param.name); });

// The letter is uppercased and loses its accent, so "Écrans" gives Alt+E. A title that starts with
// a digit, or an empty one, gives an empty string and so no shortcut.
TEST(MenuBarMnemonicTest, AltAndTheTitlesFirstLetterWithoutItsAccent)
{
    EXPECT_EQ(MenuBarState::mnemonic(QStringLiteral("Médiathèque")), QStringLiteral("Alt+M"));
    EXPECT_EQ(MenuBarState::mnemonic(QStringLiteral("aide")), QStringLiteral("Alt+A"));
    EXPECT_EQ(MenuBarState::mnemonic(QStringLiteral("Écrans")), QStringLiteral("Alt+E"));
    EXPECT_EQ(MenuBarState::mnemonic(QStringLiteral("3 menus")), QString());
    EXPECT_EQ(MenuBarState::mnemonic(QString()), QString());
}

} // namespace
