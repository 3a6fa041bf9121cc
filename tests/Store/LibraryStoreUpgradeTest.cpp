// A film's files replaced on disk by other copies of it, scanned by the program's own scan: what
// was seen of the film stays with it.
#include "LibraryStoreFixture.h"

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

struct Upgrade
{
    const char* what;
    QList<Step> steps;
    QList<Seen> expected; ///< the film's files in file order
};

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

    void apply(const Step& step)
    {
        const QString path = folder + u"/"_s + QString::fromUtf8(step.file);
        switch (step.what) {
        case Step::put: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(step.mib * MiB));
            break;
        }
        case Step::remove:
            ASSERT_TRUE(QFile::remove(path));
            break;
        case Step::play:
            store->recordProgress(fileNamed(path).id, step.position, step.duration, step.finished, true);
            break;
        case Step::scan:
            run(store->scan(LibraryStore::ScanReason::manual));
            break;
        }
    }

    [[nodiscard]] LibraryItem film() const
    {
        EXPECT_EQ(store->items().size(), 1);
        return store->items().value(0);
    }

    [[nodiscard]] VideoFile fileNamed(const QString& path) const
    {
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

INSTANTIATE_TEST_SUITE_P(Copies, LibraryStoreUpgradeTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Upgrade>& info) { return "case" + std::to_string(info.index); });

} // namespace film_upgrades
