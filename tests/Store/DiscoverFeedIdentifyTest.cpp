// The discover feed's identification runs through the library store's metadata service, so its
// test lives beside the store's fake TMDB fixture.
#include "LibraryStoreMetadataFixture.h"
#include "Services/Download/DiscoverFeed.h"

#include <QDir>
#include <QFile>

namespace {

// Checks how release names turn into feed entries: DiscoverFeed::group makes titles of the names,
// and DiscoverFeed::identify looks them up through a library store whose TMDB is a fake host. The
// fake search route decides which id a query gets, and a scanned film on disk decides which id the
// library holds. The first test therefore scans before it identifies; the second expects no lookup
// at all and counts the requests.
class DiscoverFeedIdentifyTest : public LibraryStoreMetadataFixture
{
protected:
    static ReleaseResult release(const QString& name)
    {
        ReleaseResult result;
        result.title = name;
        return result;
    }
    /// A film "Alien" (TMDB 348) in the library, identified by a scan.
    void holdAlien()
    {
        const QString films = sandbox.root() + u"/Films"_s;
        QDir().mkpath(films);
        QFile video(films + u"/alien.1979.mkv"_s);
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        // The length is set without writing 200 MB of data. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(video.resize(200LL * 1000 * 1000));
        video.close();
        settings->setMoviesFolder(QUrl::fromLocalFile(films));
        settings->setAutoFetchMetadata(true);
        tmdbHost.route("GET", u"/3/movie/348"_s, movie(348, u"Alien"_s));
    }
};

} // namespace

TEST_F(DiscoverFeedIdentifyTest, TitlesBecomeOneEntryPerTmdbIdMarkedWhenTheLibraryHoldsThem)
{
    holdAlien();
    tmdbHost.route("GET", u"/3/search/movie"_s, [](const RecordedRequest& request) {
        const QString query = request.queryValue(u"query"_s);
        // The longer prefix is tried first, since "Alien Le Huitieme Passager" also starts with
        // "Alien". Both answers carry id 348, so two different titles meet on one film.
        if (query.startsWith(u"Alien Le"_s))
            return FakeResponse::json(
                R"({"page":1,"results":[{"id":348,"title":"Alien, le huitième passager","original_title":"Alien","release_date":"1979-05-25"}]})");
        // Case is ignored because the scanned file is named alien.1979.mkv, in lower case.
        if (query.startsWith(u"Alien"_s, Qt::CaseInsensitive))
            return FakeResponse::json(
                R"({"page":1,"results":[{"id":348,"title":"Alien","original_title":"Alien","release_date":"1979-05-25"}]})");
        if (query == u"Dune"_s)
            return FakeResponse::json(
                R"({"page":1,"results":[{"id":438631,"title":"Dune","original_title":"Dune","release_date":"2021-09-15"}]})");
        return FakeResponse::json(R"({"page":1,"results":[]})");
    });
    LibraryStore& library = openWithServers();
    drive(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_TRUE(library.localItem(348, MediaKind::movie));

    const auto titles = DiscoverFeed::group(
        { release(u"Dune.2021.1080p"_s), release(u"Alien.1979.720p"_s),
            release(u"Alien Le Huitieme Passager.1979.1080p"_s), release(u"Inconnu.Au.Bataillon.2020"_s) },
        MediaKind::movie, DiscoverFeed::Order::popularity);
    // Grouping leaves the two Alien names apart; the shared id 348 joins them later, so four
    // titles come down to two entries, 348 and 438631.
    ASSERT_EQ(titles.size(), 4);
    QList<qint64> heard;
    const QList<DiscoverEntry> entries = drive(DiscoverFeed::identify(
        titles, MediaKind::movie, library, 6, [&](const DiscoverEntry& entry) { heard.append(entry.candidate.id); }));

    ASSERT_EQ(entries.size(), 2) << "one entry per TMDB id, none for an unknown title";
    QList<qint64> ids;
    for (const DiscoverEntry& entry : entries) {
        ids.append(entry.candidate.id);
        EXPECT_EQ(entry.localID.has_value(), entry.candidate.id == 348);
    }
    // List equality fixes the order too: one call for each entry returned, in the same sequence.
    EXPECT_EQ(heard, ids);
    EXPECT_TRUE(ids.contains(438631));
    const auto alien
        = std::find_if(entries.begin(), entries.end(), [](const DiscoverEntry& e) { return e.candidate.id == 348; });
    EXPECT_EQ(alien->releases.size(), 1) << "a second title with the same id adds none of its releases";
    EXPECT_EQ(alien->localID, library.localItem(348, MediaKind::movie)->id());
}

TEST_F(DiscoverFeedIdentifyTest, NoTitleOrNoConcurrencyAsksNothing)
{
    LibraryStore& library = openWithServers();
    EXPECT_TRUE(drive(DiscoverFeed::identify({}, MediaKind::movie, library, 6)).isEmpty());
    const auto titles
        = DiscoverFeed::group({ release(u"Dune.2021.1080p"_s) }, MediaKind::movie, DiscoverFeed::Order::newest);
    EXPECT_TRUE(drive(DiscoverFeed::identify(titles, MediaKind::movie, library, 0)).isEmpty());
    // An empty list could also come from a search that failed, so the count is what shows that
    // neither call reached the host.
    EXPECT_EQ(tmdbHost.requestCount(u"/3/search/movie"_s), 0);
}
