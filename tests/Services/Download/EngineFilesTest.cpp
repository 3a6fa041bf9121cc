/*
 * Pins what the engine and its daemon setup keep on disk: labels, scheduled starts, rescued
 * hashes, the daemon's state, the stopping record and the RPC credentials. Most tests write raw
 * JSON where the code expects it, call a static load or save function, then read the file back, so
 * that the stored form is checked as well as the round trip. The last two need no stored JSON:
 * they check the destination folder and the settings, which are read through functions. A
 * TestSandbox is declared first in each test, so it is destroyed after everything that works
 * inside it.
 */
#include "Persistence/AppSettings.h"
#include "Platform/AppPaths.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/DownloadEngine.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString supportFile(const QString& name)
{
    return AppPaths::supportDirectory() + QLatin1Char('/') + name;
}
QString engineStateFile()
{
    return DaemonSetup::configFolder() + QStringLiteral("/daemon.state");
}

// Replaces the whole content and creates missing parent folders. The ASSERT leaves this helper
// only: after a failed open the calling test goes on and fails on its own expectations. The file
// is closed on return, so the code under test reads the complete bytes.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file, invalid JSON and a JSON array all come back as an empty object, so a test sees
// absent values rather than an error.
QJsonObject readEngineObject(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

// Building an engine must have no effect on disk: the closing check fails if the constructor
// writes the daemon's settings.
TEST(EngineFiles, AFreshEngineStartsEmptyAndStopped)
{
    TestSandbox sandbox;
    TestClock clock;
    DownloadEngine engine({}, clock);

    EXPECT_TRUE(engine.labels().isEmpty());
    EXPECT_TRUE(engine.scheduledStarts().isEmpty());
    EXPECT_TRUE(engine.rescuedHashes().isEmpty());
    EXPECT_DOUBLE_EQ(engine.seedRatioLimit(), 2.0);
    EXPECT_EQ(engine.activePort(), 0);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.lastError());
    EXPECT_TRUE(engine.torrents().isEmpty());
    EXPECT_TRUE(engine.announceProblems().isEmpty());
    EXPECT_FALSE(engine.ratioAlert());
    EXPECT_FALSE(engine.peerPortIsOpen());
    EXPECT_FALSE(engine.portEstJoignable());
    EXPECT_FALSE(engine.blockedByTunnel());
    EXPECT_FALSE(engine.disqueRefuseLesEcritures());
    EXPECT_FALSE(QFile::exists(DaemonSetup::configFolder() + QStringLiteral("/settings.json")));
}

// The older form maps a hash straight to a title string. Loading accepts it, and the first save
// turns it into an object.
TEST(EngineFiles, OlderLabelsOfPlainTitlesLoadAndAreSavedInTheObjectForm)
{
    TestSandbox sandbox;
    write(supportFile("download-labels.json"), R"j({"aaa":"Le Film (2019)","bbb":"Série S01E02"})j");

    const QHash<QString, DownloadInfo> labels = DownloadEngine::loadLabels();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.value("aaa"), DownloadInfo { "Le Film (2019)" });

    DownloadEngine::saveLabels(labels);
    // The whole object is compared: members that were never set must be left out, not written as
    // null.
    EXPECT_EQ(readEngineObject(supportFile("download-labels.json")).value("aaa").toObject(),
        QJsonObject({ { "title", "Le Film (2019)" } }));
    EXPECT_EQ(DownloadEngine::loadLabels(), labels);
}

TEST(EngineFiles, LabelsKeepOnlyTheMembersTheyHave)
{
    TestSandbox sandbox;
    const QHash<QString, DownloadInfo> labels { { "aaa", DownloadInfo { "Titre", std::nullopt, std::nullopt, false } },
        { "bbb", DownloadInfo { "Autre", "https://image.example/p.jpg", "Nyaa", true } } };

    DownloadEngine::saveLabels(labels);

    const QJsonObject stored = readEngineObject(supportFile("download-labels.json"));
    // An explicit false is stored while the two nullopt members leave no key, so "not public" and
    // "unknown" stay distinct after a reload.
    EXPECT_EQ(stored.value("aaa").toObject(), QJsonObject({ { "title", "Titre" }, { "isPublicSource", false } }));
    EXPECT_EQ(DownloadEngine::loadLabels(), labels);
}

