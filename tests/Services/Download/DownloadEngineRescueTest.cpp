// Library files seeding again, over a recording fake daemon endpoint: adoption, the settling of
// rescue transfers, their release, and their checks giving way to downloads.
#include "FakeEngineFixture.h"
#include "LogCapture.h"

#include <QJsonArray>

namespace {

// A rescue's entry has the same shape as a download's. What makes it a rescue is its hash being in
// the set written by saveRescued, so the tests save that set before starting the engine. Status
// values are the daemon's: 0 stopped, 1 waiting for a check, 2 checking, 3 waiting to download, 4
// downloading, 6 seeding.
QJsonObject rescue(int id, const QString& hash, int status, double percentDone)
{
    return FakeTransmission::transfer(id, hash, status, percentDone);
}

// Title, source and the public flag are fixed because the adoption test finds them again in the
// saved label; only the link tells two releases apart.
ReleaseResult rescuedRelease(const QString& link)
{
    ReleaseResult result;
    result.title = "Mon.Film.2021.1080p";
    result.source = "Nyaa";
    result.link = link;
    result.isPublicSource = true;
    return result;
}

// The whole argument object is compared, so an extra key in the request fails a test as much as a
// wrong id.
QJsonObject rescueIds(QJsonArray list)
{
    return { { "ids", list } };
}

// The removal must say outright that the data stays: these files belong to the library.
QJsonObject keepingFiles(QJsonArray list)
{
    return { { "ids", list }, { "delete-local-data", false } };
}

} // namespace

using DownloadEngineRescue = FakeEngineFixture;

// Each entry stands for one decision on a rescue, taken from its status and progress: whole,
// partly matching, not yet checked, nearly whole, already running, and a plain download as the
// control.
TEST_F(DownloadEngineRescue, AConfirmedFileSeedsAFileFoundDifferentIsDroppedAnUncheckedOneWaits)
{
    // "download" is left out of the set on purpose: it is stopped at 0.5 like "half", yet must be
    // neither checked nor removed.
    DownloadEngine::saveRescued({ "whole", "half", "none", "almost", "seeding" });
    m_fake.torrents = { rescue(1, "whole", 0, 1.0), rescue(2, "half", 0, 0.5), rescue(3, "none", 0, 0.0),
        rescue(4, "almost", 0, 0.9995), rescue(5, "seeding", 6, 0.5), rescue(6, "download", 0, 0.5) };
    ASSERT_TRUE(startQuiet());
    LogCapture log;

    pass();

    // The stopped rescues below 1.0 are sent to be checked: 1 is already whole, 5 is running and 6
    // is no rescue.
    EXPECT_EQ(m_fake.calls("torrent-verify")[0].arguments, rescueIds({ 2, 3, 4 })); // no download waits
    ASSERT_EQ(m_fake.calls("torrent-start").size(), 1);
    EXPECT_EQ(m_fake.calls("torrent-start")[0].arguments, rescueIds({ 1 }));
    // One piece short of the whole file is a different file: started, the daemon would download
    // that piece into the library file.
    const QList<FakeTransmission::Call> removals = m_fake.calls("torrent-remove");
    // Removals go out one call per transfer, in list order. At 0.9995, "almost" would round to 100
    // %, so the comparison has to be with the exact value.
    ASSERT_EQ(removals.size(), 2);
    EXPECT_EQ(removals[0].arguments, keepingFiles({ 2 }));
    EXPECT_EQ(removals[1].arguments, keepingFiles({ 4 }));
    // "none" stays because a progress of 0.0 reads as not checked yet, not as a different file.
    // "seeding" stays at 0.5 because it is not stopped.
    const QSet<QString> left { "whole", "none", "seeding" };
    EXPECT_EQ(m_engine->rescuedHashes(), left);
    // The set in memory and the saved one must agree, or a dropped rescue would be back at the
    // next launch.
    EXPECT_EQ(DownloadEngine::loadRescued(), left);
    EXPECT_TRUE(log.contains("Partage démarré : Transfert 1"));
    EXPECT_TRUE(log.contains("Rattrapage écarté, empreinte non conforme : Transfert 2"));
}

