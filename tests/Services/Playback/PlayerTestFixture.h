#pragma once

#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Playback/PlaybackLog.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <utility>

/// One progress report as the player or the connections hand it on.
struct PlaybackReport
{
    QString fileID;
    double position = 0;
    double duration = 0;
    bool finished = false;
    bool settled = false;
};

/// Light pixels in the lower half of a black picture: a subtitle drawn over it.
[[nodiscard]] int subtitlePixels(const QImage& frame);

/// The last lines libVLC logged, debug lines included, and the last events and controls of its
/// players, in their order, from any thread: what a failed player test keeps of its engine.
class EngineEvidence
{
public:
    EngineEvidence() { m_started.start(); }
    /// `event`: an event of a player or a control it sent, not a line of libVLC's log.
    void add(const QString& line, bool event);
    [[nodiscard]] QStringList lines() const;
    /// The events and controls alone, without the buffer's reports as it fills.
    [[nodiscard]] QStringList events() const;

private:
    static constexpr std::size_t Kept = 40000; // lines: a few seconds of libVLC's debug lines

    mutable std::mutex m_lock;
    std::deque<QString> m_lines;
    QElapsedTimer m_started;
};

/// The player's real log and library instances, but for the subtitle sizes a test makes libVLC
/// refuse to start at, and the instances a test holds back until it lets them be made.
class RefusingPlaybackLog : public PlaybackLog, private VlcInstance::Witness
{
public:
    using PlaybackLog::PlaybackLog;

    void refuseSubtitleSize(int percent) { m_refused.insert(percent); }
    [[nodiscard]] VlcInstance* library(int subtitleScalePercent = 100) override
    {
        return m_refused.contains(subtitleScalePercent) ? nullptr : PlaybackLog::library(subtitleScalePercent);
    }

    void holdLibraries() { m_held = true; }
    [[nodiscard]] bool holdsLibraries() const { return m_held; }
    void releaseLibraries()
    {
        m_held = false;
        m_held.notify_all();
    }

    /// Holds libVLC's thread where a player next reports `state`, before the player hears of it.
    void holdTheEngineAt(VlcState state)
    {
        m_heldState = state;
        m_engine = Engine::armed;
    }
    [[nodiscard]] bool holdsTheEngine() const { return m_engine == Engine::held; }
    void releaseTheEngine()
    {
        m_engine = Engine::free;
        m_engine.notify_all();
    }

    /// Holds the interface thread after the next seek of a reading again for the subtitles until
    /// the engine has read on, or stands paused: a loaded machine's order, where the interface
    /// asked for the pictures back only then.
    void letTheEngineReadOnAtTheNextRereadSeek() { m_readOnAtSeek = true; }
    [[nodiscard]] bool theEngineReadOnAtARereadSeek() const { return m_readOnSeen; }

    /// Holds the interface thread after the next reading again for the subtitles has sent its
    /// picture track off, until the engine reads no more: it stands paused, or it has read to the
    /// end of the film. A loaded machine's order, where the interface is held up right then.
    void holdTheInterfaceWithThePicturesOff() { m_holdWithPicturesOff = true; }
    [[nodiscard]] bool theEngineEndedWithThePicturesOff() const { return m_endedWithPicturesOff; }

    /// Holds the interface thread after the next seek a player sends until the engine has decoded
    /// the picture sought: a loaded machine's order, where the engine, paused, decoded it before
    /// the interface went on.
    void holdTheInterfaceAtTheNextSeekUntilItsPictureIsDecoded()
    {
        // Its picture decoder paused on its own thread, the engine decodes the picture sought while
        // paused; one that pauses after the seek has played the picture it decoded and decodes no more.
        std::unique_lock lock(m_reportsMutex);
        m_reported.wait_for(lock, std::chrono::seconds(30), [this] { return m_pictureDecoderPaused; });
        m_picturesSoughtBeforeTheSeek = m_picturesSought;
        m_holdAtSeek = true;
    }
    [[nodiscard]] bool thePictureSoughtWasDecodedWhileTheInterfaceWasHeld() const { return m_decodedAtSeek; }

