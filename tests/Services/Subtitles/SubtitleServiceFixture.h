/*
 * Gives each subtitle service test a complete service whose outside world is under the test's
 * control. Tests fill tables of canned answers, which the fake server looks up for every request
 * no route of its own has claimed, then run a fetch to its end by driving the test clock. Helpers
 * build library films backed by real files, place files in the store and list the searches
 * received.
 */
#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "SubtitleFixtures.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// A subtitle service in a private HOME, its search and downloads on a fake server, its dates and
/// waits on a test clock, its media probe on the real libVLC.
class SubtitleServiceTest : public ::testing::Test
{
protected:
    // The handler reads the tables at request time, so a test may fill or change them after the
    // service is built.
    SubtitleServiceTest()
    {
        m_server.fallback([this](const RecordedRequest& request) { return answer(request); });
    }

    [[nodiscard]] SubtitleService::Options options() const
    {
        SubtitleService::Options options;
        options.searchRoot = m_server.baseUrl().toString() + QStringLiteral("/search/");
        options.allowLoopbackHTTP = true;
        // A fixed zone keeps the day on which the quota restarts independent of the machine's own.
        options.zone = QTimeZone::utc();
        return options;
    }

    /// The search answer for a path after "/search/", and the files behind "/dl/".
    FakeResponse answer(const RecordedRequest& request) const
    {
        // Drops the empty part before the first slash and the first word: "/search/a/b" gives
        // "a/b".
        const QString key = request.path.section(u'/', 2);
        // An unplanned search finds nothing, while an unplanned download fails with 404.
        if (request.path.startsWith(u"/search/"))
            return m_searches.value(key, FakeResponse::json("[]"));
        return m_downloads.value(request.path, FakeResponse::text("{}", 404));
    }

    /// One search result offering `id`, downloaded from "/dl/<id>".
    [[nodiscard]] QJsonObject result(const QString& id, const QString& format = QStringLiteral("srt")) const
    {
        return QJsonObject { { "IDSubtitleFile", id }, { "SubFileName", id + "." + format }, { "SubFormat", format },
            { "SubDownloadsCnt", "10" }, { "SubDownloadLink", m_server.baseUrl().toString() + "/dl/" + id } };
    }

    // Offering again for the same path replaces the earlier answer.
    void offer(const QString& searchPath, const QList<QJsonObject>& results)
    {
        QJsonArray array;
        for (const QJsonObject& object : results)
            array.append(object);
        m_searches.insert(searchPath, FakeResponse::json(QJsonDocument(array).toJson()));
    }

    // Kept in order of arrival with repeats, so tests can check both sequence and count.
    [[nodiscard]] QStringList searchPaths() const
    {
        QStringList paths;
        for (const RecordedRequest& request : m_server.requests()) {
            if (request.path.startsWith(u"/search/"))
                paths.append(request.path.section(u'/', 2));
        }
        return paths;
    }

    /// A film with one file of `bytes` bytes in the sandbox.
    [[nodiscard]] LibraryItem film(const QString& fileID, qint64 bytes = 1000, const QString& name = {})
    {
        LibraryItem item;
        item.media.id = QStringLiteral("M-") + fileID;
        item.media.title = QStringLiteral("Le Départ");
        item.media.year = 1999;
        VideoFile file;
        file.id = fileID;
        file.mediaID = item.media.id;
        file.filename = name.isEmpty() ? fileID + QStringLiteral(".mkv") : name;
        file.path = m_sandbox.path(QStringLiteral("Films/") + file.filename);
        file.addedAt = m_clock.now();
        QFile data(file.path);
        // EXPECT is used because ASSERT cannot return from a function that yields a value. The
        // file is only stretched to its size, with no content written.
        EXPECT_TRUE(data.open(QIODevice::WriteOnly) && data.resize(bytes));
        item.files = { file };
        return item;
    }

    SubtitleFetch outcome(const LibraryItem& item, bool manual = false)
    {
        // Only the item's first file is ever fetched.
        return TestTasks::drive(m_service.fetch(item, item.files.first(), manual), m_clock);
    }
    /// The stored file of a fetch, if any.
    std::optional<QString> fetch(const LibraryItem& item, bool manual = false)
    {
        // Every outcome without a file becomes nullopt here; use outcome() when a test must tell a
        // failure from a limit or an empty search.
        return outcome(item, manual).stored();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QString storePath(const QString& name) { return QDir(SubtitleStore::directory()).filePath(name); }

    // Members are built in this order and destroyed in reverse. The service comes last because it
    // is handed the settings, client, player and clock, and because options() asks m_server for
    // its address.
    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    FakeHttpServer m_server;
    // Keyed by what follows "/search/", whereas m_downloads is keyed by the whole path, "/dl/"
    // included.
    QHash<QString, FakeResponse> m_searches;
    QHash<QString, FakeResponse> m_downloads;
    TestClock m_clock;
    HTTPClient m_http { m_clock };
    QTemporaryDir m_logDir;
    // The dummy audio output keeps libVLC from needing a sound device.
    PlaybackLog m_player { { m_logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") } } };
    SubtitleService m_service { m_settings, m_http, m_player, m_clock, options() };
};
