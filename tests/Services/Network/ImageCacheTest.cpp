/*
 * Runs a two-level picture cache, memory over disk, against a fake HTTP server, and checks the
 * picture returned, the file left on disk and the number of requests the server saw. A fixture
 * test registers its routes, builds a cache over the sandboxed folder, then either blocks on one
 * request at a time or starts several coroutines and pumps events until their answers are filled
 * in. The request count tells a stored answer from a download, and the file named by the address's
 * key tells whether the bytes were kept. The last test exercises the memory level alone, with
 * neither server nor folder.
 */
#include "Services/Network/ImageCache.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "HeldPool.h"
#include "HostilePictures.h"
#include "TestPaths.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One flat colour compresses to few bytes, so a small picture passes under the 4000-byte caps set
// below while its dimensions still identify it in the answer.
QByteArray solidPng(int width, int height, QColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return png(image);
}

// Random pixels do not compress, so the encoded size follows the pixel count: 64 × 64 at three
// bytes a pixel is about 12 KB. Each call also gives different bytes.
QByteArray noisyPng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, QRandomGenerator::global()->generate());
    }
    return png(image);
}

// The header says PNG whatever the bytes are: JPEG, TIFF and plain text are sent through here too,
// so the verdicts checked below cannot come from the declared type.
FakeResponse imageResponse(const QByteArray& bytes)
{
    FakeResponse response;
    response.body = bytes;
    response.headers = { { "Content-Type", "image/png" } };
    return response;
}

// GoogleTest builds a new fixture for each test, so routes and request counts do not carry over
// from one to the next.
class ImageCacheTest : public ::testing::Test
{
protected:
    QString address(const QString& path) const { return m_server.baseUrl().toString() + path; }
    // Spelled out rather than asked of ImageCache::defaultDirectory(), so the checks on stored
    // files also pin where the cache writes.
    QString directory() const { return m_sandbox.cacheHome() + QStringLiteral("/Vimbo/Images"); }
    // The name depends on the address alone, not on the size asked, and the address includes the
    // server's own base, so it is computed at run time.
    QString diskFile(const QString& path) const { return directory() + '/' + ImageCache::fileKey(address(path)); }
    // Two caches made in one test share the folder but not their memory, which is how a relaunch
    // is imitated.
    std::unique_ptr<ImageCache> makeCache(ImageCache::Limits limits = {})
    {
        return std::make_unique<ImageCache>(ImageCache::defaultDirectory(), limits);
    }
    // Blocks in an event loop until the request ends, so a test reads as plain sequential code.
    // Tests that need a request still pending use TestTasks::store instead.
    std::optional<QImage> fetch(ImageCache& cache, const QString& path, int maxPixel)
    {
        return QCoro::waitFor(cache.image(address(path), maxPixel));
    }

    TestSandbox m_sandbox;
    FakeHttpServer m_server;
};

TEST_F(ImageCacheTest, TenSimultaneousRequestsMakeOneDownload)
{
    FakeResponse response = imageResponse(solidPng(40, 60));
    // Keeps the first download open while the other nine requests arrive.
    response.delay = std::chrono::milliseconds(50);
    m_server.route("GET", "/t/p/w500/affiche.png", response);
    const auto cache = makeCache();

    // QCoro tasks start as soon as they are called, so all ten are under way before the first is
    // waited for. Waiting inside the first loop would run them in turn, and the later nine would
    // be answered from memory, giving a count of one without any sharing.
    std::vector<QCoro::Task<std::optional<QImage>>> requests;
    for (int i = 0; i < 10; ++i)
        requests.push_back(cache->image(address("/t/p/w500/affiche.png"), 500));
    std::vector<std::optional<QImage>> images;
    for (auto& request : requests)
        images.push_back(QCoro::waitFor(std::move(request)));

    EXPECT_EQ(m_server.requestCount("/t/p/w500/affiche.png"), 1);
    for (const std::optional<QImage>& image : images) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(40, 60));
    }
}