// Three ways of being unusable: text that does not parse, a date given as a string instead of a
// number, and an object where a list is expected.
TEST(EngineFiles, UnreadableFilesLoadAsEmpty)
{
    TestSandbox sandbox;
    write(supportFile("download-labels.json"), "pas du JSON");
    write(supportFile("download-starts.json"), R"({"aaa":"demain"})");
    write(supportFile("seeding-rescued.json"), R"({"aaa":1})");

    EXPECT_TRUE(DownloadEngine::loadLabels().isEmpty());
    EXPECT_TRUE(DownloadEngine::loadScheduledStarts().isEmpty());
    EXPECT_TRUE(DownloadEngine::loadRescued().isEmpty());
}

TEST(EngineFiles, StartsAreSecondsSince2001AndRescuedHashesASet)
{
    TestSandbox sandbox;
    // 787320000.5 s is 9112.5 days and half a second. Counted from 1 January 2001 UTC, 9112 days
    // lead to 13 December 2025, the half day to noon and the rest to the 500 ms expected below.
    write(supportFile("download-starts.json"), R"({"aaa":787320000.5})");
    write(supportFile("seeding-rescued.json"), R"(["aaa","bbb","aaa"])");

    const QHash<QString, QDateTime> starts = DownloadEngine::loadScheduledStarts();
    EXPECT_EQ(starts.value("aaa"), QDateTime(QDate(2025, 12, 13), QTime(12, 0, 0, 500), QTimeZone::utc()));
    EXPECT_EQ(DownloadEngine::loadRescued(), QSet<QString>({ "aaa", "bbb" }));

    DownloadEngine::saveScheduledStarts(starts);
    // Saving replaces the earlier list instead of adding to it: "aaa" and "bbb" are gone at the
    // next load.
    DownloadEngine::saveRescued({ "ccc" });
    EXPECT_DOUBLE_EQ(readEngineObject(supportFile("download-starts.json")).value("aaa").toDouble(), 787320000.5);
    EXPECT_EQ(DownloadEngine::loadRescued(), QSet<QString>({ "ccc" }));
}

