// What an index's answer may cost the program: an XML answer is read by a reader without document
// types, in time and memory in proportion to its length whatever its form (a document type hidden
// from a scan, another encoding, tens of thousands of attributes, megabytes in one tag or text), a
// release name is cut when it is read, and every answer is read within a work budget on the release
// sources' own pool, only its releases coming back to the interface thread, while the shared pool
// stays free.
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "HeldPool.h"
#include "HostileXml.h"
#include "Models/WorkBudget.h"
#include "Platform/Clock.h"
#include "Platform/OutsideReading.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/PirateBayClient.h"
#include "Services/Download/ProwlarrImporter.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/TorrentsCsvClient.h"
#include "Services/Download/TorznabIndex.h"
#include "Services/Metadata/TMDBRecords.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/ImageCache.h"
#include "Services/Network/PlainGet.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray BoundsHash = "0123456789abcdef0123456789abcdef01234567";
const QByteArray BoundsMagnet = "magnet:?xt=urn:btih:" + BoundsHash;

const QByteArray XmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

QByteArray rssOf(const QByteArray& items)
{
    return R"(<rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><title>Indexeur</title>)"
        + items + "</channel></rss>";
}

QByteArray boundsFeed(const QByteArray& items)
{
    return XmlDeclaration + rssOf(items);
}

QByteArray torznabItem(const QByteArray& title)
{
    return "<item><title>" + title
        + R"(</title><link>http://127.0.0.1/dl/1</link><torznab:attr name="seeders" value="4"/></item>)";
}

/// An element of `count` attributes, all different.
QByteArray elementWithAttributes(int count)
{
    QByteArray element = "<x";
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"1\"";
    return element + "/>";
}

