// Where an inspected transfer expects its video file, and the two groups of a queue reordering.
#include "Services/Download/TorrentLayout.h"

#include "Services/Download/SwarmGroups.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    const char* name;
    const char* files; ///< the daemon's "files" list as JSON; nullptr when it could not be read
    std::optional<QString> rootFolder;
    QString videoPath;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class TorrentLayouts : public testing::TestWithParam<LayoutCase>
{
};

} // namespace

TEST_P(TorrentLayouts, FromTheDaemonsFileList)
{
    const LayoutCase& c = GetParam();
    std::optional<QJsonArray> files;
    if (c.files)
        files = QJsonDocument::fromJson(c.files).array();

    const TorrentLayout layout = TorrentLayout::from(7, "abc", "Release.Name", files);

    EXPECT_EQ(layout, (TorrentLayout { 7, "abc", c.rootFolder, c.videoPath }));
}

INSTANTIATE_TEST_SUITE_P(Table, TorrentLayouts,
    testing::Values(LayoutCase { "Unread", nullptr, std::nullopt, "Release.Name" },
        LayoutCase { "MagnetWithoutMetadata", "[]", std::nullopt, "Release.Name" },
        LayoutCase { "SingleBareVideo", R"([{"name": "film.mkv"}])", std::nullopt, "film.mkv" },
        LayoutCase {
            "SingleVideoInAFolder", R"([{"name": "Release.Name/film.mkv"}])", "Release.Name", "Release.Name/film.mkv" },
        LayoutCase { "SingleFileNotAVideo", R"([{"name": "notes.txt"}])", std::nullopt, "Release.Name" },
        LayoutCase { "SeveralFilesFirstVideoWins",
            R"([{"name": "Release.Name/info.nfo"}, {"name": "Release.Name/film.MKV"}, {"name": "Release.Name/b.mp4"}])",
            "Release.Name", "Release.Name/film.MKV" },
        LayoutCase { "SeveralFilesNoVideo", R"([{"name": "a.txt"}, {"length": 3}])", "Release.Name", "Release.Name" },
        // The library file is moved to this place: a name that climbs out leaves no root folder,
        // and the caller gives up.
        LayoutCase {
            "ClimbingOut", R"([{"name": "../../film.mkv"}, {"name": "x.txt"}])", std::nullopt, "../../film.mkv" },
        LayoutCase { "Absolute", R"([{"name": "/home/user/film.mkv"}])", std::nullopt, "/home/user/film.mkv" }),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

Torrent incomplete(int id, int peers, qint64 rate = 0)
{
    Torrent torrent;
    torrent.id = id;
    torrent.peersConnected = peers;
    torrent.downloadRate = rate;
    torrent.percentDone = 0.3;
    return torrent;
}

QList<qint64> torrentIds(const QList<Torrent>& torrents)
{
    QList<qint64> result;
    for (const Torrent& torrent : torrents)
        result.append(torrent.id);
    return result;
}

} // namespace

TEST(SwarmGroups, StarvedHaveNoPeerAndAtMostOneSeederWellProvidedFiveOrMoreBestFirst)
{
    const QList<Torrent> torrents { incomplete(1, 0), incomplete(2, 3), incomplete(3, 0), incomplete(4, 0),
        incomplete(5, 2), incomplete(6, 0, 40'000), incomplete(7, 1), incomplete(8, 0), incomplete(9, 0) };
    const QHash<qint64, int> best { { 1, 1 }, { 2, 30 }, { 3, -1 }, { 4, 8 }, { 5, 30 }, { 6, 50 }, { 7, 1 },
        { 8, 2 } };

    const SwarmGroups groups = SwarmGroups::of(torrents, best);

    // 3 reports no count, 9 is missing from the reply: both unknown, both starved. 7 has a peer,
    // 8 two seeders: neither group. 6 receives data: neither group, however many seeders.
    EXPECT_EQ(torrentIds(groups.starved), (QList<qint64> { 1, 3, 9 }));
    EXPECT_EQ(torrentIds(groups.wellProvided), (QList<qint64> { 2, 5, 4 }));
}
