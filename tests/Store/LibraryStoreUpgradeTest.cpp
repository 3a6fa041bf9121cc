// A film's files replaced on disk by other copies of it, scanned by the program's own scan: what
// was seen of the film stays with it.
#include "FilmsFolderFixture.h"
#include "Services/Account/SyncMerge.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace film_upgrades {

constexpr qint64 MiB = 1024 * 1024;

/// One thing done to the film's folder or the film.
struct Step
{
    enum What { put, remove, play, scan } what;
    // Bare file name; `apply` joins it to the film's folder. It points at a literal, which lives
    // as long as the program.
    const char* file = "";
    qint64 mib = 0; ///< `put`: the file's size, sparse (a file already there grows or shrinks to it)
    double position = 0; ///< `play`: a report of the player, settled
    double duration = 0;
    bool finished = false;
};

Step put(const char* file, qint64 mib)
{
    return { Step::put, file, mib };
}
Step removed(const char* file)
{
    return { Step::remove, file };
}
// The 0 fills the place of `mib`, which a play does not read, so that position and duration land
// in their own fields.
Step played(const char* file, double position, double duration, bool finished = false)
{
    return { Step::play, file, 0, position, duration, finished };
}
const Step Scan { Step::scan };

/// What the film holds of one of its files at the end.
struct Seen
{
    const char* file;
    double position = 0;
    double duration = 0;
    bool watched = false;
    qint64 playCount = 0;
};

// One row of the table: the steps run in order on an empty folder, and the expected files are
// matched by position, so a copy left over or lost fails the count.
struct Upgrade
{
    const char* what;
    QList<Step> steps;
    QList<Seen> expected; ///< the film's files in file order
};

