/*
 * Checks when the sidebar is shown, first on the plain presentation value, then through the
 * presenter that turns pointer events and time into changes of that value. The value tests apply
 * one change to a copy of a start state and compare the result with an expected state, passing the
 * times in by hand. The presenter tests send the window's events in the order a user would cause
 * them and move a test clock between them, so nothing really waits. Visibility comes from three
 * inputs: a pin (wanted), a temporary peek and the auto-hide setting.
 */
#include "SidebarPresentation.h"

#include "Persistence/AppSettings.h"
#include "SidebarPresenter.h"
#include "TestClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Visibility = SidebarPresentation::Visibility;

namespace {

SidebarPresentation hidden()
{
    // The defaults are the hidden state: auto-hide on, no pin, no peek. The helpers below name
    // only the fields that differ from it.
    return {};
}

SidebarPresentation peeking(std::chrono::milliseconds since)
{
    return { .peeking = true, .revealedAt = since };
}

SidebarPresentation pinned()
{
    return { .wanted = true };
}

SidebarPresentation alwaysShown()
{
    return { .autoHide = false };
}

TEST(SidebarPresentationTest, ShownUnlessAutoHideHoldsWithNothingWantedOrPeeking)
{
    EXPECT_EQ(hidden().visibility(), Visibility::detailOnly);
    for (const bool wanted : { false, true }) {
        for (const bool isPeeking : { false, true }) {
            const SidebarPresentation value { .wanted = wanted, .peeking = isPeeking, .autoHide = false };
            EXPECT_EQ(value.visibility(), Visibility::all) << wanted << isPeeking;
        }
    }
    EXPECT_EQ(peeking(0ms).visibility(), Visibility::all);
    EXPECT_EQ(pinned().visibility(), Visibility::all);
}

struct Transition
{
    const char* name;
    SidebarPresentation before;
    std::function<void(SidebarPresentation&)> change;
    SidebarPresentation after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Transition; failures then print the row's name.
void PrintTo(const Transition& transition, std::ostream* out)
{
    *out << transition.name;
}

class SidebarTransitionTest : public testing::TestWithParam<Transition>
{
};

TEST_P(SidebarTransitionTest, LeadsToTheExpectedValue)
{
    // A copy, because the parameter is const and shared with the table.
    SidebarPresentation value = GetParam().before;
    GetParam().change(value);
    EXPECT_EQ(value, GetParam().after);
}

// A peek lasts at least 450 ms from its first reveal: begun at 1000 ms, it survives a check at
// 1449 and ends at 1450. A second startPeek at 1300 must not move that start.
const Transition Transitions[] = {
    { "PeekStartsAtTheEdge", hidden(), [](auto& p) { p.startPeek(1000ms); }, peeking(1000ms) },
    { "SecondPeekKeepsTheFirstMoment", peeking(1000ms), [](auto& p) { p.startPeek(1300ms); }, peeking(1000ms) },
    { "NoPeekWithoutAutoHide", alwaysShown(), [](auto& p) { p.startPeek(1000ms); }, alwaysShown() },
    { "YoungPeekSurvives", peeking(1000ms), [](auto& p) { p.endPeek(1449ms); }, peeking(1000ms) },
    { "PeekEndsAfterItsMinimum", peeking(1000ms), [](auto& p) { p.endPeek(1450ms); }, hidden() },
    { "PinnedIgnoresTheLeaveCheck", SidebarPresentation { .wanted = true, .peeking = true, .revealedAt = 0ms },
        [](auto& p) { p.endPeek(5000ms); },
        SidebarPresentation { .wanted = true, .peeking = true, .revealedAt = 0ms } },
    { "UnpinningEndsThePeek", SidebarPresentation { .wanted = true, .peeking = true, .revealedAt = 0ms },
        [](auto& p) { p.togglePinning(); }, hidden() },
    { "PinningChangesOnlyWanted", peeking(1000ms), [](auto& p) { p.togglePinning(); },
        SidebarPresentation { .wanted = true, .peeking = true, .revealedAt = 1000ms } },
    { "SettingOffEndsThePeekKeepsWanted", SidebarPresentation { .wanted = true, .peeking = true, .revealedAt = 0ms },
        [](auto& p) { p.applySetting(false); }, SidebarPresentation { .wanted = true, .autoHide = false } },
    { "SettingBackOnHidesUnlessWanted", alwaysShown(), [](auto& p) { p.applySetting(true); }, hidden() },
    { "ReportedSameVisibilityChangesNothing", peeking(1000ms), [](auto& p) { p.externalChange(Visibility::all); },
        peeking(1000ms) },
    { "ReportedCollapseClearsPinAndPeek", SidebarPresentation { .wanted = true, .peeking = true, .revealedAt = 0ms },
        [](auto& p) { p.externalChange(Visibility::detailOnly); }, hidden() },
    { "ReportedOpeningPins", hidden(), [](auto& p) { p.externalChange(Visibility::all); }, pinned() },
    { "CollapseCannotHideWithoutAutoHide", SidebarPresentation { .wanted = true, .autoHide = false },
        [](auto& p) { p.externalChange(Visibility::detailOnly); }, alwaysShown() },
};

// Row names become test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SidebarTransitionTest, testing::ValuesIn(Transitions), [](const auto& info) { return info.param.name; });

// The table row for this same change checks that the pin is dropped; here, auto-hide being off
// must keep the sidebar visible all the same.
TEST(SidebarPresentationTest, CollapseWithoutAutoHideStillShowsTheSidebar)
{
    SidebarPresentation value { .wanted = true, .autoHide = false };
    value.externalChange(Visibility::detailOnly);
    EXPECT_EQ(value.visibility(), Visibility::all);
}

// The main window's handlers, on a test clock.
class SidebarPresenterTest : public testing::Test
{
protected:
    SidebarPresenterTest() { presenter.useClock(clock); }