    [[nodiscard]] EngineEvidence& evidence() { return m_evidence; }
    /// The time the engine last reported, as libVLC gave it, before the player hears of it.
    [[nodiscard]] std::chrono::milliseconds lastTimeReported() const
    {
        return std::chrono::milliseconds(m_lastTimeReported.load());
    }
    /// How many times the engine reported its buffer empty, as a seek empties it, paused or not.
    [[nodiscard]] int emptyBufferReports() const { return m_emptyBufferReports.load(); }
    /// How many times a player reported that its engine paused.
    [[nodiscard]] int pausedReports() const { return m_pausedReports.load(); }

    /// While the engine last said it plays, holds the calling thread (the interface, where the
    /// player hears of the engine) until the engine reports a pause past the `pausedBefore`-th, or
    /// a time of `past` or later: whether it paused first; none when it did not play. A loaded
    /// machine's order, where that thread was held up right then.
    std::optional<bool> holdWhileTheEngineReads(int pausedBefore, std::chrono::milliseconds past)
    {
        std::unique_lock lock(m_reportsMutex);
        if (m_lastState != VlcState::Playing)
            return std::nullopt;
        m_reported.wait_for(lock, std::chrono::seconds(30),
            [&] { return m_pausedReports > pausedBefore || m_lastTimeReported >= past.count(); });
        return m_pausedReports > pausedBefore;
    }

protected:
    [[nodiscard]] std::unique_ptr<VlcInstance> createLibrary(int subtitleScalePercent) override
    {
        m_held.wait(true);
        std::unique_ptr<VlcInstance> made = PlaybackLog::createLibrary(subtitleScalePercent);
        if (made)
            made->setWitness(this);
        return made;
    }

private:
    enum class Engine { free, armed, held };

    void stateReported(VlcState state) override
    {
        {
            const std::lock_guard lock(m_reportsMutex);
            m_lastState = state;
            if (state == VlcState::Paused)
                ++m_pausedReports;
        }
        m_reported.notify_all();
        auto armed = Engine::armed;
        if (state != m_heldState || !m_engine.compare_exchange_strong(armed, Engine::held))
            return;
        m_engine.wait(Engine::held);
    }

    void engineSaid(const char* module, std::uintptr_t object, const QString& line) override
    {
        m_evidence.add(QString::fromUtf8(module ? module : "?") + QStringLiteral(": ") + line, false);
        {
            const std::lock_guard lock(m_reportsMutex);
            if (line.startsWith(QStringLiteral("using video decoder module")))
                m_pictureDecoder = object;
            else if (object == m_pictureDecoder && line.startsWith(QStringLiteral("toggling ")))
                m_pictureDecoderPaused = line == QStringLiteral("toggling resume"); // libVLC's words, reversed
            else if (line.startsWith(QStringLiteral("end of video preroll")))
                ++m_picturesSought;
            else
                return;
        }
        m_reported.notify_all();
    }

    // The ceiling only keeps an engine that never decodes the picture from hanging the test.
    void seekSent() override
    {
        std::unique_lock lock(m_reportsMutex);
        if (!std::exchange(m_holdAtSeek, false))
            return;
        m_decodedAtSeek = m_reported.wait_for(
            lock, std::chrono::seconds(30), [this] { return m_picturesSought > m_picturesSoughtBeforeTheSeek; });
    }
    void noted(const QString& what) override { m_evidence.add(what, true); }

    void timeReported(std::chrono::milliseconds time) override
    {
        {
            const std::lock_guard lock(m_reportsMutex);
            m_lastTimeReported = time.count();
        }
        m_reported.notify_all();
    }

    void bufferReported(float percent) override
    {
        if (percent == 0)
            ++m_emptyBufferReports;
        const std::lock_guard lock(m_reportsMutex);
        ++m_bufferReports;
        m_reported.notify_all();
    }

    // Playing with its pictures off, the engine reads on until it ends; the ceiling only keeps an
    // engine that neither pauses nor ends from hanging the test.
    void rereadPicturesOffSent() override
    {
        if (!m_holdWithPicturesOff.exchange(false))
            return;
        std::unique_lock lock(m_reportsMutex);
        m_reported.wait_for(lock, std::chrono::seconds(30), [this] {
            return m_lastState == VlcState::Paused || m_lastState == VlcState::Ended
                || m_lastState == VlcState::Stopped;
        });
        m_endedWithPicturesOff = m_lastState == VlcState::Ended;
    }

