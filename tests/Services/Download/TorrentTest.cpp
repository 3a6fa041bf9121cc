/*
 * Checks how the daemon's JSON becomes torrent records, and what is then worked out from those
 * records: the remaining-time label, the main video's path and the list orders. The decoding tests
 * feed literal JSON through object() to DownloadEngine, while the others fill in records by hand.
 * Between them they fix which bad values cost the whole record and which merely fall back to a
 * default.
 */
#include "Services/Download/Torrent.h"

#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SafePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that doesn't parse gives an empty object, so a typo in a literal shows up as missing
// members rather than as a parse error.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

Torrent torrentWith(QList<TorrentFile> files, QString folder = QStringLiteral("/media/films"))
{
    Torrent torrent;
    torrent.files = std::move(files);
    torrent.downloadDir = std::move(folder);
    return torrent;
}

} // namespace

TEST(TorrentDecode, ReadsEveryPolledField)
{
    // Byte counts and rates lose their fraction (1000.9 gives 1000, 512.7 gives 512), and 1.5e9
    // still reads as a whole number. The eta of 3900 s is 3600 + 300, hence one hour and a padded
    // 05.
    const auto torrent = DownloadEngine::decode(object(R"({
        "id": 7, "hashString": "abc", "name": "Film.2019.mkv", "status": 4, "totalSize": 1.5e9,
        "downloadedEver": 1000.9, "uploadedEver": 20, "percentDone": 0.25, "rateDownload": 512.7,
        "rateUpload": 3, "peersConnected": 9, "peersSendingToUs": 4, "eta": 3900,
        "errorString": "Tracker gave HTTP 403", "downloadDir": "/media/films", "queuePosition": 2})"));

    ASSERT_TRUE(torrent);
    EXPECT_EQ(torrent->id, 7);
    EXPECT_EQ(torrent->hash, "abc");
    EXPECT_EQ(torrent->status, Torrent::Status::Downloading);
    EXPECT_EQ(torrent->totalBytes, 1'500'000'000);
    EXPECT_EQ(torrent->downloadedBytes, 1000);
    EXPECT_EQ(torrent->downloadRate, 512);
    EXPECT_DOUBLE_EQ(torrent->percentDone, 0.25);
    EXPECT_EQ(torrent->peersSending, 4);
    EXPECT_EQ(torrent->errorMessage, std::optional<QString>("Tracker gave HTTP 403"));
    EXPECT_EQ(torrent->queuePosition, 2);
    EXPECT_EQ(torrent->etaLabel(), std::optional<QString>("1 h 05 restantes"));
}

TEST(TorrentDecode, MissingOrMistypedMembersTakeTheirDefaults)
{
    const auto bare = DownloadEngine::decode(object(R"({"id": 3})"));
    ASSERT_TRUE(bare);
    // Starting from a default-built record means the comparison also covers the members the JSON
    // leaves out, not just the two set here.
    Torrent expected;
    expected.id = 3;
    expected.name = QStringLiteral("Sans nom");
    EXPECT_EQ(*bare, expected);
    EXPECT_EQ(bare->etaSeconds, -1);

    // A status outside the known range, or one sent as a string, falls back to Stopped instead of
    // being cast to the enum.
    for (const char* json :
        { R"({"id": 1, "status": 9})", R"({"id": 1, "status": -1})", R"({"id": 1, "status": "4"})" })
        EXPECT_EQ(DownloadEngine::decode(object(json))->status, Torrent::Status::Stopped) << json;
    EXPECT_FALSE(DownloadEngine::decode(object(R"({"id": 1, "errorString": ""})"))->errorMessage);
    // Counts are stricter than sizes: 2.5 peers isn't cut to 2 but refused, which leaves 0.
    EXPECT_EQ(DownloadEngine::decode(object(R"({"id": 1, "peersConnected": 2.5})"))->peersConnected, 0);
}

TEST(TorrentDecode, AnEntryWithoutAnIntegerIdYieldsNoRecord)
{
    // The id has no default to fall back on: a fraction, a string, null or a missing member each
    // cost the whole record.
    for (const char* json : { R"({"name": "x"})", R"({"id": 12.5})", R"({"id": "12"})", R"({"id": null})" })
        EXPECT_FALSE(DownloadEngine::decode(object(json))) << json;
}

// A number beyond 64 bits has no integer value: converting it would be undefined, so it is refused.
struct WideNumberCase
{
    const char* name;
    const char* json;
    std::optional<qint64> id; ///< nothing: no record
    qint64 totalBytes = 0;
    int peersConnected = 0;
};

void PrintTo(const WideNumberCase& wide, std::ostream* out)
{
    *out << wide.name;
}

class TorrentDecodeWide : public testing::TestWithParam<WideNumberCase>
{
};

TEST_P(TorrentDecodeWide, KeepsWholeValuesAndRefusesWhatExceeds64Bits)
{
    const auto torrent = DownloadEngine::decode(object(GetParam().json));

    // Presence is compared first, so a refused record ends the test before anything is
    // dereferenced.
    ASSERT_EQ(torrent.has_value(), GetParam().id.has_value());
    if (!torrent)
        return;
    EXPECT_EQ(torrent->id, *GetParam().id);
    EXPECT_EQ(torrent->totalBytes, GetParam().totalBytes);
    EXPECT_EQ(torrent->peersConnected, GetParam().peersConnected);
}

// 9007199254740993 is 2^53 + 1, which a double can't hold, so the id has to be read as an integer.
// 9223372036854775808 is 2^63, one past the largest qint64. An id out of range drops the record,
// while a size or count out of range becomes 0. The peer count 4294967297 is 2^32 + 1 and would
// pass for 1 if it were simply narrowed to 32 bits.
INSTANTIATE_TEST_SUITE_P(Numbers, TorrentDecodeWide,
    testing::Values(WideNumberCase { "IdPast32Bits", R"({"id": 9007199254740993})", 9007199254740993 },
        WideNumberCase { "LowestId", R"({"id": -9223372036854775808})", std::numeric_limits<qint64>::min() },
        WideNumberCase { "IdJustPast64Bits", R"({"id": 9223372036854775808})", std::nullopt },
        WideNumberCase { "IdFarPast64Bits", R"({"id": 1e19})", std::nullopt },
        WideNumberCase { "IdBelow64Bits", R"({"id": -1e19})", std::nullopt },
        WideNumberCase { "HugeId", R"({"id": 1e300})", std::nullopt },
        WideNumberCase { "SizePast64Bits", R"({"id": 1, "totalSize": 1e20})", 1, 0 },
        WideNumberCase { "LargestSize", R"({"id": 1, "totalSize": 9007199254740992})", 1, 9007199254740992 },
        WideNumberCase { "CountPastAnInt", R"({"id": 1, "peersConnected": 4294967297})", 1, 0, 0 },
        WideNumberCase { "CountPast64Bits", R"({"id": 1, "peersConnected": 1e30})", 1, 0, 0 }),
    [](const testing::TestParamInfo<WideNumberCase>& info) { return std::string(info.param.name); });

TEST(TorrentDecode, PairsFilesWithTheirStatistics)
{
    // Files and statistics are matched by position. The second file has no name and gets a dash;
    // the third has no statistics, so it counts as wanted with nothing completed. The length 700.6
    // is cut to 700.
    const QList<TorrentFile> files = DownloadEngine::filesOf(object(R"({
        "files": [{"name": "Serie/E01.mkv", "length": 700.6}, {"length": 30}, {"name": "Serie/info.nfo"}],
        "fileStats": [{"bytesCompleted": 350, "wanted": false}, {"bytesCompleted": 30}]})"));

    const QList<TorrentFile> expected { { 0, "Serie/E01.mkv", 700, 350, false }, { 1, "—", 30, 30, true },
        { 2, "Serie/info.nfo", 0, 0, true } };
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(DownloadEngine::filesOf(object(R"({"id": 4})")).isEmpty());
}

struct EtaCase
{
    const char* name;
    int seconds;
    const char* label; ///< nullptr: no label
};

void PrintTo(const EtaCase& eta, std::ostream* out)
{
    *out << eta.name;
}

class TorrentEta : public testing::TestWithParam<EtaCase>
{
};

TEST_P(TorrentEta, ReadsInFrench)
{
    Torrent torrent;
    torrent.etaSeconds = GetParam().seconds;
    const auto label = torrent.etaLabel();
    if (GetParam().label)
        EXPECT_EQ(label, std::optional<QString>(QString::fromUtf8(GetParam().label)));
    else
        EXPECT_FALSE(label);
}

// Days begin at 25 hours, not 24: 89999 s is 86400 + 3599 and still reads as 24 h 59, while 90000
// s becomes one day. 180000 s is a little over two days and is rounded down. Minutes after an hour
// take two digits, so 3720 s gives 1 h 02.
INSTANTIATE_TEST_SUITE_P(Ranges, TorrentEta,
    testing::Values(EtaCase { "Unknown", -1, nullptr }, EtaCase { "Zero", 0, nullptr },
        EtaCase { "Second", 1, "1 s restante" }, EtaCase { "Seconds", 59, "59 s restantes" },
        EtaCase { "Minute", 60, "1 min restante" }, EtaCase { "Minutes", 120, "2 min restantes" },
        EtaCase { "Hour", 3600, "1 h restante" }, EtaCase { "HourAndMinutes", 3720, "1 h 02 restantes" },
        EtaCase { "AlmostADay", 89999, "24 h 59 restantes" }, EtaCase { "Day", 90000, "1 j restant" },
        EtaCase { "Days", 180000, "2 j restants" }),
    [](const testing::TestParamInfo<EtaCase>& info) { return std::string(info.param.name); });

TEST(Torrent, MainVideoFileIsTheLargestVideoFirstAmongEquals)
{
    // The subtitle file is the largest of the three but isn't a video, so the 700 MB film wins.
    // Its upper-case extension still counts.
    const Torrent mixed = torrentWith(
        { { 0, "F/sample.mkv", 30'000'000 }, { 1, "F/Film.MKV", 700'000'000 }, { 2, "F/f.srt", 900'000'000 } });
    EXPECT_EQ(mixed.mainVideoFile()->id, 1);
    EXPECT_EQ(mixed.mainVideoPath(), std::optional<QString>("/media/films/F/Film.MKV"));

    const Torrent equal = torrentWith({ { 0, "a.mp4", 10 }, { 1, "b.mp4", 10 } });
    EXPECT_EQ(equal.mainVideoFile()->id, 0);

    const Torrent noVideo = torrentWith({ { 0, "info.nfo", 10 }, { 1, "film.srt", 20 } });
    EXPECT_FALSE(noVideo.mainVideoFile());
    EXPECT_FALSE(noVideo.mainVideoPath());

    // There is a main video here, but without a download folder no path can be built.
    EXPECT_FALSE(torrentWith({ { 0, "a.mkv", 10 } }, {}).mainVideoPath());
}

TEST(Torrent, ANameFromTheTorrentNeverLeadsOutOfItsFolder)
{
    // The third name enters F and then climbs two levels, which ends above the folder. A leading
    // tilde is refused as well.
    for (const char* name : { "../../.bashrc.mkv", "/etc/film.mkv", "F/../../x.mkv", "~/x.mkv" })
        EXPECT_FALSE(torrentWith({ { 0, name, 10 } }).mainVideoPath()) << name;

    // A trailing slash and "." parts disappear from the result. Two dots are refused only as a
    // whole path part, so "a..b.mkv" stays valid.
    EXPECT_EQ(SafePath::inside("/media/films/", "F/./a.mkv"), std::optional<QString>("/media/films/F/a.mkv"));
    EXPECT_EQ(SafePath::inside("/media/films", "a..b.mkv"), std::optional<QString>("/media/films/a..b.mkv"));
    EXPECT_FALSE(SafePath::inside("/media/films", ""));
    EXPECT_FALSE(SafePath::inside("/media/films", ".."));
}

TEST(TorrentOrder, QueueOrderIsStable)
{
    QList<Torrent> torrents(4);
    // Torrents 1 and 3 share position 0 and must keep their list order, which gives 1, 3, 2, 0.
    const int positions[] = { 2, 0, 1, 0 };
    for (int i = 0; i < 4; ++i) {
        torrents[i].id = i;
        torrents[i].queuePosition = positions[i];
    }

    TorrentOrder::byQueuePosition(torrents);

    QList<int> ids;
    for (const Torrent& torrent : torrents)
        ids.append(torrent.id);
    EXPECT_EQ(ids, QList<int>({ 1, 3, 2, 0 }));
}

TEST(TorrentOrder, HealthOrderPutsTheBestSeededFirst)
{
    QList<Torrent> torrents(4);
    for (int i = 0; i < 4; ++i)
        torrents[i].id = i;
    // Torrents 1 and 3 tie at 12 and stay in list order.
    const QHash<qint64, int> best { { 0, -1 }, { 1, 12 }, { 3, 12 } };

    TorrentOrder::bySwarmHealth(torrents, best);

    QList<int> ids;
    for (const Torrent& torrent : torrents)
        ids.append(torrent.id);
    EXPECT_EQ(ids, QList<int>({ 1, 3, 2, 0 })); // 2 is absent (0), 0 reported nothing (-1)
    // The best count is the highest among the trackers, not their sum. With no count reported at
    // all it is -1, which sorts below a real 0.
    EXPECT_EQ(
        TorrentOrder::bestSeederCount(object(R"({"trackerStats": [{"seederCount": 4}, {"seederCount": 9}, {}]})")), 9);
    EXPECT_EQ(TorrentOrder::bestSeederCount(object(R"({"trackerStats": [{}]})")), -1);
}
