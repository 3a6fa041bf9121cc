// Outside answers built to hold the interface thread, replayed against the program's own services:
// a Torznab answer with one element of 64,000 attributes, one whose item has a 4 MiB title and one
// whose document type gives hundreds of defaults to each item, in UTF-8 and in UTF-16, hidden behind
// a processing instruction's quote (at 1 MB and at the 4 MiB cap), in UTF-7 and in EBCDIC, and a
// valid answer of 62,000 releases (all through the release search, which ranks what it finds), a
// TMDB search page at the 8 MiB cap and a person with 100,000 credits (through the metadata
// service), and a daemon whose one finished transfer holds 300,000 files (through the download
// engine's start and first passes). The fake servers run on a thread of their own, so that writing
// a 36 MB answer is not counted. For each case: the interface thread's longest hold
// (`InterfaceHold`, a call posted every 5 ms), the processor time the interface thread spent, the
// wall time, what came back and the resident memory's growth. Aim: a hold of 100 ms at most for
// every case.
// Then the pool: a poster (downloaded and decoded) and a TMDB answer, timed alone, then while a
// search's worth of heavy index answers is being read, on the release sources' own pool as the
// program reads them and, for reference, on the shared pool as they were read before. Aim: the
// poster and the TMDB answer served within their usual time.
// Then pictures (`PictureCases.h`). `bench_HostileAnswers images` runs those alone.

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FakeTransmission.h"
#include "GeneratedFiles.h"
#include "HostileXml.h"
#include "InterfaceHold.h"
#include "LongAnswer.h"
#include "MatroskaBytes.h"
#include "PictureCases.h"
#include "Platform/HeapPolicy.h"
#include "Platform/OutsideReading.h"
#include "ResidentPeak.h"
#include "ServerThread.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Download/TorznabIndex.h"
#include "Services/Download/TorznabParser.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Metadata/TMDBRecords.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/MatroskaCues.h"
#include "Services/Playback/MatroskaIds.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr qint64 MiB = 1024 * 1024;

/// Turns the event loop for `span`: the probe's call still queued behind a hold that ended with
/// the task runs, and the hold is counted.
void turnFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The processor time of the calling thread, or with `CLOCK_PROCESS_CPUTIME_ID` of the process, in
/// milliseconds.
double processorMs(clockid_t clock = CLOCK_THREAD_CPUTIME_ID)
{
    timespec now {};
    ::clock_gettime(clock, &now);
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
    const double processorBefore = processorMs();
    const T value = TestTasks::finish(std::move(task));
    const qint64 elapsed = wall.elapsed();
    const double processor = processorMs() - processorBefore;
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

/// A feed of one item after its XML declaration and `prolog`.
QByteArray feedAfter(const QByteArray& prolog)
{
    const QByteArray feed = feedAround("<item><title>Film.2020.1080p</title><link>http://127.0.0.1/dl/1</link></item>");
    const qsizetype declarationEnd = feed.indexOf("?>") + 2;
    return feed.first(declarationEnd) + prolog + feed.sliced(declarationEnd);
}

/// A document type giving `item` a default for each of `declarations` × `perDeclaration`
/// attributes (200 × 300: about 1 MB).
QByteArray attributeDefaults(int declarations = 200, int perDeclaration = 300)
{
    return feedAfter("<!DOCTYPE rss [" + HostileXml::attributeDefaults(declarations, perDeclaration).join() + "]>");
}

/// The same document type in UTF-16, which Qt reads as well: 30,000 defaults, 100 a declaration so
/// that each stays within the tag bounds at two bytes a character (about 1 MB).
QByteArray attributeDefaultsInUtf16()
{
    QByteArray answer = attributeDefaults(300, 100);
    answer.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(answer));
}

/// What Qt's reader alone takes over `answer`: all the program did with such an answer when Qt's
/// reader read the index answers.
qint64 qtReaderMilliseconds(const QByteArray& answer)
{
    QElapsedTimer timer;
    timer.start();
    QXmlStreamReader reader(answer);
    while (!reader.atEnd())
        reader.readNext();
    return timer.elapsed();
}

void printQtReaderAlone(const char* name, const QByteArray& answer)
{
    std::printf("%-22s lecteur de Qt seul sur ces %lld Kio (ce qu'il en coûtait avant) : %lld ms\n", name,
        qlonglong(answer.size() / 1024), qlonglong(qtReaderMilliseconds(answer)));
}

QString describedReleases(const ReleaseAvailability::SearchOutcome& outcome)
{
    qsizetype longest = 0;
    for (const ReleaseResult& release : outcome.releases)
        longest = std::max(longest, release.title.size());
    return QStringLiteral("%1 résultat(s), titre le plus long %2 caractères").arg(outcome.releases.size()).arg(longest);
}