// The sizes decide each case. One copy beats another when larger: 60 over 30. A whole encode is
// weighed against its parts together, 30 + 40 = 70, so at 50 it is still smaller and at 80 larger.
// Its progress is then the parts' joined: position 3000 + 1000 = 4000 of 3000 + 4000 = 7000,
// watched only if both parts were, and then once, not twice. When the larger copy is removed, the
// former files return with their own figures, not the sum.
const Upgrade Cases[] = {
    { "a larger copy beside a watched film",
        { put("Heat.1995.720p.mkv", 30), Scan, played("Heat.1995.720p.mkv", 6000, 6000, true),
            put("Heat.1995.1080p.mkv", 60), Scan },
        { { "Heat.1995.1080p.mkv", 6000, 6000, true, 1 } } },
    { "a smaller copy beside a watched film stays aside",
        { put("Heat.1995.1080p.mkv", 60), Scan, played("Heat.1995.1080p.mkv", 6000, 6000, true),
            put("Heat.1995.720p.mkv", 30), Scan },
        { { "Heat.1995.1080p.mkv", 6000, 6000, true, 1 } } },
    { "a larger copy beside a film half seen",
        { put("Heat.1995.720p.mkv", 30), Scan, played("Heat.1995.720p.mkv", 2500, 6000), put("Heat.1995.1080p.mkv", 60),
            Scan },
        { { "Heat.1995.1080p.mkv", 2500, 6000, false, 0 } } },
    { "a whole encode growing past the parts it sits beside",
        { put("Heat.1995.CD1.avi", 30), put("Heat.1995.CD2.avi", 40), Scan,
            played("Heat.1995.CD1.avi", 3000, 3000, true), played("Heat.1995.CD2.avi", 1000, 4000),
            put("Heat.1995.mkv", 50), Scan, put("Heat.1995.mkv", 80), Scan },
        { { "Heat.1995.mkv", 4000, 7000, false, 0 } } },
    { "a whole encode for two parts watched",
        { put("Heat.1995.CD1.avi", 30), put("Heat.1995.CD2.avi", 40), Scan,
            played("Heat.1995.CD1.avi", 3000, 3000, true), played("Heat.1995.CD2.avi", 4000, 4000, true),
            put("Heat.1995.mkv", 80), Scan },
        { { "Heat.1995.mkv", 7000, 7000, true, 1 } } },
    { "two larger copies arriving before a scan",
        { put("Heat.1995.480p.mkv", 30), Scan, played("Heat.1995.480p.mkv", 6000, 6000, true),
            put("Heat.1995.720p.mkv", 40), put("Heat.1995.1080p.mkv", 60), Scan },
        { { "Heat.1995.1080p.mkv", 6000, 6000, true, 1 } } },
    { "a larger copy, then a larger one still",
        { put("Heat.1995.480p.mkv", 30), Scan, played("Heat.1995.480p.mkv", 6000, 6000, true),
            put("Heat.1995.720p.mkv", 40), Scan, put("Heat.1995.1080p.mkv", 60), Scan },
        { { "Heat.1995.1080p.mkv", 6000, 6000, true, 1 } } },
    { "a larger copy removed again",
        { put("Heat.1995.720p.mkv", 30), Scan, played("Heat.1995.720p.mkv", 6000, 6000, true),
            put("Heat.1995.1080p.mkv", 60), Scan, removed("Heat.1995.1080p.mkv"), Scan },
        { { "Heat.1995.720p.mkv", 6000, 6000, true, 1 } } },
    { "the parts back once the whole encode is removed",
        { put("Heat.1995.CD1.avi", 30), put("Heat.1995.CD2.avi", 40), Scan,
            played("Heat.1995.CD1.avi", 3000, 3000, true), played("Heat.1995.CD2.avi", 1000, 4000),
            put("Heat.1995.mkv", 80), Scan, removed("Heat.1995.mkv"), Scan },
        { { "Heat.1995.CD1.avi", 3000, 3000, true, 1 }, { "Heat.1995.CD2.avi", 1000, 4000, false, 0 } } },
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Upgrade;
// without it a failure would print the row as raw bytes.
void PrintTo(const Upgrade& c, std::ostream* out)
{
    *out << c.what;
}

class LibraryStoreUpgradeTest : public LibraryStoreFixture, public ::testing::WithParamInterface<Upgrade>
{
protected:
    void SetUp() override
    {
        folder = tree.filePath(u"Films/Heat (1995)"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        settings->setMoviesFolder(QUrl::fromLocalFile(tree.filePath(u"Films"_s)));
        open();
    }

    // Returns `void` because the ASSERT macros return from the function they stand in. A failed
    // one ends this step, and control goes back to the loop in the test.
    void apply(const Step& step)
    {
        const QString path = folder + u"/"_s + QString::fromUtf8(step.file);
        switch (step.what) {
        case Step::put: {
            QFile file(path);
            // ReadWrite creates a missing file and does not empty one already there, so a second
            // `put` of Heat.1995.mkv takes the same file from 50 to 80 MiB.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(step.mib * MiB));
            break;
        }
        case Step::remove:
            ASSERT_TRUE(QFile::remove(path));
            break;
        case Step::play:
            // The id comes from the store's own list, so a `play` works only after a `scan` has
            // brought the file in.
            store->recordProgress(fileNamed(path).id, step.position, step.duration, step.finished, true);
            break;
        case Step::scan:
            run(store->scan(LibraryStore::ScanReason::manual));
            break;
        }
    }

    // Uses EXPECT, since a function returning a value cannot hold an ASSERT; `value(0)` gives an
    // empty item when the list is empty. A copy taken for a second title makes the count 2 and
    // fails here.
    [[nodiscard]] LibraryItem film() const
    {
        EXPECT_EQ(store->items().size(), 1);
        return store->items().value(0);
    }

    [[nodiscard]] VideoFile fileNamed(const QString& path) const
    {
        // Kept in a local: the iterators below point into its list, and would dangle on the
        // temporary that `film()` returns.
        const LibraryItem item = film();
        const auto found = std::find_if(
            item.files.cbegin(), item.files.cend(), [&path](const VideoFile& file) { return file.path == path; });
        EXPECT_NE(found, item.files.cend()) << path.toStdString() << " is not the film's";
        return found == item.files.cend() ? VideoFile {} : *found;
    }

    QTemporaryDir tree;
    QString folder;
};

TEST_P(LibraryStoreUpgradeTest, WhatWasSeenStaysWithTheFilm)
{
    for (const Step& step : GetParam().steps)
        apply(step);

    const LibraryItem item = film(); // as the scan left the library: read again from the database
    const QList<VideoFile> files = item.sortedFiles();
    ASSERT_EQ(files.size(), GetParam().expected.size());
    for (qsizetype index = 0; index < files.size(); ++index) {
        const Seen& expected = GetParam().expected.at(index);
        SCOPED_TRACE(expected.file);
        EXPECT_EQ(files.at(index).filename, QString::fromUtf8(expected.file));
        const PlaybackProgress seen = item.progressFor(files.at(index));
        EXPECT_DOUBLE_EQ(seen.position, expected.position);
        EXPECT_DOUBLE_EQ(seen.duration, expected.duration);
        EXPECT_EQ(seen.watched, expected.watched);
        EXPECT_EQ(seen.playCount, expected.playCount);
    }
}

// Test names may hold only letters, digits and underscores, so the row's index stands in for its
// text: the encode that grows is `case3`, counted from 0.
INSTANTIATE_TEST_SUITE_P(Copies, LibraryStoreUpgradeTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Upgrade>& info) { return "case" + std::to_string(info.index); });

} // namespace film_upgrades