    void leaveSidebarAt(qreal pointerX, bool inside = true)
    {
        presenter.setProperty("pointerInside", inside);
        presenter.setProperty("pointerX", pointerX);
        presenter.sidebarHovered(false);
    }

    // Declared before the presenter, so it is built first and destroyed last.
    TestClock clock;
    SidebarPresenter presenter;
};

TEST_F(SidebarPresenterTest, PeekEndsHalfASecondAfterThePointerLeftAndFarFromTheEdge)
{
    presenter.stripEntered();
    ASSERT_TRUE(presenter.shown());
    clock.advance(200ms);
    leaveSidebarAt(600);

    // The pointer left at 200 ms, so the check falls at 700. At 699 the 450 ms minimum since the
    // reveal is already over, which shows that the half second counts from the leave.
    clock.advance(499ms);
    EXPECT_TRUE(presenter.shown());
    clock.advance(1ms);
    EXPECT_FALSE(presenter.shown());
}

TEST_F(SidebarPresenterTest, PointerComingBackOrStayingNearTheEdgeKeepsThePeek)
{
    presenter.stripEntered();
    leaveSidebarAt(600);
    clock.advance(300ms);
    presenter.sidebarHovered(true); // back over the sidebar: the pending check is dropped
    clock.advance(1000ms);
    EXPECT_TRUE(presenter.shown());

    // The check does run this time, but 320 still counts as near the edge, where 600 did not.
    leaveSidebarAt(320);
    clock.advance(500ms);
    EXPECT_TRUE(presenter.shown());

    leaveSidebarAt(100, false); // outside the window counts as far
    clock.advance(500ms);
    EXPECT_FALSE(presenter.shown());
}

TEST_F(SidebarPresenterTest, ToggleHelpFollowsPinning)
{
    QSignalSpy changes(&presenter, &SidebarPresenter::presentationChanged);
    EXPECT_EQ(presenter.toggleHelp(), QStringLiteral("Garder la médiathèque ouverte"));
    presenter.togglePinning();
    EXPECT_EQ(presenter.toggleHelp(), QStringLiteral("Replier la médiathèque"));
    EXPECT_TRUE(presenter.shown());
    presenter.columnDragged(false);
    EXPECT_FALSE(presenter.shown());
    EXPECT_EQ(changes.size(), 2);
}

} // namespace