    // The seek's own report, then one as the engine reads on, unless it stands paused; the
    // ceiling only keeps a broken engine from hanging the test.
    void rereadSeekSent() override
    {
        if (!m_readOnAtSeek.exchange(false))
            return;
        std::unique_lock lock(m_reportsMutex);
        const int before = m_bufferReports;
        m_reported.wait_for(lock, std::chrono::seconds(30),
            [&] { return m_bufferReports >= before + 2 || m_lastState == VlcState::Paused; });
        m_readOnSeen = m_bufferReports >= before + 2;
    }

    EngineEvidence m_evidence;
    QSet<int> m_refused;
    std::atomic<bool> m_held { false };
    std::atomic<VlcState> m_heldState { VlcState::Playing };
    std::atomic<Engine> m_engine { Engine::free };
    std::atomic<bool> m_readOnAtSeek { false };
    std::atomic<bool> m_readOnSeen { false };
    VlcState m_lastState = VlcState::Idle; ///< under m_reportsMutex
    std::atomic<bool> m_holdWithPicturesOff { false };
    std::atomic<bool> m_endedWithPicturesOff { false };
    std::atomic<qint64> m_lastTimeReported { 0 };
    std::atomic<int> m_emptyBufferReports { 0 };
    std::atomic<int> m_pausedReports { 0 };
    std::mutex m_reportsMutex;
    std::condition_variable m_reported;
    int m_bufferReports = 0;
    bool m_holdAtSeek = false; ///< under m_reportsMutex, as the four below
    std::uintptr_t m_pictureDecoder = 0;
    bool m_pictureDecoderPaused = false;
    int m_picturesSought = 0; ///< pictures at or past a seek's target the engine decoded
    int m_picturesSoughtBeforeTheSeek = 0;
    std::atomic<bool> m_decodedAtSeek { false };
};

/// A real player drawing into a real surface of an off-screen window, logging into a scratch
/// folder; failing at once when the media fixtures could not be made.
class PlayerTest : public ::testing::Test
{
protected:
    /// With virtualTime the player's timers run on m_clock; libVLC itself plays in real time. The
    /// library options choose libVLC's audio output (a dummy one unless told otherwise).
    explicit PlayerTest(bool virtualTime = false, qint64 logCapBytes = 1 << 20,
        QStringList libraryOptions = { QStringLiteral("--aout=dummy") });

    ~PlayerTest() override;

    void SetUp() override;
    /// A failed case keeps its engine's log and last events in a file it names, and prints the last.
    void TearDown() override;

    /// Waits for the condition, with a ceiling for slow machines (not a timing assertion).
    [[nodiscard]] static bool waitFor(const std::function<bool()>& condition);
    /// The engine's last time and whether it ended, for a failure message.
    [[nodiscard]] std::string engineSays() const;
    /// Seconds, as the engine says, where it stands or plays; none before it says.
    [[nodiscard]] std::optional<double> engineTime() const;
    /// Shows a line that lasts from 1 s to 19 s: the film's first subtitle track chosen, or a file
    /// of that line added to the film and chosen.
    void chooseTheCue(bool fromAFile);

    QTemporaryDir m_logDir;
    RefusingPlaybackLog m_log;
    FakeKeepAwake m_keepAwake;
    TestClock m_clock;
    QQuickWindow m_window;
    QQuickItem m_surface;
    NativePlayer m_player;
};

/// Settings and an image cache in a private HOME, made before the player that may read them.
struct PlaybackSettingsGround
{
    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    QTemporaryDir m_dir;
    ImageCache m_images { m_dir.filePath("images") };
};

/// The player and a coordinator on the real settings, as the program runs them.
class CoordinatedPlayerTest : protected PlaybackSettingsGround, public PlayerTest
{
protected:
    PlaybackCoordinator m_coordinator { m_settings, m_images, Clock::system() };
};
