// One answer of a release source gives at most its share of releases, however many entries it
// holds within its bytes: every reader stops past `AnswerEntries::Most` entries, counting those it
// decodes and drops as well as those it keeps.
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/PirateBayClient.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/TorrentsCsvClient.h"
#include "Services/Download/TorznabParser.h"

#include <QNetworkAccessManager>
#include <functional>
#include <gtest/gtest.h>

namespace {

/// One reader of a source's answer: an entry it keeps and one it decodes then drops, each with
/// "HASH" where an info hash of its own goes (and "#" for a number of its own), the answer built
/// around a run of entries, and how many releases it reads from an answer.
struct ShareReader
{
    const char* name;
    QByteArray kept;
    QByteArray dropped;
    std::function<QByteArray(const QList<QByteArray>& entries)> answer;
    std::function<qsizetype(const QByteArray& answer)> releasesRead;
};

void PrintTo(const ShareReader& reader, std::ostream* out)
{
    *out << reader.name;
}

QByteArray joined(
    const QList<QByteArray>& entries, QByteArrayView before, QByteArrayView separator, QByteArrayView after)
{
    return before.toByteArray() + entries.join(separator) + after.toByteArray();
}

const QByteArray PublicIndexEntry = R"({"Name":"Film.#","Magnet":"magnet:?xt=urn:btih:HASH"})";

template <typename Read> std::function<qsizetype(const QByteArray&)> counted(Read read)
{
    return [read](const QByteArray& body) { return qsizetype(read(body).size()); };
}

const QList<ShareReader>& shareReaders()
{
    static const QList<ShareReader> readers {
        { "Torznab", "<item><title>Film.#</title><link>http://127.0.0.1/dl/#</link></item>",
            "<item><title>Film.#</title></item>",
            [](const QList<QByteArray>& entries) {
                return joined(
                    entries, R"(<?xml version="1.0" encoding="UTF-8"?><rss><channel>)", "", "</channel></rss>");
            },
            [](const QByteArray& body) {
                TorznabParser parser(QStringLiteral("Indexeur"));
                return parser.read(body) ? qsizetype(-1) : parser.results().size();
            } },
        { "Nyaa", "<item><title>Film.#</title><nyaa:infoHash>HASH</nyaa:infoHash><nyaa:seeders>4</nyaa:seeders></item>",
            "<item><title>Film.#</title><nyaa:seeders>4</nyaa:seeders></item>",
            [](const QList<QByteArray>& entries) { return joined(entries, "<rss><channel>", "", "</channel></rss>"); },
            counted([](const QByteArray& body) { return NyaaClient::releases(QString::fromUtf8(body)); }) },
        { "PublicIndex", PublicIndexEntry, R"({"Magnet":"magnet:?xt=urn:btih:HASH"})",
            [](const QList<QByteArray>& entries) { return joined(entries, "[", ",", "]"); },
            counted(&PublicIndexClient::releasesIn) },
        { "TorrentsCsv", R"({"name":"Film.#","infohash":"HASH","seeders":4})",
            R"({"name":"Film.#","infohash":"HASH","seeders":0})",
            [](const QList<QByteArray>& entries) { return joined(entries, R"({"torrents":[)", ",", "]}"); },
            counted(&TorrentsCsvClient::releasesIn) },
        { "PirateBay", R"({"id":"#","name":"Film.#","info_hash":"HASH","seeders":"4"})",
            R"({"id":"0","name":"Film.#","info_hash":"HASH","seeders":"4"})",
            [](const QList<QByteArray>& entries) { return joined(entries, "[", ",", "]"); },
            counted(&PirateBayClient::releasesIn) },
        { "FrenchTrackerPage",
            R"(<tr><td><a href="/detail/#" title="Film.#.FRENCH.1080p">Film</a></td><td>1,4 Go</td><td>35</td><td>4</td></tr>)",
            R"(<tr><td>Film.#.FRENCH.1080p</td><td>1,4 Go</td><td>35</td><td>4</td></tr>)",
            [](const QList<QByteArray>& entries) { return joined(entries, "<table>", "\n", "</table>"); },
            [](const QByteArray& body) {
                const std::optional<QList<FrenchTrackerClient::Row>> rows
                    = FrenchTrackerClient::rows(QString::fromUtf8(body));
                return rows ? rows->size() : qsizetype(-1);
            } },
    };
    return readers;
}

/// `count` copies of `entry`, each with an info hash and a number of its own, from `first` on.
QList<QByteArray> entries(const QByteArray& entry, int count, int first = 1)
{
    QList<QByteArray> made;
    for (int i = first; i < first + count; ++i) {
        const QByteArray number = QByteArray::number(i);
        made.append(QByteArray(entry).replace("HASH", number.rightJustified(40, 'a')).replace("#", number));
    }
    return made;
}

class AnswerShare : public ::testing::TestWithParam<ShareReader>
{
};

TEST_P(AnswerShare, EveryEntryDecodedCountsKeptOrNot)
{
    const ShareReader& reader = GetParam();
    const int most = int(AnswerEntries::Most);
    struct Case
    {
        const char* name;
        QList<QByteArray> entries;
        qsizetype read;
    };
    const Case cases[] = {
        { "atTheShare", entries(reader.kept, most), most },
        { "onePastTheShare", entries(reader.kept, most + 1), most },
        { "droppedThenOneWithin", entries(reader.dropped, most - 1) + entries(reader.kept, 1, most), 1 },
        { "droppedThenOnePast", entries(reader.dropped, most) + entries(reader.kept, 1, most + 1), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(reader.releasesRead(reader.answer(c.entries)), c.read) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Readers, AnswerShare, ::testing::ValuesIn(shareReaders()),
    [](const auto& info) { return std::string(info.param.name); });

// The three sites of the public index are one source: together they give one answer's share.
TEST(AnswerShareOfThePublicIndex, TheSitesAskedForAllShareOneAnswer)
{
    FakeHttpServer server;
    QNetworkAccessManager network;
    server.route("GET", "/api/v1/search",
        FakeResponse::json(joined(entries(PublicIndexEntry, int(AnswerEntries::Most)), "[", ",", "]")));

    const Result<QList<ReleaseResult>, NetworkFailure> found = TestTasks::finish(
        PublicIndexClient(server.baseUrl().toString(), PublicIndexClient::AllSites, network).search("Film"));

    ASSERT_TRUE(found.ok());
    EXPECT_EQ(server.requests("/api/v1/search").size(), PublicIndexClient::responsiveSites().size());
    EXPECT_EQ(found->size(), AnswerEntries::Most);
}

} // namespace
