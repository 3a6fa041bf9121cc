/*
 * Covers the subtitle client from the search address to the downloaded text. The first half needs
 * no network: it checks how a query becomes a path, how the JSON answer becomes candidates, how a
 * body is judged as text, refusal or unusable, and which links may be followed. The second half
 * runs the same steps through HTTPClient against a local fake server, with retries, log messages
 * and size caps. Both halves check the limits on memory, since a small compressed body can inflate
 * to a very large one.
 */
#include "Services/Subtitles/OpenSubtitlesClient.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "GeneratedFiles.h"
#include "LogCapture.h"
#include "ResidentPeak.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Subtitles/SubtitleText.h"
#include "SubtitleFixtures.h"
#include "TestClock.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Query = OpenSubtitlesClient::Query;
using Kind = OpenSubtitlesClient::Download::Kind;
using TestTasks::drive;

// One row of the address table. The name becomes the suffix of the test's name, where GoogleTest
// takes only letters, digits and underscores.
struct AddressCase
{
    const char* name;
    Query query;
    std::optional<QString> path; ///< after "/search/"; none: no address
};

// Empty on purpose: it only ties the parameter type to the TEST_P body and to the table below.
class SearchAddress : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(SearchAddress, FollowsTheServiceOrder)
{
    const OpenSubtitlesClient client;
    const auto url = client.searchURL(GetParam().query);
    // Stops here when only one side has an address, so the path below is read only when it exists.
    ASSERT_EQ(url.has_value(), GetParam().path.has_value());
    if (url) {
        // The encoded form is compared, because toString() may show some escapes, such as %20, as
        // plain characters.
        EXPECT_EQ(
            url->toEncoded().toStdString(), "https://rest.opensubtitles.org/search/" + GetParam().path->toStdString());
    }
}

