// Outside answers built to hold the interface thread, replayed against the program's own services:
// a Torznab answer with one element of 64,000 attributes and one whose item has a 4 MiB title (both
// through the release search, which ranks what it finds), a TMDB search page at the 8 MiB cap and a
// person with 100,000 credits (through the metadata service), and a daemon whose one finished
// transfer holds 300,000 files (through the download engine's start and first passes). The fake
// servers run on a thread of their own, so that writing a 36 MB answer is not counted. For each case:
// the interface thread's longest hold (`InterfaceHold`, a call posted every 5 ms), the processor
// time the interface thread spent, the wall time, what came back and the resident memory's growth.
// Aim: a hold of 100 ms at most for every case.

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FakeTransmission.h"
#include "InterfaceHold.h"
#include "Platform/HeapPolicy.h"
#include "ResidentPeak.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Network/HTTPClient.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr qint64 MiB = 1024 * 1024;

/// Fake servers made, set up and destroyed on a thread of their own.
class ServerThread
{
public:
    ServerThread()
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    /// Runs `work` on the servers' thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&m_anchor, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_anchor;
};

/// One fake HTTP server living on the servers' thread.
class ThreadedServer
{
public:
    ThreadedServer(ServerThread& thread, const std::function<void(FakeHttpServer&)>& setUp)
        : m_thread(thread)
    {
        m_thread.run([this, &setUp] {
            m_server = new FakeHttpServer;
            setUp(*m_server);
            m_base = m_server->baseUrl().toString();
        });
    }
    ~ThreadedServer()
    {
        m_thread.run([this] { delete m_server; });
    }
    ThreadedServer(const ThreadedServer&) = delete;
    ThreadedServer& operator=(const ThreadedServer&) = delete;

    [[nodiscard]] const QString& base() const { return m_base; }

private:
    ServerThread& m_thread;
    FakeHttpServer* m_server = nullptr;
    QString m_base;
};

/// Turns the event loop for `span`: the probe's call still queued behind a hold that ended with
/// the task runs, and the hold is counted.
void turnFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The processor time of the calling thread, in milliseconds.
double threadProcessorMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures
{
    double holdMs = 0;
    double interfaceProcessorMs = 0;
    qint64 wallMs = 0;
    qint64 growthMB = 0;
    QString outcome;
};

/// Runs the service's task to its end under the probe.
template <typename T> Figures measured(QCoro::Task<T> task, const std::function<QString(const T&)>& describe)
{
    ResidentPeak memory;
    InterfaceHold::Probe probe;
    QElapsedTimer wall;
    wall.start();
    const double processorBefore = threadProcessorMs();
    const T value = TestTasks::finish(std::move(task));
    const qint64 elapsed = wall.elapsed();
    const double processor = threadProcessorMs() - processorBefore;
    turnFor(std::chrono::milliseconds(100));
    return { probe.longestMilliseconds(), processor, elapsed, memory.growth() / MiB, describe(value) };
}

void print(const char* name, const Figures& figures)
{
    std::printf("%-22s interface tenue au plus %8.1f ms | processeur de l'interface %7.1f ms | %6lld ms en tout | "
                "+%4lld Mo | %s\n",
        name, figures.holdMs, figures.interfaceProcessorMs, qlonglong(figures.wallMs), qlonglong(figures.growthMB),
        qPrintable(figures.outcome));
    std::fflush(stdout);
}

// Torznab answers.

QByteArray feedAround(const QByteArray& items)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><title>I</title>)"
        + items + "</channel></rss>";
}

QByteArray manyAttributes()
{
    QByteArray element = "<item><title>Film.2020.1080p</title><link>http://127.0.0.1/dl/1</link><x";
    for (int i = 0; i < 64'000; ++i)
        element += " a" + QByteArray::number(i) + "=\"\"";
    return feedAround(element + "/></item>");
}

QByteArray longTitle()
{
    const QByteArray title = "Film.2020.1080p." + QByteArray(4 * MiB - 4096, 'x');
    return feedAround("<item><title>" + title + "</title><link>http://127.0.0.1/dl/1</link></item>");
}

QString describedReleases(const ReleaseAvailability::SearchOutcome& outcome)
{
    qsizetype longest = 0;
    for (const ReleaseResult& release : outcome.releases)
        longest = std::max(longest, release.title.size());
    return QStringLiteral("%1 résultat(s), titre le plus long %2 caractères").arg(outcome.releases.size()).arg(longest);
}

Figures torznabCase(ServerThread& servers, const QByteArray& answer)
{
    ThreadedServer indexer(servers, [&answer](FakeHttpServer& server) {
        server.route("GET", "/api", FakeResponse::text(answer).withHeader("Content-Type", "application/rss+xml"));
    });
    QTemporaryDir folder;
    TestClock clock;
    QNetworkAccessManager network;
    IndexerThrottle throttle(clock);
    SourceReputation reputation(clock, folder.filePath("source-reputation.json"));
    ReleaseRanking ranking(reputation);
    ReleaseAvailability availability(throttle, network, ranking, clock, folder.filePath("availability.json"));
    availability.update(
        QList<TorznabSource> { { QUuid::createUuid(), "Indexeur", indexer.base() + "/api", true, {} } });
    return measured<ReleaseAvailability::SearchOutcome>(
        availability.freeSearch("Film 2020", MediaKind::movie, {}), &describedReleases);
}

// TMDB answers.

QByteArray searchPage()
{
    QByteArray results;
    for (int id = 1; results.size() < 8 * MiB - 64 * 1024; ++id) {
        if (id > 1)
            results += ',';
        results += R"({"id":)" + QByteArray::number(id) + R"(,"title":"Film )" + QByteArray::number(id)
            + R"(","original_title":"Film","release_date":"2020-01-01","poster_path":"/p.jpg","vote_average":7.1,"popularity":3.5,"overview":"Un film."})";
    }
    return R"({"page":1,"results":[)" + results + R"(],"total_results":1})";
}