namespace film_copies {

// Written out again inside the keys `movie:tmdb:949` expected below; the two must change together.
constexpr qint64 HeatTmdb = 949;

/// Where the seen film lies, and how its larger copy comes: in place of its file, or beside it.
struct Placement
{
    const char* what;
    const char* folder; ///< below the film folder; empty: lying in it
    // Puts a second title in the same folder, so that the folder alone cannot tell which film the
    // new copy belongs to.
    bool besideAnotherFilm;
    // When false, the old file is removed after the larger one is put and before the scan, which
    // thus meets both changes at once.
    bool copyBeside;
};

const Placement Placements[] = {
    { "in its own folder, a larger copy beside it", "Heat (1995)", false, true },
    { "in its own folder, a larger copy in its place", "Heat (1995)", false, false },
    { "lying in the film folder, a larger copy in its place", "", false, false },
    { "lying in the film folder beside another film, a larger copy in its place", "", true, false },
    { "in a folder shared with another film, a larger copy beside it", "Divers", true, true },
    { "in a folder shared with another film, a larger copy in its place", "Divers", true, false },
};

void PrintTo(const Placement& placement, std::ostream* out)
{
    *out << placement.what;
}

// A film seen, marked, identified and filed in a collection: given a larger copy, wherever it lies,
// it stays the one title with everything tied to it, here and in what the sync sends.
class LibraryStoreCopiesTest : public FilmsFolderFixture, public ::testing::WithParamInterface<Placement>
{
protected:
    void SetUp() override { openOn(QString::fromUtf8(GetParam().folder)); }

    // Looks the film up by title, as another may share the library, and counts it too: a copy that
    // became a title of its own would make two.
    [[nodiscard]] LibraryItem heat() const
    {
        const QList<LibraryItem> items = store->items();
        const auto found = std::find_if(
            items.cbegin(), items.cend(), [](const LibraryItem& item) { return item.media.title == u"Heat"_s; });
        EXPECT_NE(found, items.cend());
        EXPECT_EQ(std::count_if(items.cbegin(), items.cend(),
                      [](const LibraryItem& item) { return item.media.title == u"Heat"_s; }),
            1);
        return found == items.cend() ? LibraryItem {} : *found;
    }