/// `document` in UTF-16, as Qt's reader reads it too, with or without a byte order mark.
QByteArray inUtf16(const QByteArray& document, QStringEncoder::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(encoding, withMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    QByteArray declared = document;
    declared.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    return encoder.encode(QString::fromUtf8(declared));
}

// An item that a document type changes once its declarations are applied: its "seeders" attribute
// has no value but the default the document type declares.
const QByteArray TrapItem
    = R"(<item><title>Film.2020.1080p</title><link>http://127.0.0.1/dl/1</link><torznab:attr name="seeders"/></item>)";
const QByteArray TrapDefault = R"(<!ATTLIST torznab:attr value CDATA "999">)";

/// The trap's default, then `count` declarations each giving `item` defaults for `perDeclaration`
/// attributes.
QList<QByteArray> declarations(int count, int perDeclaration)
{
    return QList<QByteArray> { TrapDefault } + HostileXml::attributeDefaults(count, perDeclaration);
}

/// The trap item in a feed whose document type holds `declared`.
QByteArray withDocumentType(const QList<QByteArray>& declared)
{
    return XmlDeclaration + "<!DOCTYPE rss [" + declared.join() + "]>" + rssOf(TrapItem);
}

/// The same, hidden from a scan that follows quotes.
QByteArray behindQuotes(const QList<QByteArray>& declared)
{
    return XmlDeclaration + HostileXml::behindQuotes(declared) + rssOf(TrapItem);
}

IndexerThrottle& boundsThrottle()
{
    static IndexerThrottle shared { Clock::system() };
    return shared;
}

/// The outcome of one Torznab search of `answer`, as the program reads it.
Result<QList<ReleaseResult>, TorznabError> torznabSearch(const QByteArray& answer)
{
    FakeHttpServer server;
    QNetworkAccessManager network;
    server.route("GET", "/api", FakeResponse::text(answer));
    const TorznabIndex index(
        { QUuid::createUuid(), "Indexeur", server.baseUrl().toString() + "/api", true, {} }, boundsThrottle(), network);
    return TestTasks::finish(index.search("Film", TorznabIndex::Category::movies));
}

/// One form of answer and what its search gives: an error, or the titles of its releases and the
/// seeders of the first (none for the trap item, whose count only a document type would give).
struct AnswerForm
{
    const char* name;
    std::function<QByteArray()> answer;
    std::optional<TorznabError> refusal;
    QStringList titles = {};
    std::optional<int> firstSeeders = std::nullopt;
};

void PrintTo(const AnswerForm& form, std::ostream* out)
{
    *out << form.name;
}

class TorznabAnswerForms : public ::testing::TestWithParam<AnswerForm>
{
};

// Each is read or refused in milliseconds (bench_HostileAnswers measures them); what is checked here
// is that no declaration of a document type is ever applied, by whatever route it comes.
TEST_P(TorznabAnswerForms, AreReadWithoutTheirDocumentTypeOrRefused)
{
    const AnswerForm& form = GetParam();

    const Result<QList<ReleaseResult>, TorznabError> found = torznabSearch(form.answer());

    if (form.refusal) {
        ASSERT_FALSE(found.ok()) << found->size() << " release(s)";
        EXPECT_EQ(found.error(), *form.refusal);
        return;
    }
    ASSERT_TRUE(found.ok()) << found.error().message.toStdString();
    QStringList titles;
    for (const ReleaseResult& release : *found)
        titles.append(release.title);
    EXPECT_EQ(titles, form.titles);
    if (!found->isEmpty()) {
        EXPECT_EQ(found->first().seeders, form.firstSeeders);
    }
}

const QString Film = QStringLiteral("Film.2020.1080p");
const QString OtherFilm = QStringLiteral("Film.2020.720p");

INSTANTIATE_TEST_SUITE_P(Forms, TorznabAnswerForms,
    ::testing::Values(AnswerForm { "RealFeed",
                          [] { return boundsFeed(torznabItem(Film.toUtf8()) + torznabItem(OtherFilm.toUtf8())); },
                          std::nullopt, { Film, OtherFilm }, 4 },
        // Document types: passed over, never applied.
        AnswerForm { "DocumentType", [] { return withDocumentType({ TrapDefault }); }, std::nullopt, { Film } },
        AnswerForm { "DocumentTypeOfAMegabyte", [] { return withDocumentType(declarations(200, 300)); }, std::nullopt,
            { Film } },
        AnswerForm {
            "DocumentTypeBehindQuotes", [] { return behindQuotes(declarations(2, 3)); }, std::nullopt, { Film } },
        AnswerForm { "DocumentTypeBehindQuotesOfAMegabyte", [] { return behindQuotes(declarations(200, 300)); },
            std::nullopt, { Film } },
        AnswerForm { "EntityDeclaredInADocumentType",
            [] {
                return XmlDeclaration + "<!DOCTYPE rss [<!ENTITY t \".piege\">]>"
                    + rssOf("<item><title>Film.2020&t;</title><link>http://127.0.0.1/dl/1</link></item>");
            },
            std::nullopt, { "Film.2020&t;" } },
        // Another encoding: not read.
        AnswerForm { "Utf7", [] { return HostileXml::declaredIn(withDocumentType({ TrapDefault }), "UTF-7"); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "Utf7OfAMegabyte",
            [] { return HostileXml::declaredIn(withDocumentType(declarations(200, 300)), "UTF-7"); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "Ebcdic", [] { return HostileXml::declaredIn(withDocumentType({ TrapDefault }), "IBM037"); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "EbcdicOfAMegabyte",
            [] { return HostileXml::declaredIn(withDocumentType(declarations(200, 300)), "IBM037"); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "Utf16",
            [] { return inUtf16(withDocumentType(declarations(300, 100)), QStringEncoder::Utf16LE, true); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "Utf16WithoutAMark",
            [] { return inUtf16(withDocumentType({ TrapDefault }), QStringEncoder::Utf16BE, false); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "ZeroByte", [] { return boundsFeed(torznabItem(QByteArray("Film", 5))); },
            TorznabError::unreadableAnswer() },
        AnswerForm { "UsAscii",
            [] {
                return QByteArray(R"(<?xml version="1.0" encoding="us-ascii"?>)") + rssOf(torznabItem(Film.toUtf8()));
            },
            std::nullopt, { Film }, 4 },
        // Tags of any size: no bound is needed where no attribute is compared with another.
        AnswerForm { "SixtyFourThousandAttributes",
            [] {
                return boundsFeed(torznabItem(Film.toUtf8()) + "<item>" + elementWithAttributes(64'000) + "</item>");
            },
            std::nullopt, { Film }, 4 },
        AnswerForm { "TagOfAMegabyte",
            [] { return boundsFeed("<x a=\"" + QByteArray(1'000'000, 'v') + "\"/>" + torznabItem(Film.toUtf8())); },
            std::nullopt, { Film }, 4 },
        AnswerForm { "QuotedGreaterThan", [] { return boundsFeed(R"(<x q=">"/>)" + torznabItem(Film.toUtf8())); },
            std::nullopt, { Film }, 4 },
        // Markup inside CDATA and comments is text: an HTML description is no tag of the feed.
        AnswerForm { "MarkupInsideCDataAndComments",
            [] {
                return boundsFeed("<!-- <!DOCTYPE rss> " + elementWithAttributes(1'000) + " --><item><title>"
                    + Film.toUtf8() + "</title><description><![CDATA[<!ENTITY e \"x\">" + elementWithAttributes(1'000)
                    + "]]></description><link>http://127.0.0.1/dl/1</link></item>");
            },
            std::nullopt, { Film } },
        // Broken off: the items completed before the fault.
        AnswerForm { "TagLeftOpen",
            [] {
                return XmlDeclaration + "<rss><channel>" + torznabItem(Film.toUtf8()) + "<x a=\""
                    + QByteArray(1'000'000, 'v');
            },
            std::nullopt, { Film }, 4 },
        AnswerForm { "DeclarationOutsideADocumentType",
            [] {
                return boundsFeed(torznabItem(Film.toUtf8()) + "<!ENTITY e \"x\">" + torznabItem(OtherFilm.toUtf8()));
            },
            std::nullopt, { Film }, 4 },
        AnswerForm { "DeclarationLeftOpenAtTheEnd",
            [] { return XmlDeclaration + "<rss><channel>" + torznabItem(Film.toUtf8()) + "<!"; }, std::nullopt,
            { Film }, 4 },
        AnswerForm { "EndingRightAfterAnItem",
            [] { return XmlDeclaration + "<rss><channel>" + torznabItem(Film.toUtf8()); }, std::nullopt, { Film }, 4 },
        AnswerForm { "EndTagOfAnotherElementAfterAnItem",
            [] { return XmlDeclaration + "<rss><channel>" + torznabItem(Film.toUtf8()) + "</rss>"; }, std::nullopt,
            { Film }, 4 },
        // pugixml places this fault past its tag.
        AnswerForm { "BrokenTagAfterAnItem",
            [] {
                return XmlDeclaration + "<rss><channel>" + torznabItem(Film.toUtf8()) + R"(<x a="1" b>)"
                    + torznabItem(OtherFilm.toUtf8()) + "</channel></rss>";
            },
            std::nullopt, { Film }, 4 },
        AnswerForm { "BrokenOffInsideAnItem",
            [] { return boundsFeed(torznabItem(Film.toUtf8()) + torznabItem(OtherFilm.toUtf8())).first(300); },
            std::nullopt, { Film }, 4 },
        // Trees beyond any feed's: refused for their memory before they are walked.
        AnswerForm { "EmptyElementsAtTheCap",
            [] { return boundsFeed(QByteArray("<x/>").repeated((PlainGet::AnswerBytes - 512) / 4)); },
            TorznabError::refusedAnswer() },
        AnswerForm { "NestedElementsAtTheCap",
            [] { return XmlDeclaration + "<rss>" + QByteArray("<a>").repeated((PlainGet::AnswerBytes - 512) / 3); },
            TorznabError::refusedAnswer() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseTitleCut, KeepsWholeCharactersAndNoTrailingBlank)
{
    const qsizetype cap = ReleaseResult::TitleLength;
    const QString pair = QStringLiteral("\U0001F3AC"); // two UTF-16 units
    struct Case
    {
        const char* name;
        QString title;
        QString kept;
    };
    const QList<Case> cases {
        { "atTheCap", QString(cap, u'a'), QString(cap, u'a') },
        { "overTheCap", QString(cap + 5, u'a'), QString(cap, u'a') },
        { "pairAcrossTheCut", QString(cap - 1, u'a') + pair, QString(cap - 1, u'a') },
        { "blankAtTheCut", QString(cap - 2, u'a') + "  bb", QString(cap - 2, u'a') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReleaseResult::cutTitle(c.title), c.kept) << c.name;
}

/// One index client against the fake server: the path it asks, the answer built around a release
/// name, and its search.
struct IndexSource
{
    const char* name;
    QString path;
    std::function<QByteArray(const QByteArray& title)> answer;
    std::function<QCoro::Task<Result<QList<ReleaseResult>, QString>>(QNetworkAccessManager&, QString base)> search;
};

void PrintTo(const IndexSource& c, std::ostream* out)
{
    *out << c.name;
}

/// The search's releases, or its failure in French.
template <typename Error>
QCoro::Task<Result<QList<ReleaseResult>, QString>> releasesOrText(
    QCoro::Task<Result<QList<ReleaseResult>, Error>> search)
{
    const Result<QList<ReleaseResult>, Error> answer = co_await search;
    if (!answer)
        co_return answer.error().description();
    co_return *answer;
}

const QList<IndexSource>& indexSources()
{
    static const QList<IndexSource> sources {
        { "Torznab", "/api", [](const QByteArray& title) { return boundsFeed(torznabItem(title)); },
            [](QNetworkAccessManager& network, QString base) {
                const TorznabIndex index(
                    { QUuid::createUuid(), "Indexeur", base + "/api", true, {} }, boundsThrottle(), network);
                return releasesOrText(index.search("Film", TorznabIndex::Category::movies));
            } },
        { "Nyaa", "/",
            [](const QByteArray& title) {
                return "<rss><channel><item><title>" + title + "</title><nyaa:infoHash>" + BoundsHash
                    + "</nyaa:infoHash><nyaa:seeders>4</nyaa:seeders></item></channel></rss>";
            },
            [](QNetworkAccessManager& network, QString base) {
                return releasesOrText(NyaaClient(base, network).search("Film"));
            } },
        { "PublicIndex", "/api/v1/search",
            [](const QByteArray& title) {
                return R"([{"Name":")" + title + R"(","Magnet":")" + BoundsMagnet + R"("}])";
            },
            [](QNetworkAccessManager& network, QString base) {
                return releasesOrText(PublicIndexClient(base, "torlock", network).search("Film"));
            } },
        { "TorrentsCsv", "/service/search",
            [](const QByteArray& title) {
                return R"({"torrents":[{"name":")" + title + R"(","infohash":")" + BoundsHash + R"(","seeders":4}]})";
            },
            [](QNetworkAccessManager& network, QString base) {
                return releasesOrText(TorrentsCsvClient(base, network).search("Film"));
            } },
        { "PirateBay", "/q.php",
            [](const QByteArray& title) {
                return R"([{"id":"1","name":")" + title + R"(","info_hash":")" + BoundsHash + R"(","seeders":"4"}])";
            },
            [](QNetworkAccessManager& network, QString base) {
                return releasesOrText(PirateBayClient(base, network).search("Film"));
            } },
    };
    return sources;
}

class IndexAnswer : public ::testing::TestWithParam<IndexSource>
{
protected:
    /// The search's outcome for this answer.
    Result<QList<ReleaseResult>, QString> searchAnswered(const QByteArray& body)
    {
        server.route("GET", GetParam().path, FakeResponse::text(body));
        return TestTasks::finish(GetParam().search(network, server.baseUrl().toString()));
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
};

TEST_P(IndexAnswer, ReleaseNameIsCutWhenRead)
{
    // A name at the answer's cap, which the ranking would compare by edit distance.
    const QByteArray start = "Film.2020.1080p.";
    const QByteArray title = start + QByteArray(PlainGet::AnswerBytes - 4096, 'x');

    const Result<QList<ReleaseResult>, QString> found = searchAnswered(GetParam().answer(title));

    ASSERT_TRUE(found.ok()) << found.error().toStdString();
    ASSERT_EQ(found->size(), 1);
    EXPECT_LE(found->first().title.size(), ReleaseResult::TitleLength);
    EXPECT_TRUE(found->first().title.startsWith(QString::fromLatin1(start)));
}

TEST_P(IndexAnswer, IsReadOnTheSourcesPool)
{
    int answered = 0;
    const QObject counting;
    QObject::connect(&network, &QNetworkAccessManager::finished, &counting, [&answered] { ++answered; });
    server.route("GET", GetParam().path, FakeResponse::text(GetParam().answer("Film.2020.1080p")));
    std::optional<Result<QList<ReleaseResult>, QString>> found;
    HeldPool held(OutsideReading::pool(OutsideReading::Lane::sources));

    auto searching = TestTasks::store(GetParam().search(network, server.baseUrl().toString()), found);
    ASSERT_TRUE(TestWait::until([&answered] { return answered == 1; }));
    QCoreApplication::processEvents();

    EXPECT_FALSE(found) << "the answer was read as it came, on this thread";
    held.release();
    ASSERT_TRUE(TestWait::until([&found] { return found.has_value(); }));
    ASSERT_TRUE(found->ok()) << found->error().toStdString();
    EXPECT_EQ((*found)->size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, IndexAnswer, ::testing::ValuesIn(indexSources()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TorznabAnswerBounds, ReadingPastItsTokenAllowanceIsRefused)
{
    // Empty elements are cheap one by one; hundreds of thousands of them are beyond any feed.
    const auto answerOf = [](int elements) {
        return boundsFeed(torznabItem("Film.2020.1080p") + QByteArray("<x/>").repeated(elements));
    };
    const qint64 tokens = TorznabIndex::ReadingAllowance.steps;

    const Result<QList<ReleaseResult>, TorznabError> within = torznabSearch(answerOf(int(tokens * 2 / 5)));
    const Result<QList<ReleaseResult>, TorznabError> beyond = torznabSearch(answerOf(int(tokens * 3 / 5)));

    ASSERT_TRUE(within.ok()) << within.error().message.toStdString();
    EXPECT_EQ(within->size(), 1);
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.error(), TorznabError::refusedAnswer());
}

/// One reader of a release source's answer, and an answer of three entries for it.
struct EntryReader
{
    const char* name;
    QByteArray answer;
    std::function<qsizetype(const QByteArray&)> entriesRead;
};

/// `entry` three times, its "HASH" a different info hash each time, joined by `separator`.
QByteArray threeEntries(const QByteArray& entry, QByteArrayView separator)
{
    QList<QByteArray> entries;
    for (char i = '0'; i < '3'; ++i)
        entries.append(QByteArray(entry).replace("HASH", BoundsHash.first(39) + i));
    return entries.join(separator);
}

// The processor limit of a reading is only checked at its steps: a reader that took none could read
// without end.
TEST(IndexAnswerReaders, EveryReaderTakesAStepAnEntryAndStopsOnceTheBudgetIsSpent)
{
    const auto releases = [](QList<ReleaseResult> (*read)(const QByteArray&)) {
        return [read](const QByteArray& body) { return read(body).size(); };
    };
    const QByteArray nyaaItem = "<item><title>Film.2020.1080p</title><nyaa:infoHash>HASH</nyaa:infoHash>"
                                "<nyaa:seeders>4</nyaa:seeders></item>";
    const EntryReader readers[] = {
        { "Nyaa", "<rss><channel>" + threeEntries(nyaaItem, "") + "</channel></rss>",
            [](const QByteArray& body) { return NyaaClient::releases(QString::fromUtf8(body)).size(); } },
        { "PublicIndex",
            "[" + threeEntries(R"({"Name":"Film.2020.1080p","Magnet":"magnet:?xt=urn:btih:HASH"})", ",") + "]",
            releases(&PublicIndexClient::releasesIn) },
        { "TorrentsCsv",
            R"({"torrents":[)" + threeEntries(R"({"name":"Film.2020.1080p","infohash":"HASH","seeders":4})", ",")
                + "]}",
            releases(&TorrentsCsvClient::releasesIn) },
        { "PirateBay",
            "[" + threeEntries(R"({"id":"1","name":"Film.2020.1080p","info_hash":"HASH","seeders":"4"})", ",") + "]",
            releases(&PirateBayClient::releasesIn) },
        { "Prowlarr", R"([{"id":1,"name":"a"},{"id":2,"name":"b"},{"id":3,"name":"c"}])",
            [](const QByteArray& body) {
                return ProwlarrImporter::indexers(body).value_or(QList<ProwlarrIndexer>()).size();
            } },
    };
    for (const EntryReader& reader : readers) {
        EXPECT_EQ(reader.entriesRead(reader.answer), 3) << reader.name << ": without a budget";

        WorkBudget budget(2);
        EXPECT_LE(reader.entriesRead(reader.answer), 2) << reader.name;
        EXPECT_TRUE(budget.ranOut()) << reader.name;
    }
}

/// Readings under way on the release sources' pool, each holding its thread until released: one
/// for each of its threads, and more waiting behind them.
class BusySources
{
public:
    explicit BusySources(int readings)
    {
        const int running = std::min(readings, OutsideReading::pool(OutsideReading::Lane::sources).maxThreadCount());
        for (int i = 0; i < readings; ++i) {
            m_readings.push_back(OutsideReading::run(
                [started = m_started, released = m_released] {
                    started->release();
                    released->acquire();
                    return true;
                },
                OutsideReading::Lane::sources));
        }
        m_started->acquire(running);
    }
    ~BusySources() { release(); }
    BusySources(const BusySources&) = delete;
    BusySources& operator=(const BusySources&) = delete;

    void release()
    {
        m_released->release(int(m_readings.size()));
        for (QFuture<std::optional<bool>>& reading : m_readings)
            reading.waitForFinished();
        m_readings.clear();
    }

private:
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_released = std::make_shared<QSemaphore>();
    std::vector<QFuture<std::optional<bool>>> m_readings;
};

QByteArray posterPng()
{
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(IndexAnswersPool, PostersAndTmdbAnswersAreDecodedWhileIndexAnswersHoldEveryThreadOfTheirs)
{
    TestSandbox sandbox;
    FakeHttpServer server;
    server.route("GET", "/api", FakeResponse::text(boundsFeed(torznabItem("Film.2020.1080p"))));
    FakeResponse poster;
    poster.body = posterPng();
    poster.headers = { { "Content-Type", "image/png" } };
    server.route("GET", "/affiche.png", poster);
    server.route("GET", "/3/search/movie",
        FakeResponse::json(R"({"page":1,"results":[{"id":7,"title":"Film"}],"total_results":1})"));
    QNetworkAccessManager network;
    const QString base = server.baseUrl().toString();
    const TorznabIndex index({ QUuid::createUuid(), "Indexeur", base + "/api", true, {} }, boundsThrottle(), network);
    ImageCache images;
    HTTPClient tmdb(Clock::system());
    // More readings than the shared pool has threads, as a search of many indexes sends.
    BusySources busy(QThreadPool::globalInstance()->maxThreadCount() + 2);
    std::optional<Result<QList<ReleaseResult>, TorznabError>> found;
    std::optional<std::optional<QImage>> picture;
    std::optional<Result<TMDBSearchResponse<TMDBMovieSummary>, HTTPError>> answered;

    auto searching = TestTasks::store(index.search("Film", TorznabIndex::Category::movies), found);
    auto fetching = TestTasks::store(images.image(base + "/affiche.png", 60), picture);
    auto asking = TestTasks::store(
        tmdb.get<TMDBSearchResponse<TMDBMovieSummary>>(QUrl(base + "/3/search/movie"), {}, 1), answered);

    ASSERT_TRUE(TestWait::until([&] { return picture.has_value() && answered.has_value(); }))
        << "the shared pool was taken by the index answers";
    ASSERT_TRUE(*picture);
    EXPECT_EQ((*picture)->size(), QSize(40, 60));
    ASSERT_TRUE(answered->ok());
    EXPECT_EQ((*answered)->results.size(), 1);
    EXPECT_FALSE(found) << "the index answer waits for the sources' pool";
    busy.release();
    ASSERT_TRUE(TestWait::until([&found] { return found.has_value(); }));
    ASSERT_TRUE(found->ok());
    EXPECT_EQ((*found)->size(), 1);
}

TEST(ProwlarrListBounds, IsReadOnTheSourcesPool)
{
    FakeHttpServer prowlarr;
    QNetworkAccessManager network;
    int answered = 0;
    const QObject counting;
    QObject::connect(&network, &QNetworkAccessManager::finished, &counting, [&answered] { ++answered; });
    prowlarr.route("GET", "/api/v1/indexer", FakeResponse::json(R"([{"id":2,"name":"B"},{"id":1,"name":"a"}])"));
    std::optional<Result<QList<ProwlarrIndexer>, TorznabError>> listed;
    HeldPool held(OutsideReading::pool(OutsideReading::Lane::sources));

    auto listing
        = TestTasks::store(ProwlarrImporter::fetchIndexers(network, prowlarr.baseUrl().toString(), "cle"), listed);
    ASSERT_TRUE(TestWait::until([&answered] { return answered == 1; }));
    QCoreApplication::processEvents();

    EXPECT_FALSE(listed) << "the list was read as it came, on this thread";
    held.release();
    ASSERT_TRUE(TestWait::until([&listed] { return listed.has_value(); }));
    ASSERT_TRUE(listed->ok());
    EXPECT_EQ(**listed, (QList<ProwlarrIndexer> { { 1, "a", true }, { 2, "B", true } }));
}

} // namespace