// A release needs at least one rescue in the engine's list. Once there is one, the whole set is
// forgotten, including the hashes that match no transfer.
TEST_F(DownloadEngineRescue, ReleasingTakesOutTheRescuesInTheListAndForgetsEveryHash)
{
    DownloadEngine::saveRescued({ "aaa", "gone1", "gone2" });
    // "bbb" is an ordinary download: its label has to survive the release while that of "aaa"
    // goes.
    DownloadEngine::saveLabels({ { "aaa", DownloadInfo { "A" } }, { "bbb", DownloadInfo { "B" } } });
    m_fake.torrents = { rescue(2, "bbb", 4, 0.5) };
    ASSERT_TRUE(startQuiet());
    pass();
    m_fake.clearCalls();

    QCoro::waitFor(m_engine->releaseRescues()); // none of the set in the list: nothing at all
    // No request at all, not even for a fresh list: the decision rests on the list from the last
    // pass, which is why a pass comes before the second release.
    EXPECT_TRUE(m_fake.calls().isEmpty());
    EXPECT_EQ(m_engine->rescuedHashes().size(), 3);

    m_fake.torrents.prepend(rescue(1, "aaa", 6, 1.0));
    pass();
    m_fake.clearCalls();
    LogCapture log;
    QCoro::waitFor(m_engine->releaseRescues());

    EXPECT_EQ(m_fake.calls("torrent-remove")[0].arguments, keepingFiles({ 1 }));
    EXPECT_TRUE(m_engine->rescuedHashes().isEmpty());
    EXPECT_TRUE(DownloadEngine::loadRescued().isEmpty());
    EXPECT_EQ(DownloadEngine::loadLabels().keys(), QList<QString> { "bbb" });
    // The message counts the transfers removed, 1 here, not the 3 hashes forgotten.
    EXPECT_TRUE(log.contains("Partage sans issue : 1 fichier de la médiathèque relâché"));
    EXPECT_FALSE(m_fake.calls("torrent-get").isEmpty()); // refreshed
}

// Three downloads count as waiting: statuses 4, 3 and 1. The one at status 0 does not, in either
// half of the test.
TEST_F(DownloadEngineRescue, ChecksGiveWayToWaitingDownloadsAndResumeOnceNoneIsLeft)
{
    DownloadEngine::saveRescued({ "r1", "r2", "r3" });
    m_fake.torrents = { rescue(1, "r1", 2, 0.3), rescue(2, "r2", 1, 0.0), rescue(3, "r3", 0, 0.0),
        FakeTransmission::transfer(4, "d1", 4, 0.5), FakeTransmission::transfer(5, "d2", 3, 0.1),
        FakeTransmission::transfer(6, "d3", 1, 0.2), FakeTransmission::transfer(7, "paused", 0, 0.2) };
    ASSERT_TRUE(startQuiet());
    LogCapture log;

    pass();
    // Only checks running or queued are stopped, 1 and 2; 3 is stopped already.
    EXPECT_EQ(m_fake.calls("torrent-stop")[0].arguments, rescueIds({ 1, 2 }));
    EXPECT_TRUE(log.contains("Vérification de 2 partages suspendue : 3 téléchargements en attente"));
    EXPECT_TRUE(m_fake.calls("torrent-verify").isEmpty());

    // The state after the stop is written by hand. "r1" comes back at 0.0, the unchecked state; a
    // stopped rescue with part of its progress is what the first test sees dropped. "r2" is
    // absent, so two checks resume.
    m_fake.torrents
        = { rescue(1, "r1", 0, 0.0), rescue(3, "r3", 0, 0.0), FakeTransmission::transfer(7, "paused", 0, 0.2) };
    m_fake.clearCalls();
    pass(); // a paused download does not wait
    EXPECT_EQ(m_fake.calls("torrent-verify")[0].arguments, rescueIds({ 1, 3 }));
    EXPECT_TRUE(log.contains("File vide : reprise de la vérification de 2 partages"));
}

