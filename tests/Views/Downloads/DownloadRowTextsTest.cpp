/*
 * Pins down the French wording of a download row: the tags and badge read from a torrent's name,
 * the notice about an error, and the status line with its tones. The name rules run as one
 * parameterised test per table row. The status tests start from a transfer made by rowTransfer(),
 * change a few fields or flags, and compare the resulting items as plain strings through texts().
 * Completeness weighs first in that line, then the flags, then the daemon's status. Tests share no
 * changing state and can run in any order.
 */
#include "Views/Downloads/DownloadRowTexts.h"

#include "Services/Download/TrackerMessage.h"

#include <gtest/gtest.h>

using namespace DownloadRowTexts;

namespace {

struct NameCase
{
    // Becomes part of the test's name in GoogleTest, so it must be unique in the table and made of
    // letters and digits only.
    const char* name;
    const char* torrentName;
    QStringList tags;
    const char* badge; ///< "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. Without it, a failure would print the raw bytes of the structure.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

// Tags come out as resolution, language, source, whatever their order in the name:
// "Film.TRUEFRENCH.720p.HDTV" gives 720p, VFF, HDTV. Each group yields one tag at most, so MULTI
// hides a VOSTFR written before it. In badges, episode numbers are padded to two digits but not
// cut: s1e5 gives "S01 E05", E105 stays "E105".
const NameCase NameCases[] = {
    { "seasonPack", "Show.S01.1080p.WEB-DL", { "1080p", "WEB-DL" }, "Saison 1" },
    { "lowerCaseEpisode", "show.s1e5", {}, "S01 E05" },
    { "threeDigitEpisode", "Show S03E105", {}, "S03 E105" },
    { "noSeasonMarker", "Film.2019.MULTi.BluRay", { "Multi", "Blu-ray" }, "" },
    { "markerInsideAWord", "Movies2020", {}, "Saison 20" },
    { "trueFrenchIsNeverVF", "Film.TRUEFRENCH.720p.HDTV", { "720p", "VFF", "HDTV" }, "" },
    { "firstResolutionWins", "Film.2160p.1080p.REMUX", { "4K", "Remux" }, "" },
    { "multiBeforeVostfr", "Film.VOSTFR.MULTI.WEBRip", { "Multi", "WEBRip" }, "" },
    { "frenchAlone", "Film FRENCH DVDRip", { "VF", "DVDRip" }, "" },
    { "fourKWithoutP", "Film.4K.HDR", { "4K" }, "" },
};

class NameRules : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NameRules, ReadTagsAndBadgeFromTheName)
{
    const NameCase& c = GetParam();
    const QString name = QString::fromUtf8(c.torrentName);

