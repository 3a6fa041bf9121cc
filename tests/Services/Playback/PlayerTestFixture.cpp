#include "PlayerTestFixture.h"

#include "Platform/VlcMediaPlayer.h"

#include <QFile>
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

PlayerTest::~PlayerTest()
{
    // A failed test may leave them held: the player's end waits for libVLC's thread.
    m_log.releaseTheEngine();
    m_log.releaseLibraries();
}

void PlayerTest::SetUp()
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    m_surface.setParentItem(m_window.contentItem());
    m_surface.setSize({ 320, 180 });
    m_player.setSurface(&m_surface);
    // As the program does at launch, and ready before the test opens a film, unless the test is
    // of an opening that comes first.
    m_player.prepareEngine();
    if (!m_log.holdsLibraries())
        (void)m_log.library();
}

bool PlayerTest::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, Patience);
}

std::string PlayerTest::engineSays() const
{
    const auto* engine = m_player.findChild<VlcMediaPlayer*>();
    if (!engine)
        return " (no engine)";
    const auto time = engine->time();
    const QString at
        = time ? QString::number(double(time->count()) / 1000.0, 'f', 3) + " s" : QStringLiteral("no time");
    return QStringLiteral(" (engine at %1, %2)").arg(at, engine->hasEnded() ? "ended" : "not ended").toStdString();
}

void PlayerTest::chooseTheCue(bool fromAFile)
{
    if (!fromAFile) {
        m_player.selectSubtitle(m_player.subtitleTracks().first().id);
        return;
    }
    const QString cue = m_logDir.filePath("cue.srt");
    QFile file(cue);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\n00:00:01,000 --> 00:00:19,000\nUNE RÉPLIQUE QUI DURE\n\n");
    file.close();
    const qsizetype tracks = m_player.subtitleTracks().size();
    m_player.attachSubtitles(cue, true);
    ASSERT_TRUE(waitFor([&] { return m_player.subtitleTracks().size() == tracks + 1; }));
}