QByteArray personCredits()
{
    QByteArray cast;
    for (int id = 1; id <= 100'000; ++id) {
        if (id > 1)
            cast += ',';
        // Within the 8 MiB cap: about 6 MB.
        cast += R"({"id":)" + QByteArray::number(id) + R"(,"title":"F)" + QByteArray::number(id)
            + R"(","release_date":")" + QByteArray::number(1900 + id % 120) + R"(-01-01"})";
    }
    return R"({"id":7,"cast":[)" + cast + "]}";
}

Figures tmdbCase(ServerThread& servers, const QString& path, const QByteArray& answer,
    const std::function<Figures(MetadataService&)>& replay)
{
    ThreadedServer tmdb(servers, [&](FakeHttpServer& server) {
        server.route("GET", path, FakeResponse::json(answer));
        server.route("GET", "/3/person/7", FakeResponse::json(R"({"id":7,"name":"Quelqu'un","biography":""})"));
    });
    HTTPClient http(Clock::system());
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = tmdb.base();
    endpoints.omdbApiBase = tmdb.base();
    endpoints.tmdbRelaySwitch = &tmdbSwitch;
    endpoints.omdbRelaySwitch = &omdbSwitch;
    MetadataService metadata(http, Clock::system(), MetadataConfiguration { "cle", {}, "fr-FR" }, endpoints);
    return replay(metadata);
}

Figures searchPageCase(ServerThread& servers)
{
    return tmdbCase(servers, "/3/search/movie", searchPage(), [](MetadataService& metadata) {
        return measured<MetadataService::Candidates>(
            metadata.searchCandidates(MediaKind::movie, "Film", 1), [](const MetadataService::Candidates& candidates) {
                return candidates ? QStringLiteral("%1 candidat(s)").arg(candidates->size())
                                  : QStringLiteral("échec : ") + candidates.error().description();
            });
    });
}

Figures personCase(ServerThread& servers)
{
    using Answer = Result<TMDBClient::Filmography, HTTPError>;
    return tmdbCase(servers, "/3/person/7/combined_credits", personCredits(), [](MetadataService& metadata) {
        return measured<Answer>(metadata.filmography(7), [](const Answer& answer) {
            return answer ? QStringLiteral("%1 rôle(s) gardés").arg(answer->roles.size())
                          : QStringLiteral("échec : ") + answer.error().description();
        });
    });
}

// The download daemon.

QJsonObject hugeTransfer(const QString& folder)
{
    QJsonObject entry = FakeTransmission::transfer(1, QString(40, u'a'), 6, 1.0, folder);
    QJsonArray files;
    QJsonArray stats;
    for (int i = 0; i < 300'000; ++i) {
        files.append(QJsonObject { { "name", QStringLiteral("Pack/dossier %1/fichier %2.txt").arg(i / 1000).arg(i) },
            { "length", 10 }, { "bytesCompleted", 10 } });
        stats.append(QJsonObject { { "bytesCompleted", 10 }, { "wanted", true }, { "priority", 0 } });
    }
    entry.insert("files", files);
    entry.insert("fileStats", stats);
    return entry;
}

QCoro::Task<int> startAndPoll(DownloadEngine& engine)
{
    co_await engine.start();
    co_await engine.refresh();
    co_await engine.refresh();
    co_return engine.torrents().isEmpty() ? -1 : int(engine.torrents().constFirst().files.size());
}

Figures daemonCase(ServerThread& servers, const QString& sandboxRoot)
{
    FakeTransmission* daemon = nullptr;
    servers.run([&] {
        daemon = new FakeTransmission;
        daemon->torrents = QJsonArray { hugeTransfer(sandboxRoot + "/Téléchargements") };
        daemon->onlyFieldsAsked = true;
        daemon->recordAsOurDaemon(sandboxRoot);
    });
    int port = 0;
    servers.run([&] { port = daemon->port(); });
    Figures figures;
    {
        TestClock clock; // the poll loop waits on virtual time: only the passes asked for run
        DownloadEngineSettings settings;
        settings.transmissionPort = [port] { return port; };
        DownloadEngine engine(settings, clock);
        figures = measured<int>(startAndPoll(engine), [](const int& files) {
            return files < 0 ? QStringLiteral("aucun transfert") : QStringLiteral("%1 fichier(s) gardés").arg(files);
        });
    }
    servers.run([&] { delete daemon; });
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    HeapPolicy::apply(); // as the program's main() does, first
    TestSandbox sandbox;
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false"));
    ServerThread servers;
    {
        InterfaceHold::Probe idle;
        turnFor(std::chrono::milliseconds(500));
        std::printf("%-22s interface tenue au plus %8.1f ms\n", "au repos", idle.longestMilliseconds());
    }
    print("torznab-attributs", torznabCase(servers, manyAttributes()));
    print("torznab-titre-4Mio", torznabCase(servers, longTitle()));
    print("tmdb-page-8Mio", searchPageCase(servers));
    print("tmdb-personne", personCase(servers));
    print("moteur-300000-fichiers", daemonCase(servers, sandbox.root()));
    return 0;
}
