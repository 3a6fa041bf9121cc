#include "WindowConfigurator.h"

#include "TestWait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QList<bool> announced(const QSignalSpy& spy)
{
    QList<bool> values;
    for (const QList<QVariant>& call : spy)
        values.append(call[0].toBool());
    return values;
}

TEST(WindowConfiguratorTest, AnnouncesOnTakingTheWindowAndTwiceOnEachFullScreenTransition)
{
    QQuickWindow window;
    window.resize(1360, 880);
    window.show();
    WindowConfigurator configurator;
    QSignalSpy spy(&configurator, &WindowConfigurator::fullScreenChanged);

    configurator.setWindow(&window);
    EXPECT_EQ(window.color(), WindowConfigurator::Background);
    EXPECT_EQ(announced(spy), QList<bool>({ false }));

    window.showFullScreen();
    EXPECT_EQ(announced(spy), QList<bool>({ false, true }));
    ASSERT_TRUE(TestWait::until([&] { return spy.size() == 3; }));
    EXPECT_EQ(announced(spy).last(), true);

    window.showMaximized(); // leaving full screen for a maximised window is a transition too
    ASSERT_TRUE(TestWait::until([&] { return spy.size() == 5; }));
    EXPECT_EQ(announced(spy).mid(3), QList<bool>({ false, false }));

    window.showNormal(); // no full screen involved: nothing to announce
    QTest::qWait(int(WindowConfigurator::SettleDelay.count()) + 100);
    EXPECT_EQ(spy.size(), 5);
}

} // namespace
