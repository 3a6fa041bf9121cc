// The QML video item on a real player: what libVLC decodes reaches the window.
#include "Platform/Clock.h"
#include "PlaybackFixtures.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// Registers the statically linked QML plugin with this test binary, so that `import Vimbo` in the
// component text below can resolve.
Q_IMPORT_QML_PLUGIN(VimboPlugin)

namespace {

constexpr int Patience = 15000; // ms, a ceiling for slow machines

// Each colour channel has to match on its own and alpha is ignored: a red of 200 accepts 188 to
// 212, however close the other two are.
bool near(const QColor& seen, const QColor& expected)
{
    constexpr int Tolerance = 12; // what a YUV round trip may change per channel
    return std::abs(seen.red() - expected.red()) <= Tolerance && std::abs(seen.green() - expected.green()) <= Tolerance
        && std::abs(seen.blue() - expected.blue()) <= Tolerance;
}

} // namespace

TEST(VideoSurface, PaintsThePlayersPicturesCentredWithTheirShape)
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    QTemporaryDir logDir;
    PlaybackLog log({ logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") } });
    FakeKeepAwake keepAwake;
    NativePlayer player(log, keepAwake, Clock::system());
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(480, 240); // wider than the 4:3 picture: bars on both sides
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import Vimbo\nVideoSurface {}", QUrl());
    auto* surface = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(surface) << component.errorString().toStdString();
    // The object parent makes the window's content item own the created surface and delete it; the
    // visual parent set next is what puts it in the scene.
    surface->setParent(window.contentItem());
    surface->setParentItem(window.contentItem());
    surface->setSize(window.size());
    surface->setProperty("player", QVariant::fromValue<QObject*>(&player));
    window.show();

    player.open(PlaybackFixtures::path("Solid.mkv"), "Uni", "F-Solid", "M-Solid", 0, false);
    // Decoding is awaited apart from painting, so a stop here means no pictures came from the
    // player, while a failure further down concerns drawing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.frames().frameCount() >= 3; }, Patience));
    QImage grabbed;
    // A decoded picture reaches the window only with a later render, so the window is grabbed
    // again until its centre matches. The last grab stays in `grabbed` for the checks below.
    const bool painted = QTest::qWaitFor(
        [&] {
            grabbed = window.grabWindow();
            return near(grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2), PlaybackFixtures::SolidColour);
        },
        Patience);

    EXPECT_TRUE(painted) << "centre "
                         << grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2).name().toStdString();
    // At 240 high a 4:3 picture is 320 wide, leaving bars of 80 on each side. In a 480-wide grab
    // this samples x = 90, just inside the picture, and the next check x = 10, inside the bar.
    EXPECT_TRUE(
        near(grabbed.pixelColor(grabbed.width() / 2 - 150, grabbed.height() / 2), PlaybackFixtures::SolidColour));
    EXPECT_EQ(grabbed.pixelColor(10, grabbed.height() / 2), QColor(Qt::black)) << "the picture keeps its shape";
    player.close();
}
