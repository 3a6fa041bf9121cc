#include "PlayerTestFixture.h"

#include <QTest>

namespace {

constexpr int Patience = 15000; // ms

} // namespace

int subtitlePixels(const QImage& frame)
{
    int light = 0;
    for (int y = frame.height() / 2; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            light += qGray(frame.pixel(x, y)) > 160 ? 1 : 0;
    }
    return light;
}

PlayerTest::PlayerTest(bool virtualTime, qint64 logCapBytes, QStringList libraryOptions)
    : m_log({ m_logDir.filePath("lecteur.log"), std::move(libraryOptions), logCapBytes })
    , m_player(m_log, m_keepAwake, virtualTime ? static_cast<Clock&>(m_clock) : Clock::system())
{
}

void PlayerTest::SetUp()
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    m_surface.setParentItem(m_window.contentItem());
    m_surface.setSize({ 320, 180 });
    m_player.setSurface(&m_surface);
}

bool PlayerTest::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, Patience);
}