TEST_F(ImageCacheTest, DecodesAtTheMaximumPixelSizeAndStoresTheFullBytes)
{
    const QByteArray full = solidPng(2000, 3000);
    m_server.route("GET", "/grand.png", imageResponse(full));
    const auto cache = makeCache();

    const std::optional<QImage> image = fetch(*cache, "/grand.png", 500);

    ASSERT_TRUE(image);
    // The longer side goes from 3000 to 500, a sixth, and 2000 / 6 = 333.3 gives 333.
    EXPECT_EQ(image->size(), QSize(333, 500));
    QFile stored(diskFile("/grand.png"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The disk keeps the bytes as received, not the reduced picture, so a larger size can be
    // decoded later without a new download.
    EXPECT_EQ(stored.readAll(), full);
    EXPECT_EQ(ImageCache::memoryKey(address("/grand.png"), 500), ImageCache::fileKey(address("/grand.png")) + "@500");
    EXPECT_EQ(ImageCache::fileKey(address("/grand.png")).size(), 64);
}

TEST_F(ImageCacheTest, TwoSizesShareOneDiskFileThatServesTheNextLaunch)
{
    m_server.route("GET", "/a.png", imageResponse(solidPng(200, 300)));
    {
        const auto cache = makeCache();
        // 300 becomes 100 and 200 / 3 = 66.7 becomes 67: the shorter side is rounded, not
        // truncated.
        EXPECT_EQ(fetch(*cache, "/a.png", 100)->size(), QSize(67, 100));
        EXPECT_EQ(fetch(*cache, "/a.png", 1000)->size(), QSize(200, 300)); // never enlarged
        EXPECT_TRUE(cache->cached(address("/a.png"), 100));
        EXPECT_TRUE(cache->cached(address("/a.png"), 1000));
        // Memory answers only for the exact size asked: 300 would give the same 200 × 300 pixels
        // as 1000, yet it has no entry of its own.
        EXPECT_FALSE(cache->cached(address("/a.png"), 300));
    }
    EXPECT_EQ(QDir(directory()).entryList(QDir::Files).size(), 1);

    const auto relaunched = makeCache();
    // The file is on disk at this point, so cached() speaks for memory only.
    EXPECT_FALSE(relaunched->cached(address("/a.png"), 100));
    EXPECT_EQ(fetch(*relaunched, "/a.png", 100)->size(), QSize(67, 100));
    // One request for three fetches: the second size and the relaunched cache were both served
    // from the stored file.
    EXPECT_EQ(m_server.requestCount("/a.png"), 1);
}

TEST_F(ImageCacheTest, MemoryHitNeedsNeitherDiskNorNetwork)
{
    m_server.route("GET", "/m.png", imageResponse(solidPng(10, 10)));
    const auto cache = makeCache();
    ASSERT_TRUE(fetch(*cache, "/m.png", 50));
    // With the file gone and the count still at one afterwards, memory is the only source left for
    // the second fetch. That hit must not write the file back either.
    ASSERT_TRUE(QFile::remove(diskFile("/m.png")));

    EXPECT_TRUE(fetch(*cache, "/m.png", 50));
    EXPECT_EQ(m_server.requestCount("/m.png"), 1);
    EXPECT_FALSE(QFile::exists(diskFile("/m.png")));
}

TEST_F(ImageCacheTest, FailedAnswersGiveNoImageStoreNothingAndAreRetried)
{
    m_server.route("GET", "/absente.png", FakeResponse::text("non", 404));
    m_server.route("GET", "/abimee.png", imageResponse("ceci n'est pas une image"));
    const auto cache = makeCache();

    // An error status and a body that does not decode must behave alike. Each is asked for twice,
    // and two requests show that the failure was remembered neither in memory nor on disk.
    for (const QString path : { "/absente.png", "/abimee.png" }) {
        EXPECT_FALSE(fetch(*cache, path, 200));
        EXPECT_FALSE(fetch(*cache, path, 200));
        EXPECT_EQ(m_server.requestCount(path), 2);
        EXPECT_FALSE(QFile::exists(diskFile(path)));
        EXPECT_FALSE(cache->cached(address(path), 200));
    }
}

TEST_F(ImageCacheTest, StoredFileThatDoesNotDecodeIsTheAnswer)
{
    m_server.route("GET", "/d.png", imageResponse(solidPng(10, 10)));
    const auto cache = makeCache();
    QFile stored(diskFile("/d.png"));
    // QFile does not create missing folders, so the directory has to exist by now, once the cache
    // has been built.
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("abîmé");
    stored.close();

    EXPECT_FALSE(fetch(*cache, "/d.png", 50));
    // The route would have given a good picture. Zero requests show that a file on disk settles
    // the answer even when it cannot be decoded, with no second try over the network.
    EXPECT_EQ(m_server.requestCount("/d.png"), 0);
}

TEST_F(ImageCacheTest, OnlyHttpAndHttpsAddressesAreFetched)
{
    const auto cache = makeCache();
    const QByteArray picture = solidPng(2, 2);
    // ASSERT_TRUE returns from the lambda only: a failed write is reported as a failure but does
    // not stop the test.
    const auto write = [&picture](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture);
    };
    // The network layer reads a file address with a host as gladly as a poster.
    const QString localPicture = m_sandbox.path(QStringLiteral("affiche.png"));
    write(localPicture);
    // Beyond the other schemes, the list covers a scheme in capitals, a path with no scheme and an
    // http address with no host, so comparing the start of the text with "http" would not be
    // enough.
    const QString refused[] = {
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("file://localhost") + localPicture,
        QStringLiteral("FILE://localhost") + localPicture,
        QStringLiteral("ftp://127.0.0.1:%1/x.png").arg(m_server.port()),
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture.toBase64()),
        QStringLiteral("data://localhost/image/png;base64,") + QString::fromLatin1(picture.toBase64()),
        QStringLiteral("qrc:/icone.png"),
        QStringLiteral("/t/p/w500/relative.png"),
        QStringLiteral(""),
        QStringLiteral("http://"),
    };
    // A picture is stored under each address's key: an address let through would be answered
    // from the disk, the network being no longer asked.
    ASSERT_TRUE(QDir().mkpath(directory()));
    for (const QString& address : refused)
        write(directory() + '/' + ImageCache::fileKey(address));

    for (const QString& address : refused) {
        EXPECT_FALSE(QCoro::waitFor(cache->image(address, 100))) << address.toStdString();
        EXPECT_FALSE(cache->cached(address, 100));
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(QCoro::waitFor(cache->diskUsage()), qint64(std::size(refused)) * picture.size());
}

TEST_F(ImageCacheTest, OversizedPictureIsRefused)
{
    const QByteArray big = noisyPng(64);
    // The pixels are random, so this confirms that the picture really exceeds the cap before the
    // refusal is read as the cap's doing.
    ASSERT_GT(big.size(), 4000);
    m_server.route("GET", "/enorme.png", imageResponse(big));
    m_server.route("GET", "/petite.png", imageResponse(solidPng(8, 8)));
    ImageCache::Limits limits;
    limits.maxImageBytes = 4000;
    const auto cache = makeCache(limits);

    EXPECT_FALSE(fetch(*cache, "/enorme.png", 100));
    EXPECT_FALSE(QFile::exists(diskFile("/enorme.png")));
    // The same cache still accepts a picture under the cap, so the refusal concerns that one
    // picture and not the requests after it.
    EXPECT_TRUE(fetch(*cache, "/petite.png", 100));
}

// Posters come from any server a record names: one built to cost seconds of decoding is refused
// before any pixel is decoded, and the formats posters never come in are not read at all.
TEST_F(ImageCacheTest, OnlyAJpegOrAPngOfAPostersSizeIsDecoded)
{
    // The last field is the size expected for a 500 px request, or nothing for a refusal. The
    // longer side is brought to 500 in either orientation: 3840 × 2160 gives 500 × 281, from
    // 281.25.
    const std::vector<std::tuple<const char*, QByteArray, std::optional<QSize>>> cases {
        { "a poster", HostilePictures::plain(QSize(500, 750), "JPEG"), QSize(333, 500) },
        { "a PNG poster", HostilePictures::plain(QSize(750, 500), "PNG"), QSize(500, 333) },
        { "a 4K backdrop", HostilePictures::plain(QSize(3840, 2160), "JPEG"), QSize(500, 281) },
        { "a PNG declaring 20,000 px a side", HostilePictures::blackPng(QSize(20'000, 20'000)), std::nullopt },
        { "a JPEG of 15,980 scans", HostilePictures::manyScans(QSize(1024, 1024), 15'980), std::nullopt },
        { "a TIFF", HostilePictures::plain(QSize(500, 750), "TIFF"), std::nullopt },
        { "a TIFF declaring 20,000 px a side", HostilePictures::tiff(QSize(50, 75), QSize(20'000, 20'000)),
            std::nullopt },
    };
    const auto cache = makeCache();
    int index = 0;
    for (const auto& [name, bytes, size] : cases) {
        // A new path for each case keeps an earlier answer from being reused. It has no extension
        // and the header always says PNG, so only the bytes can tell the format.
        const QString path = u"/affiche-%1"_s.arg(++index);
        m_server.route("GET", path, imageResponse(bytes));

        const std::optional<QImage> image = fetch(*cache, path, 500);

        // Reducing the answer to an optional size lets one comparison cover both a refusal and a
        // wrong size.
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, size) << name;
        EXPECT_EQ(QFile::exists(diskFile(path)), size.has_value()) << name << ": only what decodes is stored";
    }
}

// A picture asked of its host at a width ("…/w500/…") is bounded by what the costliest poster of
// that width takes: one declaring more pixels there is refused unread, the same bytes at the
// original size are read, a CMYK one read in several scans is read (it was refused, past what a
// full colour one takes), and the one-colour picture of a few bytes that declares 6000 × 4000 is
// refused at any size.
TEST_F(ImageCacheTest, APictureAskedAtASizeIsBoundedByThatSize)
{
    using HostilePictures::oneColourJpeg;
    const QByteArray poster = HostilePictures::plain(QSize(1000, 1500), "JPEG");
    QFile arithmetic(TestPaths::fixture(u"pictures/arithmetic-progressive-cmyk.jpg"_s));
    ASSERT_TRUE(arithmetic.open(QIODevice::ReadOnly));
    const QByteArray oneColour = arithmetic.readAll();
    const QByteArray cmyk = oneColourJpeg(QSize(780, 1170), 4, 64);
    // The first five rows send the same 1000 × 1500 bytes, so only the path decides: refused under
    // w500 and w780, read under w1000, "original" and a path naming no size. The 750 × 500 row is
    // wider than its w500 yet is read: it has the same 375,000 pixels as 500 × 750, so the bound
    // is not a plain limit on width.
    const std::vector<std::tuple<const char*, QByteArray, std::optional<QSize>>> cases {
        { "/t/p/w500/a.jpg", poster, std::nullopt },
        { "/t/p/w780/a.jpg", poster, std::nullopt },
        { "/t/p/w1000/a.jpg", poster, QSize(333, 500) },
        { "/t/p/original/a.jpg", poster, QSize(333, 500) },
        { "/affiches/a.jpg", poster, QSize(333, 500) },
        { "/t/p/w500/b.jpg", HostilePictures::plain(QSize(500, 750), "JPEG"), QSize(333, 500) },
        { "/t/p/w500/c.jpg", HostilePictures::plain(QSize(750, 500), "JPEG"), QSize(500, 333) },
        { "/t/p/w780/d.jpg", oneColourJpeg(QSize(780, 1170), 3, 64), QSize(333, 500) },
        { "/t/p/w780/e.jpg", cmyk, QSize(333, 500) },
        { "/t/p/original/e.jpg", cmyk, QSize(333, 500) },
        { "/t/p/w780/f.jpg", oneColour, std::nullopt },
        { "/t/p/original/f.jpg", oneColour, std::nullopt },
    };
    const auto cache = makeCache();
    for (const auto& [path, bytes, size] : cases) {
        m_server.route("GET", QString::fromLatin1(path), imageResponse(bytes));
        // One cache serves all the rows because no path occurs twice, even where the bytes do.
        const std::optional<QImage> image = fetch(*cache, QString::fromLatin1(path), 500);
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, size) << path;
    }
}

TEST_F(ImageCacheTest, PictureTricklingWithoutEndIsDroppedAtItsDeadline)
{
    // Never silent long enough for the idle time-out, and 30 s long in all.
    m_server.route("GET", "/goutte.png", FakeResponse { .body = "x", .streamBytes = 600, .streamPause = 50ms });
    ImageCache::Limits limits;
    // Ten times the 50 ms pause between pieces, so this idle limit is not reached and the 1 s
    // deadline has to end the download.
    limits.timeout = 500ms;
    limits.deadline = 1s;
    const auto cache = makeCache(limits);
    // The outer optional is filled when the request ends, the inner one says whether it brought a
    // picture. A request still running and one that ended with nothing thus stay distinct.
    std::optional<std::optional<QImage>> picture;
    auto asking = TestTasks::store(cache->image(address("/goutte.png"), 100), picture);

    QElapsedTimer clock;
    clock.start();
    // Giving up at 15 s, half of the 30 s stream, matters: left to run to its end, the body would
    // not decode and would also give no picture, hiding a deadline that was missed.
    while (!picture && clock.elapsed() < 15'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    ASSERT_TRUE(picture) << "still downloading after 15 s";
    EXPECT_FALSE(*picture);
}

TEST_F(ImageCacheTest, DiskFolderStaysWithinItsBoundByDroppingTheOldest)
{
    const QStringList paths = { "/1.png", "/2.png", "/3.png", "/4.png" };
    qint64 each = 0;
    for (const QString& path : paths) {
        const QByteArray bytes = noisyPng(24);
        // Noise of one side encodes to nearly, not exactly, the same size. Taking the largest
        // guarantees that two pictures fit in two and a half times that figure.
        each = std::max<qint64>(each, bytes.size());
        m_server.route("GET", path, imageResponse(bytes));
    }
    ImageCache::Limits limits;
    limits.maxDiskBytes = each * 5 / 2; // room for two pictures
    const auto cache = makeCache(limits);

    for (const QString& path : paths) {
        ASSERT_TRUE(fetch(*cache, path, 24));
        QThread::msleep(5); // distinct modification times
    }

    EXPECT_LE(QCoro::waitFor(cache->diskUsage()), limits.maxDiskBytes);
    // The first file written must be gone and the last must remain, which fixes the order of
    // removal and not just the total.
    EXPECT_FALSE(QFile::exists(diskFile("/1.png")));
    EXPECT_TRUE(QFile::exists(diskFile("/4.png")));
}

TEST_F(ImageCacheTest, ClearEmptiesMemoryAndDisk)
{
    m_server.route("GET", "/c.png", imageResponse(solidPng(30, 30)));
    const auto cache = makeCache();
    ASSERT_TRUE(fetch(*cache, "/c.png", 30));
    // Makes the zero checked after clearing meaningful: there was something on disk to remove.
    EXPECT_GT(QCoro::waitFor(cache->diskUsage()), 0);

    QCoro::waitFor(cache->clear());

    EXPECT_EQ(QCoro::waitFor(cache->diskUsage()), 0);
    EXPECT_FALSE(cache->cached(address("/c.png"), 30));
    // Only the contents go. The folder stays, ready for the next picture to be stored.
    EXPECT_TRUE(QDir(directory()).exists());
    EXPECT_TRUE(fetch(*cache, "/c.png", 30));
    // Either level would have answered without the network, so a second request shows that both
    // were emptied.
    EXPECT_EQ(m_server.requestCount("/c.png"), 2);
}

TEST_F(ImageCacheTest, ACacheGoneWhileTheDiskIsReadEndsItsRequestsWithoutAPicture)
{
    m_server.route("GET", "/g.png", imageResponse(solidPng(10, 10)));
    auto cache = makeCache();
    std::optional<std::optional<QImage>> answer;
    HeldPool held; // the disk is read only once the cache is gone
    auto request = TestTasks::store(cache->image(address("/g.png"), 10), answer);

    // The order matters: the request is held at its disk read while the cache is destroyed, and
    // only then let go. Releasing first could let it move on to the download, which is the next
    // test's subject.
    cache.reset();
    held.release();

    // A ceiling, not a timing: on two busy cores the pool may take seconds to read the disk.
    ASSERT_TRUE(TestWait::until([&answer] { return answer.has_value(); }, 60s));
    EXPECT_FALSE(*answer);
    // Once resumed, the request ends without a picture instead of going on to the server.
    EXPECT_EQ(m_server.requestCount("/g.png"), 0);
}

TEST_F(ImageCacheTest, ACacheGoneWhileItDownloadsEndsItsRequestsWithoutAPicture)
{
    FakeResponse silent = imageResponse(solidPng(10, 10));
    // The server takes the request and does not answer, so the download is still open when the
    // cache is destroyed.
    silent.stall = true;
    m_server.route("GET", "/s.png", silent);
    auto cache = makeCache();
    std::optional<std::optional<QImage>> first;
    std::optional<std::optional<QImage>> joined;
    auto downloading = TestTasks::store(cache->image(address("/s.png"), 10), first);
    auto joining = TestTasks::store(cache->image(address("/s.png"), 10), joined);
    // Waiting for the request to reach the server places the destruction during the download, not
    // during the disk lookup before it.
    ASSERT_TRUE(TestWait::until([this] { return m_server.requestCount("/s.png") == 1; }, 60s));

    cache.reset();

    // The second request only joined the first one's download, yet it has to be ended as well and
    // not left waiting.
    ASSERT_TRUE(TestWait::until([&] { return first && joined; }, 60s));
    EXPECT_FALSE(*first);
    EXPECT_FALSE(*joined);
}

// Replies that finish, replies the cap aborts as they stream and replies the cache's end aborts,
// many at once: each is released by the request that awaited it while Qt still emits its end, and
// an abort goes on using the reply once that emission returns (a sanitizer build reports a reply
// freed there).
TEST_F(ImageCacheTest, ManyDownloadsEndingTogetherEachGiveTheirAnswer)
{
    constexpr int Each = 12;
    constexpr int Silent = 5; // each holds one of the six connections to the server until the end
    FakeResponse endless { .headers = { { "Content-Type", "image/png" } }, .streamBytes = 1024 * 1024 };
    const std::tuple<QString, FakeResponse, int> kinds[] = {
        { QStringLiteral("/bonne"), imageResponse(solidPng(8, 8)), Each },
        { QStringLiteral("/enorme"), endless, Each },
        { QStringLiteral("/absente"), FakeResponse::text("non", 404), Each },
        { QStringLiteral("/muette"), FakeResponse { .stall = true }, Silent },
    };
    std::vector<QString> paths;
    // Taken by value because the array is const and the delay is set on the copy.
    for (auto [prefix, response, count] : kinds) {
        response.delay = 100ms; // the answers leave together
        for (int i = 0; i < count; ++i) {
            paths.push_back(prefix + QStringLiteral("/%1.png").arg(i));
            m_server.route("GET", paths.back(), response);
        }
    }
    ImageCache::Limits limits;
    limits.maxImageBytes = 4000;
    auto cache = makeCache(limits);
    // Given its full length at once: each request writes into its own element later, so the vector
    // must not grow and move them. Declared before the tasks, it also outlives them.
    std::vector<std::optional<std::optional<QImage>>> answers(paths.size());
    std::vector<QCoro::Task<>> requests;
    for (std::size_t i = 0; i < paths.size(); ++i)
        requests.push_back(TestTasks::store(cache->image(address(paths[i]), 8), answers[i]));
    const auto answered = [&answers](std::size_t from, std::size_t to) {
        return std::all_of(answers.begin() + from, answers.begin() + to, [](const auto& a) { return a.has_value(); });
    };
    // Paths were added kind by kind, so indexes 0 to 35 end by themselves and 36 to 40 are the
    // silent ones, which only the cache's end can finish.
    const std::size_t silentFrom = 3 * Each;
    ASSERT_TRUE(TestWait::until([&] { return answered(0, silentFrom); }, 60s));
    // All 41 requests must have reached the server, so that the five silent downloads are really
    // open when the cache goes.
    ASSERT_TRUE(TestWait::until([&] { return std::size_t(m_server.requests().size()) == paths.size(); }, 60s));

    cache.reset();

    ASSERT_TRUE(TestWait::until([&] { return answered(silentFrom, paths.size()); }, 60s));
    // Only the first twelve, the good pictures, give an image. The oversized, missing and
    // interrupted ones all end with an empty answer.
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(answers[i]->has_value(), i < Each) << paths[i].toStdString();
}

TEST(ImageMemoryCache, EvictsTheLeastRecentlyUsedPastItsCountOrCost)
{
    // Room for two pictures and 4000 bytes, the cost of a picture being its pixels at four bytes
    // each.
    ImageMemoryCache memory(2, 1000 * 4);
    const QImage small(10, 10, QImage::Format_RGB32); // cost 400
    memory.insert("a", small);
    memory.insert("b", small);
    // Finding an entry counts as a use: without this line "a" would be the oldest and the next
    // insertion would drop it instead of "b".
    ASSERT_TRUE(memory.find("a"));
    memory.insert("c", small); // over the count: "b" was used least recently

    EXPECT_TRUE(memory.find("a"));
    EXPECT_FALSE(memory.find("b"));
    EXPECT_EQ(memory.totalCost(), 800);

    // 3844 + 400 = 4244 still exceeds 4000, so dropping one entry is not enough.
    memory.insert("d", QImage(31, 31, QImage::Format_RGB32)); // cost 3844: both others make room
    EXPECT_EQ(memory.count(), 1);
    // 40 × 40 × 4 = 6400. The picture is turned away before anything is evicted, which is why "d"
    // is still found below.
    memory.insert("e", QImage(40, 40, QImage::Format_RGB32)); // beyond the whole budget: not kept
    EXPECT_FALSE(memory.find("e"));
    EXPECT_TRUE(memory.find("d"));
}

} // namespace
