// Copies of one film lying loose in the films folder, as download managers and people leave them: a
// film seen, marked and identified, then given another copy beside it, then one of the two deleted,
// stays the one title with everything tied to it, whichever copy came first.
#include "FilmsFolderFixture.h"

using namespace Qt::StringLiterals;

namespace loose_copies {

constexpr qint64 FilmTmdb = 348;

/// A film lying loose, the copy put beside it later, and the one of the two deleted at the end.
struct LooseCopy
{
    const char* what;
    const char* seen; ///< the film as it first lies, seen and marked
    qint64 seenMiB;
    const char* copy; ///< added beside it once it is marked
    qint64 copyMiB;
    const char* identified; ///< its title once identified
    const char* original;
    const char* deleted; ///< deleted once both lie there
    QStringList others = {}; ///< other films lying beside them
};

const LooseCopy Cases[] = {
    { "a larger copy beside it, then the first deleted", "Alien (1979) 720p.mkv", 30, "Alien (1979) 1080p.mkv", 60,
        "Alien, le huitième passager", "Alien", "Alien (1979) 720p.mkv" },
    { "among other loose films, in release names", "Alien.1979.720p.BluRay.x264-GRP.mkv", 30,
        "Alien.1979.2160p.UHD.BluRay.x265-GRP.mkv", 90, "Alien, le huitième passager", "Alien",
        "Alien.1979.720p.BluRay.x264-GRP.mkv",
        { u"Heat.1995.1080p.BluRay.x264-GRP.mkv"_s, u"Gattaca.1997.1080p.BluRay.x264-GRP.mkv"_s } },
    { "a larger copy in another container", "Alien (1979).avi", 30, "Alien (1979) 1080p.mkv", 60,
        "Alien, le huitième passager", "Alien", "Alien (1979).avi" },
    { "a film whose title is a number", "1917 (2019) 720p.mkv", 30, "1917 (2019) 1080p.mkv", 60, "1917", "1917",
        "1917 (2019) 720p.mkv" },
    { "a download site's copy, then a clean one", "www.Torrent9.ph - Le Grand Bleu (1988) FRENCH DVDRip.avi", 30,
        "Le Grand Bleu (1988) Bluray-1080p.mkv", 60, "Le Grand Bleu", "Le Grand Bleu",
        "www.Torrent9.ph - Le Grand Bleu (1988) FRENCH DVDRip.avi" },
    { "a smaller copy beside it, then the larger deleted", "Alien (1979) 1080p.mkv", 60, "Alien (1979) 720p.mkv", 30,
        "Alien, le huitième passager", "Alien", "Alien (1979) 1080p.mkv", { u"Heat (1995).mkv"_s } },
};

void PrintTo(const LooseCopy& c, std::ostream* out)
{
    *out << c.what;
}

/// A store over a films folder whose films lie loose in it.
class LibraryStoreLooseFilmsTest : public FilmsFolderFixture
{
protected:
    void SetUp() override { openOn(); }
};

class LibraryStoreLooseCopiesTest : public LibraryStoreLooseFilmsTest, public ::testing::WithParamInterface<LooseCopy>
{
protected:
    [[nodiscard]] std::optional<LibraryItem> itemWithID(const QString& id) const
    {
        const QList<LibraryItem> items = store->items();
        const auto found = std::find_if(
            items.cbegin(), items.cend(), [&id](const LibraryItem& item) { return item.media.id == id; });
        return found == items.cend() ? std::nullopt : std::optional(*found);
    }

    /// Identified, seen to its end, a favourite rated and reviewed, in a collection.
    void identifyAndMark(const LibraryItem& film)
    {
        exec(u"UPDATE media SET tmdb_id = ?, title = ?, original_title = ?, metadata_state = 'matched' WHERE id = ?;"_s,
            { SQLValue::integer(FilmTmdb), SQLValue::text(QString::fromUtf8(GetParam().identified)),
                SQLValue::text(QString::fromUtf8(GetParam().original)), SQLValue::text(film.media.id) });
        reload();
        store->recordProgress(film.files.first().id, 6000, 6000, true, true);
        clock.advance(std::chrono::seconds(60));
        ASSERT_TRUE(store->persist(UserData { film.media.id, true, false, 8, u"Culte"_s, clock.now() }));
        store->add(*itemWithID(film.media.id), store->createCollection(u"Science-fiction"_s, std::nullopt));
    }