// Segments come in alphabetical order of their names, whatever the order of the query's fields:
// episode, query, season, sublanguageid. A size goes in only beside a hash and when it is not
// zero; an empty hash still lets the size through but adds no segment of its own. An IMDb id shuts
// the title out even when it has no digits, and a language alone gives no address. Titles are
// trimmed and lowercased before encoding, so "  Le Dîner " becomes "le dîner", then
// le%20d%C3%AEner.
INSTANTIATE_TEST_SUITE_P(Cases, SearchAddress,
    ::testing::Values(AddressCase { "LanguageOnly", { .language = "fr" }, std::nullopt },
        AddressCase { "HashAndTitle", { .language = "fr", .hash = "0123456789abcdef", .size = 1000, .title = "Matrix" },
            "moviebytesize-1000/moviehash-0123456789abcdef/query-matrix/sublanguageid-fre" },
        AddressCase {
            "SizeWithoutHash", { .language = "fr", .size = 1000, .title = "X" }, "query-x/sublanguageid-fre" },
        AddressCase { "SizeWithEmptyHash", { .language = "en", .hash = "", .size = 1000 },
            "moviebytesize-1000/sublanguageid-eng" },
        AddressCase { "SizeZero", { .language = "fr", .hash = "0123456789abcdef", .size = 0 },
            "moviehash-0123456789abcdef/sublanguageid-fre" },
        AddressCase { "ImdbWinsOverTitle", { .language = "fr-FR", .imdbID = "tt0133093", .title = "Matrix" },
            "imdbid-0133093/sublanguageid-fre" },
        AddressCase { "ImdbWithoutDigitsKeepsTheTitleOut", { .language = "fr", .imdbID = "tt", .title = "Matrix" },
            std::nullopt },
        AddressCase {
            "TitleEncoded", { .language = "fr", .title = "  Le Dîner " }, "query-le%20d%C3%AEner/sublanguageid-fre" },
        AddressCase { "TitlePunctuationEncoded", { .language = "de", .title = "L'Été/2: x.y" },
            "query-l%27%C3%A9t%C3%A9%2F2%3A%20x.y/sublanguageid-ger" }, // a parsed address keeps "." plain
        AddressCase { "Episode", { .language = "fr", .title = "Dark", .season = 2, .episode = 5 },
            "episode-5/query-dark/season-2/sublanguageid-fre" },
        AddressCase { "TypedLanguageNeverEntersThePath", { .language = "fr/../x", .title = "Dark" }, std::nullopt },
        AddressCase { "BlankTitle", { .language = "fr", .title = " \t" }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenSubtitlesClient, NormalizesImdbIds)
{
    // Only the prefix goes: leading zeros stay, and a shorter number is not padded. Without digits
    // there is no id at all.
    EXPECT_EQ(OpenSubtitlesClient::normalizedIMDB(QString("tt0133093")), "0133093");
    EXPECT_EQ(OpenSubtitlesClient::normalizedIMDB(QString("TT0133093")), "0133093");
    EXPECT_EQ(OpenSubtitlesClient::normalizedIMDB(QString("133093")), "133093");
    EXPECT_EQ(OpenSubtitlesClient::normalizedIMDB(QString("tt")), std::nullopt);
    EXPECT_EQ(OpenSubtitlesClient::normalizedIMDB(QString("abc")), std::nullopt);
    EXPECT_EQ(OpenSubtitlesClient::normalizedIMDB(std::nullopt), std::nullopt);
}

TEST(OpenSubtitlesClient, ParsesTheServiceAnswer)
{
    const QList<SubtitleCandidate> candidates = OpenSubtitlesClient::parse(SubtitleFixtures::file("search.json"));

    // An assertion that stops the test, since both candidates are read by index below.
    ASSERT_EQ(candidates.size(), 2) << "no id, an empty link or an id that is no string: skipped";
    const SubtitleCandidate& hash = candidates[0];
    EXPECT_EQ(hash.id, "1955101234");
    EXPECT_TRUE(hash.matchedByHash);
    EXPECT_EQ(hash.language, "fr");
    EXPECT_EQ(hash.encoding, "CP1252");
    EXPECT_EQ(hash.releaseName, "Film.2020.1080p.BluRay.x264-GRP");
    EXPECT_EQ(hash.downloads, 1532);
    // An exact comparison works here because 8.5 has an exact binary form.
    EXPECT_EQ(hash.rating, 8.5);
    EXPECT_TRUE(hash.fromTrusted);
    EXPECT_FALSE(hash.hearingImpaired || hash.machineTranslated || hash.foreignPartsOnly || hash.flaggedBad);

    const SubtitleCandidate& other = candidates[1];
    EXPECT_FALSE(other.matchedByHash);
    EXPECT_EQ(other.format, "ass");
    EXPECT_EQ(other.language, "fre") << "from SubLanguageID when ISO639 is missing";
    EXPECT_EQ(other.encoding, std::nullopt);
    // Text that is not wholly a number counts as 0, not as its leading 12.
    EXPECT_EQ(other.downloads, 0) << "12a";
    EXPECT_EQ(other.rating, 0);
    EXPECT_TRUE(other.flaggedBad) << "an empty flag counts as set";
    EXPECT_FALSE(other.hearingImpaired) << "a number is no flag";

    // Broken JSON, a top level that is no array, elements that are no objects and an entry without
    // a link: each ends in an empty list, not in an error.
    for (const char* body : { "", "{}", "{\"IDSubtitleFile\":\"1\"}", "[1]", "[{\"IDSubtitleFile\":\"1\"}, 2]", "[" })
        EXPECT_TRUE(OpenSubtitlesClient::parse(body).isEmpty()) << body;
    // An id and a link are enough for a candidate, and the format then falls back to srt.
    EXPECT_EQ(
        OpenSubtitlesClient::parse(R"([{"IDSubtitleFile":"7","SubDownloadLink":"https://x/7"}])")[0].format, "srt");
}

TEST(OpenSubtitlesClient, InterpretsDownloadedBodies)
{
    const QByteArray srt = SubtitleFixtures::srt(5);
    struct Case
    {
        const char* name;
        QByteArray body;
        Kind kind;
    };
    // Plain and compressed bodies are judged alike, refusals included. The cue count matters too:
    // two cues are unusable, while three pass in the tests below. The damaged body is cut to 30
    // bytes, so its stream ends early and gives no partial text.
    const Case cases[] = {
        { "PlainSrt", srt, Kind::text },
        { "GzipSrt", GeneratedFiles::gzip(srt), Kind::text },
        { "Empty", {}, Kind::unusable },
        { "RefusalText", "Download limit reached", Kind::refused },
        { "RefusalGzip", GeneratedFiles::gzip("Error: QUOTA EXCEEDED"), Kind::refused },
        { "Firewall", "You are blocked by our firewall", Kind::refused },
        { "NotLoggedIn", "Limit exceeded, you are not logged-in", Kind::refused },
        { "HtmlPage", "\n\n  <!DOCTYPE HTML><html><body>Erreur</body></html>", Kind::unusable },
        { "HtmlBody", "<p>x</p><body>", Kind::unusable },
        { "TwoCues", SubtitleFixtures::srt(2), Kind::unusable },
        { "DamagedGzip", GeneratedFiles::gzip(srt).left(30), Kind::unusable },
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenSubtitlesClient::interpret(c.body, std::nullopt).kind, c.kind) << c.name;

    // Three dialogue lines are enough, and the one holding a web address stays: the expected text
    // is the whole input, unchanged.
    const QByteArray ass = "[Script Info]\n[Events]\nDialogue: a\nDialogue: b\nDialogue: c www.abc.com\n";
    EXPECT_EQ(
        OpenSubtitlesClient::interpret(ass, std::nullopt), OpenSubtitlesClient::Download::of(QString::fromLatin1(ass)));
    // In Latin-1, "É" is the single byte 0xC9, which is not valid UTF-8 before a "t". The three
    // matches therefore depend on the encoding that is passed in.
    EXPECT_EQ(
        OpenSubtitlesClient::interpret(
            QString("1\n00:00:01,000 --> 00:00:02,000\nÉté\n\n").repeated(3).toLatin1(), QStringLiteral("ISO-8859-1"))
            .text.count(QStringLiteral("Été")),
        3);
}

// A subtitle that inflates or cuts into far more than a subtitle holds is refused before it is
// held whole: the 97 KB bomb inflating to 64 MiB of seven-byte cues took 1.75 GB.
TEST(OpenSubtitlesClient, SubtitleBombsAreRefusedWithinTheirCaps)
{
    // Seven bytes for a whole cue, so a given size holds a great many of them.
    const QByteArray cue = "-->\nx\n\n";
    // Three real cues padded with spaces to exactly the cap. The padding adds no cue, so this text
    // tests the size limit alone.
    const QByteArray atTheCap = SubtitleFixtures::srt(3).leftJustified(OpenSubtitlesClient::MaximumTextBytes, ' ');
    // The rows sit on either side of two limits. One more space makes the text a byte too long,
    // while the flood fits the size and is refused for its number of cues. The last two rows stand
    // exactly on a limit and must come back whole, which shows that both limits are inclusive.
    const struct
    {
        const char* name;
        QByteArray body;
        OpenSubtitlesClient::Download verdict;
    } cases[] = {
        { "InflatesTo64MiB", GeneratedFiles::gzip(cue.repeated(64 * 1024 * 1024 / cue.size())),
            OpenSubtitlesClient::Download::oversized() },
        { "OneByteOverTheCap", GeneratedFiles::gzip(atTheCap + ' '), OpenSubtitlesClient::Download::oversized() },
        { "FloodOfCuesWithinTheSize",
            GeneratedFiles::gzip(cue.repeated(OpenSubtitlesClient::MaximumTextBytes / cue.size())),
            OpenSubtitlesClient::Download::oversized() },
        { "JustTheCap", GeneratedFiles::gzip(atTheCap),
            OpenSubtitlesClient::Download::of(QString::fromUtf8(atTheCap)) },
        { "MostCues", cue.repeated(SubtitleText::MaximumCues),
            OpenSubtitlesClient::Download::of(QString::fromLatin1(cue.repeated(SubtitleText::MaximumCues))) },
    };
    for (const auto& c : cases) {
        // Created anew for each case, before the call it measures, so one case's growth is not
        // charged to the next.
        ResidentPeak memory;
        const OpenSubtitlesClient::Download verdict = OpenSubtitlesClient::interpret(c.body, std::nullopt);
        EXPECT_EQ(verdict, c.verdict) << c.name;
        EXPECT_LT(memory.growth(), 100 * 1024 * 1024) << c.name;
    }
}

TEST(OpenSubtitlesClient, FollowsDownloadLinksOverHttpsOnly)
{
    OpenSubtitlesClient client;
    EXPECT_TRUE(client.mayFollow(QUrl("https://dl.opensubtitles.org/a.gz")));
    EXPECT_FALSE(client.mayFollow(QUrl("http://dl.opensubtitles.org/a.gz")));
    EXPECT_FALSE(client.mayFollow(QUrl("http://127.0.0.1:8000/a.gz")));
    EXPECT_FALSE(client.mayFollow(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(client.mayFollow(QUrl("not an address")));
    // The switch opens plain HTTP for the loopback address only: the private network address below
    // is still refused.
    client.allowLoopbackHTTP = true;
    EXPECT_TRUE(client.mayFollow(QUrl("http://127.0.0.1:8000/a.gz")));
    EXPECT_FALSE(client.mayFollow(QUrl("http://192.168.1.10/a.gz")));
}

// Joins a fake server, a test clock and the HTTP client. The clock is declared before http, which
// is built from it.
class OpenSubtitlesServerTest : public ::testing::Test
{
protected:
    // A new client for each call, aimed at the fake server. That server speaks plain HTTP, so the
    // last value allows loopback links; without it, downloads from the server would be refused.
    OpenSubtitlesClient client() { return { &http, server.baseUrl().toString() + "/search/", true }; }

    Result<QList<SubtitleCandidate>, HTTPError> ask(const Query& query) { return drive(client().search(query), clock); }
    /// The candidates of a search that reached the service.
    QList<SubtitleCandidate> search(const Query& query)
    {
        // A failed search is recorded and then turned into an empty list, so the caller goes on
        // instead of reading a missing value.
        const Result<QList<SubtitleCandidate>, HTTPError> answer = ask(query);
        EXPECT_TRUE(answer) << "the search failed";
        return answer ? *answer : QList<SubtitleCandidate>();
    }

    FakeHttpServer server;
    TestClock clock;
    HTTPClient http { clock };
};

TEST_F(OpenSubtitlesServerTest, SearchRetriesOnceAfterRateLimiting)
{
    const QString path = "/search/imdbid-0133093/sublanguageid-fre";
    // The answers are served in order: the first request gets the 429, the second the candidates.
    server.routeSequence("GET", path,
        { FakeResponse::text("slow down", 429), FakeResponse::json(SubtitleFixtures::file("search.json")) });
    LogCapture log;

    const auto candidates = search({ .language = "fr", .imdbID = "tt0133093" });

    EXPECT_EQ(candidates.size(), 2);
    // Must hold before the first request is read by index.
    ASSERT_EQ(server.requestCount(path), 2);
    EXPECT_EQ(server.requests(path)[0].header("X-User-Agent"), "Vimbo v1");
    EXPECT_TRUE(log.contains("2 sous‑titres proposés pour sublanguageid-fre"));
}

TEST_F(OpenSubtitlesServerTest, SearchFailsAfterTwoServerErrors)
{
    const QString path = "/search/query-dark/sublanguageid-fre";
    // Two failures in a row use up the one retry, so no third request follows.
    server.routeSequence("GET", path, { FakeResponse::text("oops", 500), FakeResponse::text("oops", 503) });
    LogCapture log;

    const Result<QList<SubtitleCandidate>, HTTPError> answer = ask({ .language = "fr", .title = "Dark" });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, HTTPError::Kind::server);
    EXPECT_EQ(server.requestCount(path), 2);
    EXPECT_TRUE(log.contains("Recherche de sous‑titres sans réponse"));
    // No address can be built from a language alone. That is a success with an empty list:
    // search() would record a failure otherwise.
    EXPECT_TRUE(search({ .language = "fr" }).isEmpty());
    EXPECT_EQ(server.requests().size(), 2) << "a query of a language alone sends nothing";
}

TEST_F(OpenSubtitlesServerTest, DownloadVerdicts)
{
    server.route("GET", "/dl/ok.gz", FakeResponse::text(GeneratedFiles::gzip(SubtitleFixtures::srt(4))));
    server.route("GET", "/dl/refused", FakeResponse::text("Download limit reached for today", 403));
    server.route("GET", "/dl/page", FakeResponse::text("<html><head></head></html>"));
    // One byte over the cap on the download itself, before the content is looked at.
    server.route("GET", "/dl/huge", FakeResponse::text(QByteArray(OpenSubtitlesClient::MaximumDownloadBytes + 1, 'a')));
    // Small on the wire, so it passes the download cap; it is the inflated size, 64 MiB, that
    // condemns it.
    server.route("GET", "/dl/bomb", FakeResponse::text(GeneratedFiles::gzip(QByteArray(64 * 1024 * 1024, '\n'))));
    // The link alone is set, the other fields keeping their defaults: the verdict comes from the
    // link and the body.
    const auto download = [&](const QString& link) {
        SubtitleCandidate candidate;
        candidate.downloadURL = link;
        return drive(client().download(candidate), clock);
    };
    const QString base = server.baseUrl().toString();
    LogCapture log;

    const auto ok = download(base + "/dl/ok.gz");
    EXPECT_EQ(ok.kind, Kind::text);
    EXPECT_EQ(SubtitleText::cues(ok.text)->size(), 4);
    EXPECT_EQ(download(base + "/dl/refused").kind, Kind::refused) << "the status is not looked at";
    EXPECT_TRUE(log.contains("Limite de téléchargement atteinte chez la base de sous‑titres."));
    EXPECT_EQ(download(base + "/dl/page").kind, Kind::unusable);
    EXPECT_EQ(download(base + "/dl/huge").kind, Kind::unusable);
    EXPECT_EQ(download(base + "/dl/bomb").kind, Kind::unusable);
    EXPECT_TRUE(
        log.contains("Téléchargement des sous‑titres impossible : la réponse du serveur est trop volumineuse."));
    EXPECT_EQ(download("http://127.0.0.2:1/x").kind, Kind::unusable) << "nothing listens there";
    EXPECT_TRUE(log.contains("Téléchargement des sous‑titres impossible"));

    // The count so far, to show that the refused link below sends no request.
    const int sent = int(server.requests().size());
    OpenSubtitlesClient strict = client();
    strict.allowLoopbackHTTP = false;
    SubtitleCandidate plain;
    // The link that gave four cues above, so only the switch can explain the different verdict.
    plain.downloadURL = base + "/dl/ok.gz";
    EXPECT_EQ(drive(strict.download(plain), clock).kind, Kind::unusable);
    EXPECT_EQ(server.requests().size(), sent) << "a plain HTTP link is not followed";
}

// Answers far over their cap are stopped as they come: neither held whole nor read to their end.
TEST_F(OpenSubtitlesServerTest, OversizedAnswersAreStoppedAsTheyCome)
{
    constexpr qint64 Endless = 256 * 1024 * 1024;
    // Announces 256 MiB in its header but streams only 64 KiB, so the verdict does not have to
    // wait for a huge body.
    FakeResponse declared = FakeResponse { .streamBytes = 64 * 1024 };
    declared.headers.emplaceBack("Content-Length", QByteArray::number(Endless));
    server.route("GET", "/dl/endless", FakeResponse { .streamBytes = Endless });
    server.route("GET", "/dl/declared", declared);
    // The path that the query for "Dark" in French leads to below; the two must stay in step.
    const QString searchPath = "/search/query-dark/sublanguageid-fre";
    server.route("GET", searchPath, FakeResponse { .streamBytes = Endless });
    const auto download = [&](const QString& path) {
        SubtitleCandidate candidate;
        candidate.downloadURL = server.baseUrl().toString() + path;
        return drive(client().download(candidate), clock);
    };
    LogCapture log;
    ResidentPeak memory;

    EXPECT_EQ(download("/dl/endless").kind, Kind::unusable);
    EXPECT_EQ(download("/dl/declared").kind, Kind::unusable) << "a declared length over the cap is enough";
    EXPECT_TRUE(log.contains("la réponse du serveur est trop volumineuse."));
    EXPECT_FALSE(ask({ .language = "fr", .title = "Dark" })) << "an answer too large is a failure";
    // Unlike a 429 or a server error, which are tried a second time, this failure is final.
    EXPECT_EQ(server.requestCount(searchPath), 1) << "a search answer too large is not asked again";

    // Two endless answers read to their end would make 512 MiB. The bound allows one download cap
    // for each of the three answers, plus room for bytes already sent when the client stops.
    EXPECT_LT(server.streamedBytes(), 3 * OpenSubtitlesClient::MaximumDownloadBytes + 64 * 1024 * 1024);
    EXPECT_LT(memory.growth(), 50 * 1024 * 1024);
}

} // namespace