Figures torznabCase(ServerThread& servers, const QByteArray& answer,
    std::function<void(const ReleaseAvailability::Releases&)> onPartial = {})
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
        availability.freeSearch("Film 2020", MediaKind::movie, std::move(onPartial)), &describedReleases);
}

// Document types by the routes a byte scan in front of Qt's reader missed.

/// The same document type behind a processing instruction's quote, in UTF-7 and in EBCDIC, at about
/// 1 MB each.
QList<std::pair<const char*, QByteArray>> documentTypeRouteAnswers()
{
    const QByteArray answer = attributeDefaults();
    return {
        { "torznab-DTD-guillemets", feedAfter(HostileXml::behindQuotes(HostileXml::attributeDefaults(200, 300))) },
        { "torznab-DTD-UTF-7", HostileXml::declaredIn(answer, "UTF-7") },
        { "torznab-DTD-EBCDIC", HostileXml::declaredIn(answer, "IBM037") },
    };
}

/// Each route at about 1 MB beside what Qt's reader alone took over it (what the program did with
/// it before), then the quotes' route at the answer's cap (234,000 defaults), where Qt's reader took
/// about 6 minutes.
void documentTypeRoutes(ServerThread& servers)
{
    for (const auto& [name, answer] : documentTypeRouteAnswers()) {
        printQtReaderAlone(name, answer);
        print(name, torznabCase(servers, answer));
    }
    // 4.0 MiB, within the answer's cap.
    const QByteArray atTheCap = feedAfter(HostileXml::behindQuotes(HostileXml::attributeDefaults(780, 300)));
    std::printf("%-22s %lld Kio\n", "torznab-DTD-guill.-4Mio", qlonglong(atTheCap.size() / 1024));
    print("torznab-DTD-guill.-4Mio", torznabCase(servers, atTheCap));
}

void torznabCases(ServerThread& servers)
{
    print("torznab-attributs", torznabCase(servers, manyAttributes()));
    print("torznab-titre-4Mio", torznabCase(servers, longTitle()));
    for (const auto& [name, answer] : { std::pair("torznab-DTD", attributeDefaults()),
             std::pair("torznab-DTD-UTF-16", attributeDefaultsInUtf16()) }) {
        printQtReaderAlone(name, answer);
        print(name, torznabCase(servers, answer));
    }
    documentTypeRoutes(servers);
}