    /// Seen to its end, a favourite rated and reviewed, identified, in a collection.
    void seeAndMark(const LibraryItem& film)
    {
        // Written straight into the table, past the store, hence the `reload` before anything else
        // is done with the film.
        exec(u"UPDATE media SET tmdb_id = ?, original_title = 'Heat', metadata_state = 'matched' WHERE id = ?;"_s,
            { SQLValue::integer(HeatTmdb), SQLValue::text(film.media.id) });
        reload();
        store->recordProgress(film.files.first().id, 6000, 6000, true, true);
        clock.advance(std::chrono::seconds(60));
        UserData marks { film.media.id, true, false, 8, u"Culte"_s, clock.now() };
        ASSERT_TRUE(store->persist(marks));
        // Read again, because `film` is the copy taken before the identification, the playback and
        // the marks.
        store->add(heat(), store->createCollection(u"Michael Mann"_s, std::nullopt));
    }
};

TEST_P(LibraryStoreCopiesTest, ALargerCopyKeepsTheFilmAndAllTiedToIt)
{
    put(u"Heat.1995.720p.mkv"_s, 30);
    if (GetParam().besideAnotherFilm)
        put(u"Collateral.2004.1080p.mkv"_s, 40);
    scan();
    const LibraryItem seen = heat();
    ASSERT_EQ(seen.files.size(), 1);
    seeAndMark(seen);
    // A day passes, so a date of addition renewed by the second scan would differ from the first
    // and be caught.
    clock.advance(std::chrono::hours(24));

    put(u"Heat.1995.1080p.mkv"_s, 60);
    if (!GetParam().copyBeside) {
        ASSERT_TRUE(QFile::remove(folder + u"/Heat.1995.720p.mkv"_s));
    }
    scan();

    const LibraryItem film = heat();
    EXPECT_EQ(film.media.id, seen.media.id);
    EXPECT_EQ(film.media.tmdbID, HeatTmdb);
    EXPECT_EQ(film.media.metadataState, MetadataState::matched);
    EXPECT_EQ(film.media.addedAt, seen.media.addedAt);
    // One file in every placement: where the copy lies beside the old file, the smaller one no
    // longer counts among the film's files, though the test leaves it on disk.
    ASSERT_EQ(film.files.size(), 1);
    EXPECT_EQ(film.files.first().filename, u"Heat.1995.1080p.mkv"_s);
    const PlaybackProgress progress = film.progressFor(film.files.first());
    EXPECT_TRUE(progress.watched);
    EXPECT_EQ(progress.playCount, 1);
    EXPECT_DOUBLE_EQ(progress.position, 6000);
    EXPECT_TRUE(film.userData.favorite);
    EXPECT_EQ(film.userData.rating, 8);
    EXPECT_EQ(film.userData.comment, u"Culte"_s);
    ASSERT_EQ(store->collections().size(), 1);
    EXPECT_EQ(titles(store->itemsIn(store->collections().first())), QStringList { u"Heat"_s });
    // The larger copy takes over the finished viewing without adding another to the history.
    EXPECT_EQ(historyRows(u"finished"_s), 1);

    // What the sync sends of it: the film's own row under its identification, watched, and its marks.
    const SyncKeys keys = SyncKeys::of(store->items());
    // One row even where Collateral is in the library too, since that film was never played.
    const QList<ProgressRow> rows = SyncMerge::progressRows(store->items(), keys, u"moi"_s, clock.now());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().mediaKey, u"movie:tmdb:949"_s);
    EXPECT_TRUE(rows.first().watched);
    EXPECT_EQ(rows.first().playCount, 1);
    const QList<UserDataRow> marks = SyncMerge::userDataRows(store->items(), keys, u"moi"_s, clock.now());
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first().mediaKey, u"movie:tmdb:949"_s);
    EXPECT_TRUE(marks.first().favorite);
    EXPECT_EQ(marks.first().rating, 8);
}

INSTANTIATE_TEST_SUITE_P(Copies, LibraryStoreCopiesTest, ::testing::ValuesIn(Placements),
    [](const ::testing::TestParamInfo<Placement>& info) { return "placement" + std::to_string(info.index); });

} // namespace film_copies