// Adoption in two steps: inspect adds the transfer and reads its layout, then finishAdoption
// checks and marks it. In between, the caller can still give up through cancelAdoption.
TEST_F(DownloadEngineRescue, AdoptionByLayoutAddsPausedThenMarksOnlyWhenFinished)
{
    m_fake.answer("torrent-get", [&](const QJsonObject& arguments) {
        // Only a request for exactly the "files" field gets this two-file reply; any other gets
        // the ordinary list.
        if (arguments.value("fields") == QJsonArray { "files" })
            return QJsonObject { { "torrents",
                QJsonArray { QJsonObject { { "files",
                    QJsonArray { QJsonObject { { "name", "Transfert 1/film.mkv" } },
                        QJsonObject { { "name", "Transfert 1/film.nfo" } } } } } } } };
        return QJsonObject { { "torrents", m_fake.torrents } };
    });
    ASSERT_TRUE(startQuiet());

    const std::optional<TorrentLayout> layout
        = QCoro::waitFor(m_engine->inspect(rescuedRelease("magnet:?xt=urn:btih:1"), m_films + "/Mon Film (2021)"));

    ASSERT_TRUE(layout);
    // The root folder is the first part of the file paths, and the video is picked over the .nfo
    // beside it.
    EXPECT_EQ(layout->rootFolder, "Transfert 1");
    EXPECT_EQ(layout->videoPath, "Transfert 1/film.mkv");
    // Paused matters: a transfer running before its check could download over the files already in
    // that folder.
    EXPECT_EQ(m_fake.calls("torrent-add")[0].arguments,
        (QJsonObject { { "filename", "magnet:?xt=urn:btih:1" }, { "download-dir", m_films + "/Mon Film (2021)" },
            { "paused", true } }));
    // Until the adoption is finished, the transfer is neither a rescue nor labelled.
    EXPECT_TRUE(m_engine->rescuedHashes().isEmpty());
    EXPECT_FALSE(m_engine->labels().contains(layout->hash));

    QCoro::waitFor(m_engine->finishAdoption(*layout, rescuedRelease("magnet:?xt=urn:btih:1")));
    EXPECT_EQ(m_fake.calls("torrent-verify")[0].arguments, rescueIds({ layout->id }));
    EXPECT_TRUE(m_engine->rescuedHashes().contains(layout->hash));
    // The label is the release's own title, with no poster, then its source and public flag.
    EXPECT_EQ(
        m_engine->labels().value(layout->hash), (DownloadInfo { "Mon.Film.2021.1080p", std::nullopt, "Nyaa", true }));

    QCoro::waitFor(m_engine->cancelAdoption(*layout));
    EXPECT_EQ(m_fake.calls("torrent-remove")[0].arguments, keepingFiles({ layout->id }));
}