    EXPECT_EQ(qualityTags(name), c.tags);
    // A name without a badge gives no value at all; it is turned into an empty string here to
    // compare with the "" of the table.
    EXPECT_EQ(episodeBadge(name).value_or(QString()), QString::fromUtf8(c.badge));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRules, ::testing::ValuesIn(NameCases), [](const auto& info) { return std::string(info.param.name); });

// A 4.2 GB transfer, sized in powers of ten so that it reads "4,2 Go". Rates, peers and upload
// figures are left for each test to set. The default status is Downloading even at 1.0, which lets
// tests tell completeness apart from status.
Torrent rowTransfer(double percentDone, Torrent::Status status = Torrent::Status::Downloading)
{
    Torrent torrent;
    torrent.id = 1;
    torrent.name = QStringLiteral("Film.2019.1080p");
    torrent.status = status;
    torrent.totalBytes = 4'200'000'000;
    torrent.percentDone = percentDone;
    return torrent;
}

// Keeps the words and their order but drops the tones, which tests check on the items themselves.
QStringList texts(const QList<StatusItem>& items)
{
    QStringList list;
    for (const StatusItem& item : items)
        list.append(item.text);
    return list;
}

// The daemon copies a tracker's refusal into its error: the row says it in French, with the decimal
// comma of the ratio banner beside it; a local error stays as the daemon wrote it.
TEST(RowNotice, ATrackersRefusalTheDaemonReportsIsSaidInFrench)
{
    const QString ratio = QStringLiteral("Ratio too low: 0.35, minimum is 1.0");
    const QString french = TrackerMessage::readable(ratio);
    // Guards the table below: if the sentence were not translated, its rows would compare one
    // untranslated text with another and prove nothing.
    ASSERT_TRUE(french.contains(QStringLiteral("0,35")));
    struct Case
    {
        const char* what;
        std::optional<QString> daemonError;
        std::optional<QString> problem;
        QString shown;
    };
    const QString forbidden = TrackerMessage::readable(QStringLiteral("Forbidden"));
    // The daemon's error comes first: translated if it is a tracker's refusal, unchanged if it is
    // local, even when the engine reports a problem too. The engine's reading is used only when
    // the daemon has no error, and with neither the notice is empty.
    const Case cases[] = {
        { "ratio refusal before the engine's pass", ratio, std::nullopt, french },
        { "ratio refusal read by the engine", ratio, french, french },
        { "another refusal the engine read alike", QStringLiteral("Forbidden"), forbidden, forbidden },
        { "a local error", QStringLiteral("No data found! Ensure your drives are connected"), forbidden,
            QStringLiteral("No data found! Ensure your drives are connected") },
        { "the engine's reading alone", std::nullopt, forbidden, forbidden },
        { "nothing", std::nullopt, std::nullopt, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(notice(c.daemonError, c.problem), c.shown) << c.what;
}

TEST(StatusLine, CompleteTransferShowsSharing)
{
    Torrent seeding = rowTransfer(1.0, Torrent::Status::Seeding);
    seeding.uploadedBytes = 2'100'000'000;
    // Nothing downloaded would mean dividing by zero; the line shows "ratio 0,00" instead.
    seeding.downloadedBytes = 0;

    EXPECT_EQ(texts(statusItems(seeding, {})),
        QStringList({ "En partage", "4,2 Go", "2,1 Go envoyés", "ratio 0,00", "aucun demandeur pour l'instant" }));

    // Now 2.1 GB sent for 4.2 GB received gives "ratio 0,50".
    seeding.downloadedBytes = 4'200'000'000;
    seeding.uploadRate = 2048;
    seeding.peersConnected = 3;
    seeding.status = Torrent::Status::Stopped;
    // The tracker problem adds a last item in gold; the rate and the peers stay in the line.
    const QList<StatusItem> items = statusItems(seeding, { .hasTrackerProblem = true });
    EXPECT_EQ(texts(items),
        QStringList({ "Partage en pause", "4,2 Go", "2,1 Go envoyés", "ratio 0,50", "2 ko/s", "3 pairs", "bloqué" }));
    EXPECT_EQ(items.first().tone, Tone::secondary);
    EXPECT_EQ(items.last().tone, Tone::gold);
}

TEST(StatusLine, LibraryFileBeatsTheDaemonsState)
{
    // At 40 % and Downloading, the row would normally speak of a download. The flag replaces that
    // with a wait for verification, while a check already running keeps its own label.
    const Torrent rescue = rowTransfer(0.4, Torrent::Status::Downloading);

    EXPECT_EQ(texts(statusItems(rescue, { .seedsLibraryFile = true })),
        QStringList({ "En attente de vérification", "4,2 Go", "fichier de votre médiathèque" }));
    EXPECT_EQ(statusItems(rowTransfer(0.4, Torrent::Status::Checking), { .seedsLibraryFile = true }).first().text,
        QStringLiteral("Vérification"));
    // A complete transfer shows its sharing whatever else it is.
    EXPECT_EQ(statusItems(rowTransfer(1.0), { .seedsLibraryFile = true }).first().text, QStringLiteral("En partage"));
}

TEST(StatusLine, TransferInProgress)
{
    // 99.9 % is cut to "99 %", not rounded, so an unfinished transfer does not claim 100 %.
    Torrent downloading = rowTransfer(0.999);
    downloading.downloadRate = 2 * 1024 * 1024;
    // 125 seconds are two minutes and five seconds; the line keeps the whole minutes.
    downloading.etaSeconds = 125;
    downloading.peersConnected = 12;
    // Shown before the connected ones: 3 sending out of 12 reads "3/12 pairs".
    downloading.peersSending = 3;
    EXPECT_EQ(texts(statusItems(downloading, {})),
        QStringList({ "Téléchargement", "99 %", "4,2 Go", "2 Mo/s", "2 min restantes", "3/12 pairs" }));

    const Torrent paused = rowTransfer(0.5, Torrent::Status::Stopped);
    EXPECT_EQ(texts(statusItems(paused, {})), QStringList({ "En pause", "50 %", "4,2 Go", "connexion aux pairs…" }));
    // No peer can reach a daemon without its peer port: the row says so where it waits for them.
    const QList<StatusItem> unreachable = statusItems(paused, { .peerPortTaken = true });
    EXPECT_EQ(texts(unreachable), QStringList({ "En pause", "50 %", "4,2 Go", "port des pairs occupé" }));
    EXPECT_EQ(unreachable.last().tone, Tone::gold);
    EXPECT_EQ(texts(statusItems(downloading, { .peerPortTaken = true })), texts(statusItems(downloading, {})))
        << "peers already connected say enough";

    // Any rate, even one byte per second on a stopped transfer, takes the place of the text about
    // waiting for peers. It also covers the singular "octet".
    Torrent leftoverRate = paused;
    leftoverRate.downloadRate = 1;
    EXPECT_EQ(texts(statusItems(leftoverRate, {})), QStringList({ "En pause", "50 %", "4,2 Go", "1 octet/s" }));
}

TEST(StatusLine, ScheduledStartShowsOnlyWhileStopped)
{
    const QDateTime at = QDateTime(QDate(2026, 12, 13), QTime(22, 0));
    const QList<StatusItem> waiting = statusItems(rowTransfer(0, Torrent::Status::Stopped), { .scheduledStart = at });
    // The expected text goes through shortTime() as well, so this test does not depend on how the
    // date is written.
    EXPECT_EQ(waiting.first().text, QStringLiteral("Démarre ") + shortTime(at));
    EXPECT_EQ(waiting.first().tone, Tone::accent);

    // Once the transfer runs, a start time that is still set has no effect on the line.
    EXPECT_EQ(statusItems(rowTransfer(0.1), { .scheduledStart = at }).first().text, QStringLiteral("Téléchargement"));
}

TEST(StatusLine, StateLabelsAndPercent)
{
    // These are the labels for the bare status. The line of a complete transfer words it
    // differently: "En partage" there, "Partage" here.
    const std::pair<Torrent::Status, const char*> labels[] = { { Torrent::Status::Stopped, "En pause" },
        { Torrent::Status::CheckWait, "Vérification" }, { Torrent::Status::Checking, "Vérification" },
        { Torrent::Status::DownloadWait, "En attente" }, { Torrent::Status::Downloading, "Téléchargement" },
        { Torrent::Status::SeedWait, "Partage en attente" }, { Torrent::Status::Seeding, "Partage" } };
    for (const auto& [status, label] : labels)
        EXPECT_EQ(stateLabel(status), QString::fromUtf8(label));
    EXPECT_EQ(wholePercent(0.999), 99);
    EXPECT_EQ(wholePercent(0.5), 50);
    // The status is Downloading in both checks, so only the share done decides, and 0.999 is not
    // enough.
    EXPECT_TRUE(isComplete(rowTransfer(1.0)));
    EXPECT_FALSE(isComplete(rowTransfer(0.999)));
}

} // namespace