TEST(EngineFiles, StateIsPrivateAndClearedOnlyWhenItsDaemonIsGone)
{
    TestSandbox sandbox;
    QDir().mkpath(DaemonSetup::configFolder());

    DownloadEngine::writeState(4242, 9099);
    EXPECT_EQ(DownloadEngine::readState(), std::optional<EngineState>({ 4242, 9099 }));
    EXPECT_EQ(QFile::permissions(engineStateFile()) & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A live process that is not a daemon of ours (here: this test) does not keep the record.
    DownloadEngine::writeState(::getpid(), 9099);
    DownloadEngine::clearState();
    EXPECT_FALSE(QFile::exists(engineStateFile()));

    // A pid written as a string names no process, and such a record is removed too instead of
    // staying behind.
    write(engineStateFile(), R"({"pid":"12","port":9098})");
    DownloadEngine::clearState();
    EXPECT_FALSE(QFile::exists(engineStateFile()));
    DownloadEngine::clearState(); // nothing to remove: no failure
}

// Cut down to pid_t, 4294967297 would read as 1.
TEST(EngineFiles, AStateNamingNoPossiblePidOrPortIsNoRecord)
{
    TestSandbox sandbox;
    // The remaining cases are a negative pid, one far beyond 64 bits, a fractional one, and ports
    // outside 1 to 65535. They must be refused while still JSON numbers, since a cast could turn
    // them into plausible values.
    for (const char* json :
        { R"({"pid":4294967297,"port":9098})", R"({"pid":-5,"port":9098})", R"({"pid":1e30,"port":9098})",
            R"({"pid":12.5,"port":9098})", R"({"pid":12,"port":70000})", R"({"pid":12,"port":0})" }) {
        write(engineStateFile(), json);
        EXPECT_FALSE(DownloadEngine::readState()) << json;
    }
    // Same layout with possible values: the refusals above come from the numbers, not from the
    // shape of the record.
    write(engineStateFile(), R"({"pid":12,"port":9098})");
    EXPECT_EQ(DownloadEngine::readState(), std::optional<EngineState>({ 12, 9098 }));
}

// A pid given later to another process comes with another start: it is not taken for the daemon.
TEST(EngineFiles, ADaemonOnItsWayOutIsKnownByItsPidAndItsStart)
{
    TestSandbox sandbox;
    const QString stopping = DaemonSetup::configFolder() + "/daemon.stopping";

    DownloadEngine::recordStopping(::getpid()); // any live process will do: this test
    EXPECT_EQ(DownloadEngine::stoppingDaemons(), QList<pid_t> { ::getpid() });
    EXPECT_EQ(QFile::permissions(stopping) & (QFile::ReadGroup | QFile::ReadOther), 0);

    QJsonDocument recorded = QJsonDocument::fromJson([&] {
        QFile file(stopping);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    QJsonObject entry = recorded.array().at(0).toObject();
    // One more than the recorded start, with the pid still alive, imitates a pid that was given to
    // another process.
    entry.insert("start", entry.value("start").toInteger() + 1);
    write(stopping, QJsonDocument(QJsonArray { entry }).toJson());

    // This read is also what deletes the file, so it has to come before the check that the file is
    // gone.
    EXPECT_TRUE(DownloadEngine::stoppingDaemons().isEmpty());
    EXPECT_FALSE(QFile::exists(stopping)); // forgotten once it names no live daemon
}

TEST(EngineFiles, CredentialsAreMadeOnceAndKeptPrivate)
{
    TestSandbox sandbox;
    const QString folder = DaemonSetup::configFolder();

    // The second call must find the stored pair. A new password there would no longer match the
    // one prepareSettings writes for the daemon.
    const RPCCredentials first = DaemonSetup::credentials(folder);
    const RPCCredentials again = DaemonSetup::credentials(folder);
    ASSERT_TRUE(DaemonSetup::prepareSettings(folder, first).ok());

    EXPECT_EQ(first, again);
    EXPECT_GE(first.password.size(), 30);
    const QString settings = folder + QStringLiteral("/settings.json");
    for (const QString& path : { folder + QStringLiteral("/rpc-credentials.json"), settings })
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0)
            << path.toStdString();
    EXPECT_EQ(readEngineObject(settings).value("rpc-authentication-required"), QJsonValue(true));
    EXPECT_EQ(readEngineObject(settings).value("rpc-password").toString(), first.password);
}

TEST(DownloadEngineDestination, IsTheKindsFolderWhenWritableElseDownloads)
{
    TestSandbox sandbox;
    TestClock clock;
    const QString films = sandbox.path("Films");
    QDir().mkpath(films);
    const QString locked = sandbox.path("Séries");
    QDir().mkpath(locked);
    // Readable and enterable but not writable: the folder exists, so only a check of write access
    // can send the series to Downloads.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    DownloadEngineSettings settings;
    settings.moviesFolder = [films] { return std::optional<QString>(films); };
    settings.seriesFolder = [locked] { return std::optional<QString>(locked); };
    DownloadEngine engine(settings, clock);
    DownloadEngine unset({}, clock);

    EXPECT_EQ(engine.defaultDestination(MediaKind::movie), films);
    EXPECT_EQ(unset.defaultDestination(MediaKind::series), QDir::homePath() + "/Downloads");
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(engine.defaultDestination(MediaKind::series), QDir::homePath() + "/Downloads");
    }
}

TEST(DownloadEngineSettings, FollowTheUsersSettingsAsTheyChange)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings appSettings(defaults);
    // Taken before the changes below. The struct holds functions that read AppSettings when
    // called, so 9098 becomes 9200 without building it again, and appSettings has to outlive it.
    const DownloadEngineSettings settings = DownloadEngineSettings::following(appSettings);
    EXPECT_EQ(settings.transmissionPort(), 9098);
    EXPECT_EQ(settings.peerPort(), 51402);

    appSettings.setTransmissionPort(9200);
    appSettings.setPeerPort(80);
    appSettings.setMoviesFolderPath(sandbox.path("Films"));

    EXPECT_EQ(settings.transmissionPort(), 9200);
    EXPECT_EQ(settings.peerPort(), 80);
    EXPECT_EQ(settings.moviesFolder(), std::optional<QString>(sandbox.path("Films")));
    EXPECT_FALSE(settings.seriesFolder());
}