    /// The film is still the one title, with its file `kept` and all that was tied to it.
    void expectKeptWithAll(const LibraryItem& seen, const QString& kept)
    {
        SCOPED_TRACE(kept.toStdString());
        EXPECT_EQ(store->items().size(), 1 + GetParam().others.size());
        const std::optional<LibraryItem> film = itemWithID(seen.media.id);
        ASSERT_TRUE(film);
        EXPECT_EQ(film->media.title, QString::fromUtf8(GetParam().identified));
        EXPECT_EQ(film->media.tmdbID, FilmTmdb);
        EXPECT_EQ(film->media.metadataState, MetadataState::matched);
        EXPECT_EQ(film->media.addedAt, seen.media.addedAt);
        ASSERT_EQ(film->files.size(), 1);
        EXPECT_EQ(film->files.first().filename, kept);
        const PlaybackProgress progress = film->progressFor(film->files.first());
        EXPECT_TRUE(progress.watched);
        EXPECT_EQ(progress.playCount, 1);
        EXPECT_DOUBLE_EQ(progress.position, 6000);
        EXPECT_TRUE(film->userData.favorite);
        EXPECT_EQ(film->userData.rating, 8);
        EXPECT_EQ(film->userData.comment, u"Culte"_s);
        ASSERT_EQ(store->collections().size(), 1);
        EXPECT_EQ(store->itemsIn(store->collections().first()).size(), 1);
        EXPECT_EQ(historyRows(u"finished"_s), 1);
    }
};

TEST_P(LibraryStoreLooseCopiesTest, TheFilmKeepsAllThroughItsCopiesComingAndGoing)
{
    const LooseCopy& c = GetParam();
    put(QString::fromUtf8(c.seen), c.seenMiB);
    for (const QString& other : c.others)
        put(other, 40);
    scan();
    ASSERT_EQ(store->items().size(), 1 + c.others.size());
    const auto seen = std::find_if(store->items().cbegin(), store->items().cend(), [&c](const LibraryItem& item) {
        return item.files.size() == 1 && item.files.first().filename == QString::fromUtf8(c.seen);
    });
    ASSERT_NE(seen, store->items().cend());
    const LibraryItem film = *seen;
    identifyAndMark(film);
    clock.advance(std::chrono::hours(24));

    put(QString::fromUtf8(c.copy), c.copyMiB);
    scan();
    const QString larger = QString::fromUtf8(c.copyMiB > c.seenMiB ? c.copy : c.seen);
    const QString smaller = QString::fromUtf8(c.copyMiB > c.seenMiB ? c.seen : c.copy);
    expectKeptWithAll(film, larger);
    EXPECT_TRUE(std::any_of(store->scanWarnings().cbegin(), store->scanWarnings().cend(),
        [&smaller](
            const QString& warning) { return warning.contains(u"autre version"_s) && warning.endsWith(smaller); }))
        << store->scanWarnings().join(u'\n').toStdString();

    ASSERT_TRUE(QFile::remove(films + u"/"_s + QString::fromUtf8(c.deleted)));
    scan();
    const QString left = QString::fromUtf8(c.deleted) == QString::fromUtf8(c.seen) ? QString::fromUtf8(c.copy)
                                                                                   : QString::fromUtf8(c.seen);
    expectKeptWithAll(film, left);
}

INSTANTIATE_TEST_SUITE_P(Copies, LibraryStoreLooseCopiesTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<LooseCopy>& info) { return "case" + std::to_string(info.index); });

// Two loose files of one title are two films when nothing says they are one: no year, or two years.
TEST_F(LibraryStoreLooseFilmsTest, FilesOfOneTitleWithoutAYearOrOfTwoYearsStayApart)
{
    put(u"Dune.avi"_s, 30);
    put(u"Dune.1080p.mkv"_s, 60);
    put(u"Solaris (1972).mkv"_s, 30);
    put(u"Solaris (2002).mkv"_s, 60);

    scan();

    QStringList files;
    for (const LibraryItem& item : store->items())
        files.append(item.media.title + u": "_s + item.files.first().filename);
    files.sort();
    EXPECT_EQ(files,
        (QStringList { u"Dune: Dune.1080p.mkv"_s, u"Dune: Dune.avi"_s, u"Solaris: Solaris (1972).mkv"_s,
            u"Solaris: Solaris (2002).mkv"_s }));
}

} // namespace loose_copies
