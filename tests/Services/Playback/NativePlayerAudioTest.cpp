// A machine whose audio output does not open still plays its films, without sound.
#include "LogCapture.h"
#include "PlayerTestFixture.h"

#include <QTest>

namespace {

class NoAudioOutputTest : public PlayerTest
{
protected:
    // An ALSA device that exists nowhere: the output fails to open on any machine.
    NoAudioOutputTest()
        : PlayerTest(
            false, 1 << 20, { QStringLiteral("--aout=alsa"), QStringLiteral("--alsa-audio-device=vimbo-absent") })
    {
    }

    void open(const QString& name)
    {
        m_player.open(PlaybackFixtures::path(name), name, QStringLiteral("F-") + name, QStringLiteral("M1"), 0, false);
    }
};

TEST_F(NoAudioOutputTest, FilesPlayWithoutSoundAfterOneLogLineAndTheRetriesStop)
{
    LogCapture log;
    open(QStringLiteral("Long.mkv"));
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 2; })) << "the pictures go on";
    const quint64 failures = m_log.audioOutputFailures();
    EXPECT_GT(failures, 0U) << "the output did fail to open";

    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 3; })) << "a further second played";
    EXPECT_EQ(m_log.audioOutputFailures(), failures) << "no output is asked for any more";

    open(QStringLiteral("Film.mkv"));
    ASSERT_TRUE(waitFor([this] { return m_player.isPlaying() && m_player.position() >= 1; }));
    EXPECT_EQ(m_log.audioOutputFailures(), failures) << "the next file plays silently from its start";
    const QString silent = QStringLiteral("Aucune sortie audio ne s'ouvre : lecture sans le son.");
    EXPECT_EQ(log.messages(QStringLiteral("com.vimbo.app.player")).count(silent), 1);
}

} // namespace
