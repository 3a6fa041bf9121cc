// Every release source reads its answers through capped, time-bound requests: a source that
// streams without end fails with its French message, quickly and without holding the stream.
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Platform/Clock.h"
#include "ResidentPeak.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/MiroirsConnus.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/PirateBayClient.h"
#include "Services/Download/ProwlarrImporter.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/TorrentsCsvClient.h"
#include "Services/Download/TorznabIndex.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 MiB = 1024 * 1024;
// The ending common to all the expected failures. Torznab and Prowlarr put "Réseau indisponible :
// " before it, while the other five sources return it bare.
const QString TooLarge = QStringLiteral("la réponse du serveur est trop volumineuse.");

/// The French text of the search's failure; empty when it succeeded.
template <typename Value, typename Error> QCoro::Task<QString> failureOf(QCoro::Task<Result<Value, Error>> search)
{
    // Each source has its own value and error types; reducing them to a QString lets one
    // std::function signature serve every case. The task is taken by value, so it lives in this
    // coroutine's frame until it is done.
    const auto answer = co_await search;
    co_return answer.ok() ? QString() : answer.error().description();
}

struct SourceCase
{
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as gtest requires.
    const char* name;
    std::function<QCoro::Task<QString>(QNetworkAccessManager&, QString base)> search;
    QString failure;
};

// gtest finds this by argument lookup and prints the name in its reports instead of the bytes of
// the structure.
void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

class EndlessSource : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(EndlessSource, FailsWithItsMessageWithoutHoldingTheStream)
{
    // No route is set, so the fallback answers whatever path a source asks for, be it `/api` or a
    // search page.
    FakeHttpServer server;
    // Far more than any cap, bounded only so that a client without one cannot take the machine.
    server.fallback([](const RecordedRequest&) { return FakeResponse { .streamBytes = 512 * MiB }; });
    QNetworkAccessManager network;
    ResidentPeak memory;
    // Unset means still running. An empty string would mean that the search succeeded, which the
    // comparison below rejects.
    std::optional<QString> failure;
    auto runner = TestTasks::store(GetParam().search(network, server.baseUrl().toString()), failure);

    QElapsedTimer clock;
    clock.start();
    // The network reply arrives through this thread's event loop, so the search advances only
    // while events are processed here. The elapsed time ends the loop for a client that never
    // gives up.
    while (!failure && clock.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(failure) << "still reading after 20 s";
    EXPECT_EQ(*failure, GetParam().failure);
    // Two different faults are caught: keeping the stream in memory shows in the growth, and
    // reading on while discarding it shows in the bytes sent. A client that read everything would
    // reach 512 MiB against a limit of 64.
    EXPECT_LT(memory.growth(), 50 * MiB);
    EXPECT_LT(server.streamedBytes(), 64 * MiB);
}

IndexerThrottle& throttle()
{
    // Built at first use and kept until the program ends, so it outlives any search holding a
    // reference to it.
    static IndexerThrottle shared { Clock::system() };
    return shared;
}

MiroirsConnus& miroirs()
{
    // An empty map means no known mirror, so the site case has only the fake server's address to
    // go to.
    static MiroirsConnus shared { QMap<QString, QStringList>() };
    return shared;
}

INSTANTIATE_TEST_SUITE_P(Sources, EndlessSource,
    ::testing::Values(
        SourceCase { "Torznab",
            [](QNetworkAccessManager& network, QString base) {
                TorznabSource source;
                source.name = QStringLiteral("Indexeur");
                source.endpoint = base + QStringLiteral("/api");
                return failureOf(TorznabIndex(source, throttle(), network).search("Film", TorznabIndex::Category::any));
            },
            QStringLiteral("Réseau indisponible : ") + TooLarge },
        SourceCase { "Prowlarr",
            [](QNetworkAccessManager& network, QString base) {
                return failureOf(ProwlarrImporter::fetchIndexers(network, base, QStringLiteral("cle")));
            },
            QStringLiteral("Réseau indisponible : ") + TooLarge },
        SourceCase { "PirateBay",
            [](QNetworkAccessManager& network, QString base) {
                return failureOf(PirateBayClient(base, network).search("Film"));
            },
            TooLarge },
        SourceCase { "TorrentsCsv",
            [](QNetworkAccessManager& network, QString base) {
                return failureOf(TorrentsCsvClient(base, network).search("Film"));
            },
            TooLarge },
        SourceCase { "Nyaa",
            [](QNetworkAccessManager& network, QString base) {
                return failureOf(NyaaClient(base, network).search("Film"));
            },
            TooLarge },
        SourceCase { "PublicIndex",
            [](QNetworkAccessManager& network, QString base) {
                return failureOf(PublicIndexClient(base, "torlock", network).search("Film"));
            },
            TooLarge },
        SourceCase { "FrenchSitePage",
            [](QNetworkAccessManager& network, QString base) -> QCoro::Task<QString> {
                // This lambda is itself a coroutine, unlike the others: the resolver and the
                // client are locals that browse() needs, and the frame keeps them alive until the
                // awaited search has ended.
                BaseResolver resolver(network);
                const FrenchTrackerClient client("Site", base, miroirs(), resolver, network);
                co_return co_await failureOf(client.browse(5));
            },
            TooLarge }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
