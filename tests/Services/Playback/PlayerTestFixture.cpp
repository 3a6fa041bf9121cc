/*
 * Runs a real player for the tests and keeps what is needed to explain a failure. SetUp gives the
 * player a surface, notes each picture it shows and starts the engine; the tests then drive the
 * player and wait through waitFor(). Lines from libVLC's threads and from the interface thread
 * meet in EngineEvidence under one lock, and TearDown saves them with the log when the test has
 * failed.
 */
#include "PlayerTestFixture.h"

#include "Platform/VlcMediaPlayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <iostream>

namespace {

constexpr int Patience = 15000; // ms
constexpr qsizetype EvidencePrinted = 80; // lines

// Must be called while a test runs, as gtest has no current test otherwise. Parameterized names
// contain slashes, which would be taken for folders. The process id and the time keep parallel or
// repeated runs from overwriting each other's file.
QString evidenceFileName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name());
    name.replace(u'/', u'_');
    return QStringLiteral("%1-%2-%3.log")
        .arg(name)
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// Called from several threads. The line is stamped before the lock is taken, so two threads' lines
// can stand slightly out of time order. An event reads like "   1.234 [ui] » text", and events()
// relies on that "» " mark to find it.
void EngineEvidence::add(const QString& line, bool event)
{
    const bool interfaceThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    const QString stamped = QStringLiteral("%1 %2 %3%4")
                                .arg(double(m_started.elapsed()) / 1000.0, 8, 'f', 3)
                                .arg(interfaceThread ? QStringLiteral("[ui] ") : QStringLiteral("[vlc]"))
                                .arg(event ? QStringLiteral("» ") : QString())
                                .arg(line);
    const std::lock_guard lock(m_lock);
    m_lines.push_back(stamped);
    if (m_lines.size() > Kept)
        m_lines.pop_front();
}

QStringList EngineEvidence::lines() const
{
    const std::lock_guard lock(m_lock);
    return QStringList(m_lines.begin(), m_lines.end());
}

QStringList EngineEvidence::events() const
{
    // Looks only at the first digit: reports of 37 or 100 are left out, while a 0, the buffer
    // emptied, is kept.
    static const QRegularExpression filling(QStringLiteral("» MediaPlayerBuffering [1-9]"));
    QStringList found;
    for (const QString& line : lines()) {
        if (line.contains(QStringLiteral("» ")) && !line.contains(filling))
            found.append(line);
    }
    return found;
}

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
    // Wakes a thread still waiting in createLibrary(). Both releases belong in this body because
    // m_player, declared last, is the first member destroyed after it.
    m_log.releaseLibraries();
}

void PlayerTest::SetUp()
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    m_surface.setParentItem(m_window.contentItem());
    m_surface.setSize({ 320, 180 });
    m_player.setSurface(&m_surface);
    // What each picture shown carried: whether a line was drawn, and where the player stood.
    QObject::connect(&m_player.frames(), &VideoFrames::frameReady, &m_player, [this] {
        // Recorded as an event so that it passes the filter of events() and is printed after a
        // failure.
        m_log.evidence().add(QStringLiteral("picture %1 shown, %2 subtitle pixels, at %3 s, %4")
                                 .arg(m_player.frames().frameCount())
                                 .arg(subtitlePixels(m_player.frames().latest()))
                                 .arg(m_player.position())
                                 .arg(m_player.isPlaying() ? "playing" : "paused"),
            true);
    });
    // As the program does at launch, and ready before the test opens a film, unless the test is
    // of an opening that comes first.
    m_player.prepareEngine();
    // createLibrary() waits while libraries are held, and the test that would release them has not
    // begun, so asking for one here could block for good. A test that wants them held must say so
    // before SetUp, for instance in its constructor.
    if (!m_log.holdsLibraries())
        (void)m_log.library();
}

// Runs while m_logDir still exists. The log is copied to the system's temporary folder because the
// scratch folder goes with the fixture.
void PlayerTest::TearDown()
{
    if (!HasFailure())
        return;
    const QStringList lines = m_log.evidence().lines();
    QFile log(m_log.filePath());
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(no log)");
    const QString folder = QDir::temp().filePath(QStringLiteral("vimbo-lecteur-preuves"));
    QDir().mkpath(folder);
    QFile kept(QDir(folder).filePath(evidenceFileName()));
    if (kept.open(QIODevice::WriteOnly)) {
        kept.write("--- lecteur.log ---\n" + logged + "\n--- the engine's last lines and events ---\n");
        kept.write(lines.join(u'\n').toUtf8() + '\n');
    }
    const QStringList events = m_log.evidence().events();
    // With 200 events the print starts at index 120; with 30 the difference is negative and is
    // raised to 0, so they are all printed.
    std::cerr << "The engine's log and last events are kept in " << kept.fileName().toStdString()
              << "; its last events and controls:\n"
              << events.mid(std::max<qsizetype>(0, events.size() - EvidencePrinted)).join(u'\n').toStdString() << '\n';
}

// Qt events are processed between checks, so the player's signals and timers go on working during
// the wait. The result is false once the ceiling is reached.
bool PlayerTest::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, Patience);
}

// Empty both when the player has no engine yet and when the engine has no time to give; 1500 ms
// comes back as 1.5.
std::optional<double> PlayerTest::engineTime() const
{
    const auto* engine = m_player.findChild<VlcMediaPlayer*>();
    const auto time = engine ? engine->time() : std::nullopt;
    if (!time)
        return std::nullopt;
    return double(time->count()) / 1000.0;
}

std::string PlayerTest::engineSays() const
{
    const auto* engine = m_player.findChild<VlcMediaPlayer*>();
    if (!engine)
        return " (no engine)";
    const auto time = engineTime();
    const QString at = time ? QString::number(*time, 'f', 3) + " s" : QStringLiteral("no time");
    return QStringLiteral(" (engine at %1, %2)").arg(at, engine->hasEnded() ? "ended" : "not ended").toStdString();
}

// Without a file, the film must already list at least one subtitle track. An assertion that fails
// here only leaves this function, so the caller goes on unless it checks for the failure.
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
    // Counted before attaching, since one track more is the sign that the player has taken the
    // file.
    const qsizetype tracks = m_player.subtitleTracks().size();
    m_player.attachSubtitles(cue, true);
    ASSERT_TRUE(waitFor([&] { return m_player.subtitleTracks().size() == tracks + 1; }));
}