/// A valid answer of 62,000 releases, searched as the release picker searches: with a report of the
/// ranked list at each answer.
void longAnswerCase(ServerThread& servers)
{
    const QByteArray answer = longTorznabAnswer(62'000);
    std::printf("%-22s %lld Kio\n", "torznab-62000-items", qlonglong(answer.size() / 1024));
    print("torznab-62000-items", torznabCase(servers, answer, [](const ReleaseAvailability::Releases&) {}));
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

// The pool.

/// One of the heaviest answers the program still reads whole: 4 MiB of elements of 40 attributes
/// each (a tree of 28 MiB, within the reader's cap on memory).
QByteArray heavyAnswer()
{
    QByteArray element = "<x";
    for (int a = 0; a < 40; ++a)
        element += " b" + QByteArray::number(a) + "=\"\"";
    element += "/>";
    QByteArray items = "<item><title>Film.2020.1080p</title><link>http://127.0.0.1/dl/1</link></item>";
    while (items.size() < 4 * MiB - 4096)
        items += element;
    return feedAround(items);
}

/// What the program's reader takes over `answer`.
qint64 readingMilliseconds(const QByteArray& answer)
{
    QElapsedTimer timer;
    timer.start();
    TorznabParser parser(QStringLiteral("seule"));
    (void)parser.read(answer);
    return timer.elapsed();
}

QByteArray posterBytes()
{
    QImage image(500, 750, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

struct Served
{
    qint64 posterMs = -1;
    qint64 tmdbMs = -1;
};

/// A poster downloaded and decoded (a cache of its own, so that nothing is on disk yet) and a TMDB
/// search page decoded, asked together, each timed to its end.
Served served(const QString& base, const QString& cacheFolder)
{
    ImageCache images(cacheFolder);
    HTTPClient tmdb(Clock::system());
    std::optional<std::optional<QImage>> picture;
    std::optional<Result<TMDBSearchResponse<TMDBMovieSummary>, HTTPError>> answer;
    QElapsedTimer timer;
    timer.start();
    auto fetching = TestTasks::store(images.image(base + "/affiche.jpg", 500), picture);
    auto asking = TestTasks::store(
        tmdb.get<TMDBSearchResponse<TMDBMovieSummary>>(QUrl(base + "/3/search/movie"), {}, 1), answer);
    Served times;
    while (times.posterMs < 0 || times.tmdbMs < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (picture && times.posterMs < 0)
            times.posterMs = picture->has_value() ? timer.elapsed() : 0;
        if (answer && times.tmdbMs < 0)
            times.tmdbMs = answer->ok() ? timer.elapsed() : 0;
    }
    return times;
}

void printServed(const char* name, const Served& times, const QString& more = {})
{
    std::printf("%-34s affiche %5lld ms | réponse TMDB %5lld ms%s\n", name, qlonglong(times.posterMs),
        qlonglong(times.tmdbMs), qPrintable(more));
    std::fflush(stdout);
}

/// A search's worth of heavy answers read on the shared pool, as index answers were before they
/// had a pool of their own, while the poster and the TMDB answer are asked for.
Served servedBesideSharedReadings(const QString& base, const QString& cacheFolder, const QByteArray& answer, int count)
{
    std::vector<QFuture<bool>> readings;
    for (int i = 0; i < count; ++i) {
        readings.push_back(Background::run([answer] {
            TorznabParser parser(QStringLiteral("avant"));
            return !parser.read(answer).has_value();
        }));
    }
    const Served times = served(base, cacheFolder);
    for (QFuture<bool>& reading : readings)
        reading.waitForFinished();
    return times;
}

/// The same answers searched through the program's Torznab client, from as many indexes: once every
/// answer has come, they are read on the release sources' pool while the poster and the TMDB answer
/// are asked for.
Served servedBesideIndexSearches(const QString& base, const QString& cacheFolder, int count, qint64& searchesMs)
{
    QNetworkAccessManager network;
    IndexerThrottle throttle(Clock::system());
    int answered = 0;
    QObject::connect(&network, &QNetworkAccessManager::finished, &network, [&answered] { ++answered; });
    QElapsedTimer timer;
    timer.start();
    std::vector<std::optional<Result<QList<ReleaseResult>, TorznabError>>> outcomes(static_cast<std::size_t>(count));
    std::vector<QCoro::Task<>> searches;
    for (int i = 0; i < count; ++i) {
        const TorznabIndex index(
            { QUuid::createUuid(), "Indexeur", base + "/api" + QString::number(i), true, {} }, throttle, network);
        searches.push_back(
            TestTasks::store(index.search("Film", TorznabIndex::Category::movies), outcomes[std::size_t(i)]));
    }
    while (answered < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const Served times = served(base, cacheFolder);
    const auto ended = [&outcomes] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome.has_value(); });
    };
    while (!ended())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    searchesMs = timer.elapsed();
    return times;
}

void poolCases(ServerThread& servers, const QString& sandboxRoot)
{
    const int count = 2 * QThread::idealThreadCount();
    const QByteArray answer = heavyAnswer();
    ThreadedServer server(servers, [&](FakeHttpServer& fake) {
        FakeResponse poster;
        poster.body = posterBytes();
        poster.headers = { { "Content-Type", "image/jpeg" } };
        fake.route("GET", "/affiche.jpg", poster);
        fake.route("GET", "/3/search/movie",
            FakeResponse::json(
                R"({"page":1,"results":[{"id":7,"title":"Film","overview":"Un film."}],"total_results":1})"));
        for (int i = 0; i < count; ++i)
            fake.route("GET", "/api" + QString::number(i), FakeResponse::text(answer));
    });
    int round = 0;
    const auto folder = [&] { return sandboxRoot + "/affiches-" + QString::number(++round); };
    std::printf(
        "pool commun : %d fils ; pool des sources : %d ; %d réponses de %lld Kio, %lld ms de lecture chacune seule\n",
        QThreadPool::globalInstance()->maxThreadCount(),
        OutsideReading::pool(OutsideReading::Lane::sources).maxThreadCount(), count, qlonglong(answer.size() / 1024),
        qlonglong(readingMilliseconds(answer)));
    printServed("au repos", served(server.base(), folder()));
    printServed(
        "lectures sur le pool commun (avant)", servedBesideSharedReadings(server.base(), folder(), answer, count));
    qint64 searchesMs = 0;
    const Served after = servedBesideIndexSearches(server.base(), folder(), count, searchesMs);
    printServed("recherches, pool des sources", after,
        QStringLiteral(" | %1 recherches finies en %2 ms").arg(count).arg(searchesMs));
    printServed("au repos, de nouveau", served(server.base(), folder()));
}

// A film's index of cues, read as the player reads it when a film starts.

/// The index of the film at `path`, read on the shared lane under its allowance; the wall and the
/// process's processor time it took.
std::optional<MatroskaCues> filmIndexRead(const char* name, const QString& path)
{
    QElapsedTimer wall;
    wall.start();
    const double processorBefore = processorMs(CLOCK_PROCESS_CPUTIME_ID);
    QFuture<std::optional<MatroskaCues>> reading
        = OutsideReading::run([path] { return MatroskaCues::read(path); }, OutsideReading::Lane::shared);
    std::optional<MatroskaCues> cues = reading.result();
    qsizetype spans = 0;
    for (const QList<MatroskaCues::Span>& track : cues ? cues->spans() : QHash<int, QList<MatroskaCues::Span>>())
        spans += track.size();
    const double processor = processorMs(CLOCK_PROCESS_CPUTIME_ID) - processorBefore;
    std::printf("%-22s %lld Kio lus en %lld ms, %.1f ms de processeur | %s\n", name,
        qlonglong(QFileInfo(path).size() / 1024), qlonglong(wall.elapsed()), processor,
        cues ? qPrintable(QStringLiteral("index lu : %1 intervalles").arg(spans)) : "abandonné (allocation épuisée)");
    std::fflush(stdout);
    return cues;
}

/// What `underWay` costs on the interface thread, per call, beside a search of every span in turn.
void underWayCost(const char* name, const MatroskaCues& cues)
{
    const QList<MatroskaCues::Span> spans = cues.spans().value(1);
    const double last = spans.isEmpty() ? 1.0 : spans.last().end;
    constexpr int Calls = 20'000;
    int shown = 0;
    QElapsedTimer timer;
    timer.start();
    for (int call = 0; call < Calls; ++call)
        shown += cues.underWay(1, last * call / Calls).value_or(false) ? 1 : 0;
    const double searched = double(timer.nsecsElapsed()) / 1e3 / Calls;
    timer.restart();
    for (int call = 0; call < Calls / 100; ++call) {
        const double moment = last * call * 100 / Calls;
        shown += std::any_of(spans.cbegin(), spans.cend(),
                     [moment](const MatroskaCues::Span& span) { return span.start <= moment && moment < span.end; })
            ? 1
            : 0;
    }
    const double scanned = double(timer.nsecsElapsed()) / 1e3 / (Calls / 100);
    std::printf("%-22s underWay : %.2f µs par appel (parcours de chaque intervalle : %.1f µs) ; %d\n", name, searched,
        scanned, shown > 0 ? 1 : 0);
    std::fflush(stdout);
}

void filmIndexCases(const QString& sandboxRoot)
{
    const QString folder = sandboxRoot + QStringLiteral("/films");
    QDir().mkpath(folder);
    const auto written = [&folder](const char* name, const MatroskaBytes::Film& film) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".mkv");
        (void)GeneratedFiles::write(path, film.bytes());
        return path;
    };
    MatroskaBytes::Film looping;
    looping.cues = MatroskaBytes::regularCues(2000);
    looping.first.links = QList<int>(49'000, MatroskaBytes::First); // a seek head of 1 MB naming itself
    filmIndexRead("film-table-en-boucle", written("boucle", looping));
    MatroskaBytes::Film empty;
    empty.index = MatroskaBytes::element(MatroskaIds::Void, {}).repeated(7'000'000);
    filmIndexRead("film-index-vide-14Mio", written("vide", empty));
    MatroskaBytes::Film most;
    most.cues = MatroskaBytes::regularCues(int(MatroskaCues::MostCues));
    if (const std::optional<MatroskaCues> cues = filmIndexRead("film-200000-repliques", written("repliques", most)))
        underWayCost("film-200000-repliques", *cues);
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
    // Groups named on the command line run alone ("torznab", "longue", "tmdb", "moteur", "pool", "film",
    // "images").
    const QStringList wanted = QCoreApplication::arguments().mid(1);
    const auto runs = [&wanted](const char* group) { return wanted.isEmpty() || wanted.contains(group); };
    if (runs("torznab"))
        torznabCases(servers);
    if (runs("longue"))
        longAnswerCase(servers);
    if (runs("tmdb")) {
        print("tmdb-page-8Mio", searchPageCase(servers));
        print("tmdb-personne", personCase(servers));
    }
    if (runs("moteur"))
        print("moteur-300000-fichiers", daemonCase(servers, sandbox.root()));
    if (runs("pool"))
        poolCases(servers, sandbox.root());
    if (runs("film"))
        filmIndexCases(sandbox.root());
    if (runs("images"))
        PictureCases::run(servers, sandbox.root() + QStringLiteral("/images"));
    return 0;
}