// The target path is split in two: its folder becomes the download folder, its last part the new
// name of the transfer's top entry.
TEST_F(DownloadEngineRescue, DirectAdoptionRenamesTheTopEntryVerifiesAndMarks)
{
    ASSERT_TRUE(startQuiet());
    const QString file = m_films + "/Mon Film (2021).mkv";
    LogCapture log;

    ASSERT_TRUE(QCoro::waitFor(m_engine->adoptForSeeding(rescuedRelease("magnet:?xt=urn:btih:1"), file)));

    const QList<FakeTransmission::Call> calls = m_fake.calls();
    // Add, rename, check, in that order: the check has to look for the data under the library's
    // file name, not the torrent's.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].arguments.value("download-dir"), m_films);
    EXPECT_EQ(calls[1].method, "torrent-rename-path");
    // "path" is the present name inside the torrent, "name" the one it takes.
    EXPECT_EQ(calls[1].arguments,
        (QJsonObject { { "ids", QJsonArray { 1 } }, { "path", "Transfert 1" }, { "name", "Mon Film (2021).mkv" } }));
    EXPECT_EQ(calls[2].method, "torrent-verify");
    const QString hash = m_fake.torrents[0].toObject().value("hashString").toString();
    EXPECT_TRUE(DownloadEngine::loadRescued().contains(hash));
    EXPECT_TRUE(log.contains("Remis en partage : Mon Film (2021).mkv"));

    m_fake.clearCalls();
    EXPECT_TRUE(QCoro::waitFor(m_engine->adoptForSeeding(rescuedRelease("magnet:?xt=urn:btih:1"), file)));
    EXPECT_EQ(m_fake.calls().size(), 1); // already a rescue: the add alone

    m_fake.clearCalls();
    // A new link gives the second transfer, "Transfert 2", which is already the name of the
    // target.
    ASSERT_TRUE(QCoro::waitFor(m_engine->adoptForSeeding(rescuedRelease("magnet:?xt=urn:btih:2"), m_films + "/Transfert 2")));
    EXPECT_TRUE(m_fake.calls("torrent-rename-path").isEmpty()); // the names already agree
}

TEST_F(DownloadEngineRescue, AFailedStepOfAdoptionLeavesTheTransferUnmarked)
{
    ASSERT_TRUE(startQuiet());
    // The check is the last request of an adoption, so add and rename have gone through when it
    // fails. The mark and the label must therefore wait for its success.
    m_fake.fail("torrent-verify", "vérification impossible");
    LogCapture log;

    EXPECT_FALSE(QCoro::waitFor(m_engine->adoptForSeeding(rescuedRelease("magnet:?xt=urn:btih:1"), m_films + "/a.mkv")));

    EXPECT_TRUE(m_engine->rescuedHashes().isEmpty());
    EXPECT_TRUE(m_engine->labels().isEmpty());
    EXPECT_TRUE(log.contains("partage de rattrapage : vérification impossible"));

    m_engine->stop();
    // Cleared after the stop, so that only requests made by the two calls below would count.
    m_fake.clearCalls();
    EXPECT_FALSE(QCoro::waitFor(m_engine->adoptForSeeding(rescuedRelease("magnet:?xt=urn:btih:1"), m_films + "/a.mkv")));
    EXPECT_FALSE(QCoro::waitFor(m_engine->inspect(rescuedRelease("magnet:?xt=urn:btih:1"), m_films)));
    EXPECT_TRUE(m_fake.calls().isEmpty());
}

// Nothing lets the daemon write into a library file before its check confirmed the whole of it:
// not the restart of stopped transfers at start, not the user's resume; and removing a rescue
// transfer never deletes the file.
TEST_F(DownloadEngineRescue, NoStartOrRemovalTouchesAnUnconfirmedLibraryFile)
{
    DownloadEngine::saveRescued({ "rrr" });
    m_fake.torrents = { rescue(1, "rrr", 0, 0.0), FakeTransmission::transfer(2, "ddd", 0, 0.5) };

    ASSERT_TRUE(startEngine());

    // Both transfers are stopped, but only the plain download is restarted.
    EXPECT_EQ(m_fake.calls("torrent-start")[0].arguments, rescueIds({ 2 })); // the restart at start
    // A copy, so it stays usable whatever later calls do to the engine's list.
    const Torrent unchecked = m_engine->torrents()[0];
    m_fake.clearCalls();
    QCoro::waitFor(m_engine->simple("torrent-start", unchecked));
    EXPECT_TRUE(m_fake.calls("torrent-start").isEmpty());
    EXPECT_EQ(m_engine->lastErrorText(),
        "Ce fichier de la médiathèque n'est pas encore vérifié : il ne peut pas être repris.");

    // The caller asks for the data to be deleted; for a rescue, the request goes out with false
    // all the same.
    QCoro::waitFor(m_engine->remove(unchecked, true));
    EXPECT_EQ(m_fake.calls("torrent-remove")[0].arguments, keepingFiles({ 1 }));
}
