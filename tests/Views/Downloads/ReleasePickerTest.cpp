/*
 * Drives a whole ReleasePicker from search to download. A test fills the indexers' tables, makes a
 * picker for a request and runs loadResults(), which shows each source's free-text releases as
 * they arrive and then narrows the list with a probe of the title. Checks then read the rows,
 * texts and content state. Tests that add or schedule a release start the engine after the search
 * and compare the outcome with the calls the fake daemon recorded and with the store's banner.
 */
#include "PickerFixture.h"
#include "Views/Downloads/ScheduleChoice.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

using Content = ReleasePicker::Content;

class ReleasePickerTest : public PickerFixture
{
protected:
    // Looks among the visible releases only, so one hidden by a filter or a blocked source is not
    // found. The failure does not stop the test: the caller goes on with an empty release.
    static ReleaseResult named(const ReleasePicker& sheet, const char* title)
    {
        for (const ReleaseResult& release : sheet.visibleResults()) {
            if (release.title == QLatin1String(title))
                return release;
        }
        ADD_FAILURE() << "not listed: " << title;
        return {};
    }
};

TEST_F(ReleasePickerTest, ListGrowsWithEachSourceThenNarrowsToTheRelevantReleases)
{
    // The first indexer answers at once with 2 releases, the second 300 ms later with 3. The list
    // should therefore show 2 rows, then 5, then 4 once "Dunkerque" is dropped.
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.1080p.MULTi", 50 }, { "Dune.2021.720p", 8 } } } });
    indexerAnswers("/b",
        { { "Dune", { { "Dune.2021.2160p", 30 }, { "Dunkerque.2017.1080p", 12 }, { "Cuisine.des.dunes", 3 } } } },
        300ms);
    auto sheet = picker(film(QStringLiteral("Dune"), 2021));
    // Follows the model's signals and aborts the run as soon as they disagree with its rows.
    QAbstractItemModelTester tester(sheet->releases(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<int> counts;
    // Records the number of rows at each state change, so that the steps can be checked after the
    // search is over.
    QObject::connect(sheet.get(), &ReleasePicker::stateChanged, [&] { counts.append(sheet->releases()->count()); });
    ASSERT_EQ(sheet->content(), Content::searching);
    EXPECT_EQ(sheet->searchingText(), QStringLiteral("Interrogation de 2 sources…"));

    drive(sheet->loadResults());

    ASSERT_FALSE(counts.isEmpty());
    // The last count is left out because the final narrowing may shrink the list, here from 5 to
    // 4. The check above guarantees that there is a last one to leave out.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end() - 1)) << "the free-text list only grows";
    EXPECT_TRUE(counts.contains(2)) << "the first source's answer was shown before the second's";
    EXPECT_TRUE(counts.contains(5));
    EXPECT_FALSE(sheet->isSearching());
    EXPECT_EQ(sheet->content(), Content::list);
    // The probe's round ends with the first relevant answer; the slower source's releases that
    // match the title stay beside its releases (a name holding the title matches it, as
    // "Cuisine.des.dunes" holds "dune"), the others go.
    QStringList shown = titles(*sheet->releases());
    // Sorted by name because this test is about which releases stay, not how they rank.
    shown.sort();
    EXPECT_EQ(
        shown, QStringList({ "Cuisine.des.dunes", "Dune.2021.1080p.MULTi", "Dune.2021.2160p", "Dune.2021.720p" }));
    EXPECT_TRUE(sheet->releases()->rows().first().isBest);
    EXPECT_FALSE(sheet->releases()->rows().last().isBest);
    EXPECT_FALSE(sheet->showsApproximate());
    EXPECT_EQ(sheet->footerCount(), QStringLiteral("4 sur 4 publications"));
}

// The free search showed every source's releases; the probe heard only the quicker source. The
// best seeded releases came from the slower one: they stay, and lead.
TEST_F(ReleasePickerTest, ReleasesOfSlowerSourcesStayAndRankWithTheProbes)
{
    // The quick source's best has 12 seeders; the slow one holds those with 1204 and 900. If the
    // probe's answers alone were kept, the two best would be missing.
    indexerAnswers("/a", { { "Alien", { { "Alien.1979.1080p.BluRay", 12 }, { "Alien.1979.720p", 3 } } } });
    indexerAnswers("/b",
        { { "Alien", { { "Alien.1979.REMASTERED.1080p.BluRay", 1204 }, { "Alien.1979.1080p.WEB", 900 } } } }, 300ms);
    auto sheet = picker(film(QStringLiteral("Alien"), 1979));

    drive(sheet->loadResults());

    const QStringList shown = titles(*sheet->releases());
    ASSERT_EQ(shown.size(), 4) << shown.join(", ").toStdString();
    // Just the first two places are compared; the order of the releases with 12 and 3 seeders is
    // left open.
    EXPECT_EQ(shown.mid(0, 2), QStringList({ "Alien.1979.REMASTERED.1080p.BluRay", "Alien.1979.1080p.WEB" }));
    EXPECT_TRUE(sheet->releases()->rows().first().isBest);
}

// Sources that answer every text with the same releases, none of them the film: none is offered
// as the best, the list says it only comes close, and a download of one is named after what it is.
TEST_F(ReleasePickerTest, ReleasesOfOtherTitlesAreNeitherBestNorNamedAfterTheWantedOne)
{
    // Served for both texts, so the same two releases can be judged first against "Interstellar"
    // and then, at the end, against their own title.
    const QList<Release> unrelated { { "Le.Film.Lointain.2021.1080p.WEB", 80 }, { "Un.Autre.Titre.Sans.Rapport", 5 } };
    indexerAnswers("/a", { { "Interstellar", unrelated }, { "Le Film Lointain", unrelated } });
    const QString wantedFolder = sandbox.path(QStringLiteral("Films/Interstellar (2014)"));
    // The folder really exists: a missing one would be passed over anyway, and the folder check
    // further down would prove nothing.
    QDir().mkpath(wantedFolder);
    auto sheet = picker(PendingDownload::make(
        ReleaseQuery { .title = QStringLiteral("Interstellar"), .year = 2014, .kind = MediaKind::movie }, wantedFolder,
        QStringLiteral("https://image.test/inter.jpg")));
    // Stays true once a best release has shown up at any state change; looking at the final state
    // alone would miss one shown for a moment.
    bool everBest = false;
    QObject::connect(sheet.get(), &ReleasePicker::stateChanged, [&] {
        everBest = everBest || sheet->hasBest()
            || (sheet->releases()->count() > 0 && sheet->releases()->rows().first().isBest);
    });

    drive(sheet->loadResults());

    ASSERT_EQ(sheet->content(), Content::list);
    EXPECT_EQ(
        titles(*sheet->releases()), QStringList({ "Le.Film.Lointain.2021.1080p.WEB", "Un.Autre.Titre.Sans.Rapport" }));
    EXPECT_FALSE(everBest) << "not while the search ran either";
    EXPECT_TRUE(sheet->showsApproximate());
    EXPECT_TRUE(sheet->bestHelp().isEmpty());
    ASSERT_TRUE(startEngine());
    // The engine is running by now, so the absence of a call to the daemon comes from there being
    // no best release, not from an engine that is down.
    sheet->addBest();
    EXPECT_FALSE(sheet->isAdding());
    EXPECT_TRUE(fake.calls("torrent-add").isEmpty());

    // Choosing the release by hand is still allowed. Its label is read from its own title:
    // "Le.Film.Lointain.2021.1080p.WEB" gives "Le Film Lointain (2021)".
    drive(sheet->add(named(*sheet, "Le.Film.Lointain.2021.1080p.WEB")));

    EXPECT_EQ(store->banner()->text(), QStringLiteral("« Le Film Lointain (2021) » ajouté aux téléchargements."));
    ASSERT_EQ(engine->torrents().size(), 1);
    EXPECT_EQ(engine->label(engine->torrents().first()), QStringLiteral("Le Film Lointain (2021)"));
    EXPECT_FALSE(engine->posterURL(engine->torrents().first())) << "the wanted title's poster is not its";
    const QList<FakeTransmission::Call> adds = fake.calls("torrent-add");
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds[0].arguments.value("download-dir").toString(), films) << "nor the wanted title's folder";

    // A refine text is what the list is then judged by.
    auto refined = picker(film(QStringLiteral("Interstellar"), 2014));
    // The request still says 2014 and the release 2021, yet it becomes the best: the typed text
    // replaces the request as the measure.
    drive(refined->searchText(QStringLiteral("Le Film Lointain")));
    EXPECT_TRUE(refined->hasBest());
    ASSERT_EQ(refined->releases()->count(), 2);
    EXPECT_TRUE(refined->releases()->rows().first().isBest);
    EXPECT_FALSE(refined->showsApproximate());
}

// Nothing found says what happened at each source: a source that could not be asked does not
// send the user to retype the title.
TEST_F(ReleasePickerTest, NothingFoundTellsTheNetworkFromTheTitle)
{
    const QString retype = QStringLiteral("Essayez une autre orthographe dans le champ ci‑dessus.");
    // `down` lists the indexer paths that fail. `message` is expected after the automatic search
    // and `manual` after a typed one; `symbol` differs only when no source could be reached.
    const struct
    {
        const char* name;
        QStringList down;
        QString title;
        QString message;
        QString manual;
        QString symbol = QStringLiteral("magnifyingglass");
    } cases[] = {
        { "every source answered", {}, "Aucune publication", "Aucune de vos sources n'a ce titre. " + retype,
            "Aucune publication pour « Rien »." },
        { "one source down", { "/b" }, "Aucune publication",
            "Aucune des sources qui ont répondu n'a ce titre. Sans réponse : Index B. " + retype,
            "Aucune publication pour « Rien »." },
        { "no source answered", { "/a", "/b" }, "Aucune source n'a répondu",
            "Vimbo n'a pu joindre aucune de vos sources. Vérifiez la connexion à Internet, puis relancez la "
            "recherche.",
            "Vimbo n'a pu joindre aucune source pour « Rien » : vérifiez la connexion à Internet.",
            "wifi.exclamationmark" },
    };
    for (const auto& c : cases) {
        // Both are set to answer again for each case, otherwise a failure from the case before
        // would carry over.
        indexerAnswers("/a", {});
        indexerAnswers("/b", {});
        for (const QString& path : c.down)
            indexerFails(path);
        // A title of its own: the probe of an earlier case is cached.
        auto sheet = picker(film(QString::fromUtf8(c.name)));

        drive(sheet->loadResults());

        EXPECT_EQ(sheet->content(), Content::nothing) << c.name;
        EXPECT_EQ(sheet->emptyTitle(), c.title) << c.name;
        EXPECT_EQ(sheet->emptySymbol(), c.symbol) << c.name;
        EXPECT_EQ(sheet->emptyMessage(), c.message) << c.name;
        EXPECT_EQ(sheet->footerCount(), QString()) << c.name;

        // A typed search names its text in the error, and does not advise another spelling.
        drive(sheet->searchText(QStringLiteral("Rien")));
        EXPECT_EQ(sheet->errorText(), c.manual) << c.name;
    }
}

// One source fails while the other has releases: the list is shown as usual, and a notice beside
// it names the silent one.
TEST_F(ReleasePickerTest, ListNamesTheSourcesThatDidNotAnswer)
{
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.1080p", 50 } } } });
    indexerFails("/b");
    auto sheet = picker(film(QStringLiteral("Dune"), 2021));

    drive(sheet->loadResults());

    EXPECT_EQ(sheet->content(), Content::list);
    EXPECT_EQ(sheet->unreachableNotice(), QStringLiteral("Sans réponse : Index B."));
}

// A friend's side starts from a magnet link: a release known only by its .torrent address says
// so on its row, before the user fills the proposal sheet.
TEST_F(ReleasePickerTest, ARowWithoutMagnetCannotBeShared)
{
    // The fields are name, seeders, size and link. The first release gets a magnet link from the
    // feed; the second has a plain address in its place. With 50 and 40 seeders, the second ends
    // up in row 1.
    indexerAnswers("/a",
        { { "Dune",
            { { "Dune.2021.1080p", 50 },
                { "Dune.2021.720p", 40, 1'000'000'000, "http://127.0.0.1:1/dl/dune.torrent" } } } });
    auto sheet = picker(film(QStringLiteral("Dune"), 2021));

    drive(sheet->loadResults());

    const QList<ReleaseRowData> rows = sheet->releases()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].shareRefusal, QString()) << "a magnet release can be shared";
    EXPECT_EQ(rows[1].shareRefusal,
        QStringLiteral("Impossible à deux : cette publication n'a pas de lien magnet, seul lien qu'un ami peut ouvrir "
                       "de son côté."));
    // Sharing the refused row does nothing, so no proposal is opened.
    sheet->shareRow(1);
    EXPECT_FALSE(sheet->isSharing());
}

// Two reasons not to search: no active source, then no daemon installed. The indexers must not
// receive a single request in either case.
TEST_F(ReleasePickerTest, WithoutSourcesOrEngineNothingIsAsked)
{
    search->setSources({});
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());
    EXPECT_EQ(sheet->content(), Content::noSource);
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Aucune source active."));

    engine->setDaemonLocator([] { return std::nullopt; });
    auto missing = picker(film(QStringLiteral("Dune")));
    // The sources are still empty here, so the result also shows that a missing engine is reported
    // ahead of missing sources.
    drive(missing->runAppearance());
    EXPECT_EQ(missing->content(), Content::engineMissing);
    // The sheet still counts as searching because no search has finished; content() puts the
    // missing engine ahead of that.
    EXPECT_TRUE(missing->isSearching());
    EXPECT_TRUE(torznab.requests().isEmpty());
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(ReleasePickerTest, OwnedTitleIsNoticedWithoutHidingReleases)
{
    Media owned = addMedia(QStringLiteral("Dune"));
    owned.year = 2021;
    // The year was set after addMedia had stored the film, so it is written again; the year checks
    // below depend on it.
    ASSERT_TRUE(database->upsert(owned));
    addFile(owned, QStringLiteral("Dune.2021.mkv"));
    addFile(owned, QStringLiteral("Dune.2021.VF.mkv"));
    // A series with the same title: a film request must not count it, and the detail below still
    // says 2 files.
    addMedia(QStringLiteral("Dune"), MediaKind::series);
    reload();

    // The request is in lower case: titles match regardless of case, and the notice shows the
    // library's own spelling.
    EXPECT_EQ(picker(film(QStringLiteral("dune"), 2021))->ownedTitle(),
        QStringLiteral("« Dune » est déjà dans votre médiathèque"));
    EXPECT_EQ(picker(film(QStringLiteral("Dune"), 2021))->ownedDetail(),
        QStringLiteral("2 fichiers sur votre disque. Ne téléchargez à nouveau que pour changer de version."));
    EXPECT_EQ(picker(film(QStringLiteral("Dune")))->ownedTitle().isEmpty(), false) << "a query without a year";
    // A year that is given must agree, while a request without one, as above, matches on the title
    // alone.
    EXPECT_TRUE(picker(film(QStringLiteral("Dune"), 1984))->ownedTitle().isEmpty());
    EXPECT_TRUE(picker(film(QStringLiteral("Alien"), 2021))->ownedTitle().isEmpty());
}

// "Tout récupérer" asks for the episodes of a season the library lacks: the series being in the
// library is no news there. An episode asked for is noticed only when its own file is there.
TEST_F(ReleasePickerTest, EpisodesAskedForAreNoticedOnlyWhenTheirOwnFilesAreThere)
{
    // Season 1 has episodes 1 to 3 on disk. The requests below differ only in how precisely they
    // ask: a season, one episode, or the whole series.
    const Media series = addMedia(QStringLiteral("Severance"), MediaKind::series);
    for (int episode = 1; episode <= 3; ++episode)
        addFile(series, QStringLiteral("Severance.S01E0%1.mkv").arg(episode), 1, episode);
    reload();
    const auto asked = [](std::optional<int> season, std::optional<int> episode) {
        return PendingDownload::make(ReleaseQuery {
            .title = QStringLiteral("Severance"), .season = season, .episode = episode, .kind = MediaKind::series });
    };

    EXPECT_EQ(picker(asked(1, std::nullopt))->ownedTitle(), QString()) << "a season's missing episodes";
    EXPECT_EQ(picker(asked(2, std::nullopt))->ownedTitle(), QString());
    EXPECT_EQ(picker(asked(1, 5))->ownedTitle(), QString()) << "an episode not on disk";
    EXPECT_EQ(picker(asked(1, 5))->ownedDetail(), QString());

    // Episode 2 has its file, so both texts appear: the title names the episode, and the count
    // covers that episode's file, not the three of the series.
    const auto episode = picker(asked(1, 2));
    EXPECT_EQ(episode->ownedTitle(), QStringLiteral("« Severance » S01E02 est déjà dans votre médiathèque"));
    EXPECT_EQ(episode->ownedDetail(),
        QStringLiteral("1 fichier sur votre disque. Ne téléchargez à nouveau que pour changer de version."));
    EXPECT_EQ(picker(asked(std::nullopt, std::nullopt))->ownedDetail(),
        QStringLiteral("3 fichiers sur votre disque. Ne téléchargez à nouveau que pour changer de version."))
        << "the whole series";
}

// A row's French badge says what the release is: French subtitles alone are no "FR".
TEST(ReleaseRow, TheFrenchBadgeTellsSubtitlesFromAudio)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Builds a row from the title alone and reads its badge, so the label depends on the words in
    // the name. A name with no language tag gives an empty badge.
    const auto badge = [&](const char* name) {
        ReleaseResult release;
        release.title = QString::fromLatin1(name);
        return ReleaseListModel::rowFor(release, false, false, false, now).frenchLabel;
    };
    EXPECT_EQ(badge("Severance.S01.1080p.WEB-DL.VOSTFR"), QStringLiteral("VOSTFR"));
    EXPECT_EQ(badge("Severance.S01.MULTi.1080p.WEB"), QStringLiteral("Multi"));
    EXPECT_EQ(badge("Dune.2021.TRUEFRENCH.720p"), QStringLiteral("VFF"));
    EXPECT_EQ(badge("Dune.2021.1080p.WEB"), QString());
}

TEST_F(ReleasePickerTest, BlockedSourceIsHiddenUntilShownOrForgiven)
{
    // Names unlike the title: the probe finds nothing relevant and the free-text list stays whole.
    indexerAnswers("/a", { { "Dune", { { "Arrakis.Chroniques.1080p", 50 } } } });
    indexerAnswers("/b", { { "Dune", { { "Arrakis.Chroniques.720p", 40 } } } });
    // Three recorded failures are enough to block a source; a single one, as for the other index,
    // marks its rows as troubled but leaves them visible.
    for (int failure = 0; failure < 3; ++failure)
        reputation.recordFailure(QStringLiteral("Index B"));
    reputation.recordFailure(QStringLiteral("Index A")); // troubled, not blocked
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());

    EXPECT_EQ(titles(*sheet->releases()), QStringList({ "Arrakis.Chroniques.1080p" }));
    EXPECT_TRUE(sheet->releases()->rows().first().isTroubled);
    EXPECT_EQ(sheet->blockedTitle(), QStringLiteral("Résultats masqués : Index B"));
    // The total includes the hidden release: 1 visible of 2 found.
    EXPECT_EQ(sheet->footerCount(), QStringLiteral("1 sur 2 publications"));

    sheet->toggleShowBlocked();
    EXPECT_EQ(sheet->releases()->count(), 2);
    EXPECT_FALSE(sheet->blockedTitle().isEmpty()) << "the notice stays so that they can be hidden again";

    // Hidden again first, so that the second row's return is due to forgiving the source and not
    // to the switch.
    sheet->toggleShowBlocked();
    sheet->forgiveBlockedSources();
    EXPECT_EQ(sheet->releases()->count(), 2);
    EXPECT_TRUE(sheet->blockedTitle().isEmpty());
    // Forgiving clears the failures in the shared reputation itself, not just in this sheet.
    EXPECT_EQ(reputation.failures(QStringLiteral("Index B")), 0);
}

TEST_F(ReleasePickerTest, FiltersCanHideEverything)
{
    // Fails both filters: 720p is under the 1080 minimum, and ENG is no French tag.
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.720p.ENG", 5 } } } });
    settings->setPreferFrenchReleases(true);
    settings->setMinimumResolution(1080);
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());

    EXPECT_EQ(sheet->content(), Content::nothing);
    EXPECT_EQ(sheet->emptyTitle(), QStringLiteral("Tout est filtré"));
    EXPECT_EQ(sheet->emptyMessage(), QStringLiteral("1 publication trouvée mais écartée par vos filtres."));
    EXPECT_EQ(sheet->filterSummary(), QStringLiteral("Filtres actifs : piste française, ≥ 1080p"));

    // No new search is run: the release was kept aside, and lifting both filters brings it back.
    settings->setPreferFrenchReleases(false);
    settings->setMinimumResolution(0);
    EXPECT_EQ(sheet->releases()->count(), 1) << "the sheet follows the settings at once";
}

TEST_F(ReleasePickerTest, ManualSearchReplacesTheListAndNamesAFruitlessText)
{
    indexerAnswers(
        "/a", { { "Dune", { { "Dune.2021.1080p", 50 } } }, { "Dune Part Two", { { "Dune.Part.Two.2024", 9 } } } });
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());

    // Blanks alone, tabs included, do not count as a text to search for.
    sheet->setManualQuery(QStringLiteral("  \t"));
    EXPECT_FALSE(sheet->canSearch());
    sheet->setManualQuery(QStringLiteral(" Dune Part Two "));
    drive(sheet->searchText(QStringLiteral("Dune Part Two")));
    // The typed search's result stands alone; the earlier "Dune.2021.1080p" is gone, not merged.
    EXPECT_EQ(titles(*sheet->releases()), QStringList({ "Dune.Part.Two.2024" }));

    // Absent from the table, so the indexer answers with an empty feed: a search that worked and
    // found nothing.
    drive(sheet->searchText(QStringLiteral("Rien")));
    EXPECT_EQ(sheet->content(), Content::nothing);
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Aucune publication pour « Rien »."));
    EXPECT_EQ(sheet->emptyMessage(), sheet->errorText());
}

TEST_F(ReleasePickerTest, ResultsArrivingAfterTheSheetClosedAreDropped)
{
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.1080p", 50 } } } }, 200ms);
    auto sheet = picker(film(QStringLiteral("Dune")));
    QSignalSpy closed(sheet.get(), &ReleasePicker::closeRequested);
    // The coroutine starts running at the call and stops at its first wait, so the search is under
    // way when the sheet closes. The 200 ms delay puts the answer after the closing.
    auto loading = sheet->loadResults();

    sheet->close();
    // Run to its end, so that the late answer does arrive; otherwise the empty list would prove
    // nothing.
    drive(std::move(loading));

    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(sheet->releases()->count(), 0);
    EXPECT_TRUE(sheet->shown().isEmpty());
}

TEST_F(ReleasePickerTest, AddingSendsTheReleaseToTheFolderItsTitleCallsFor)
{
    // Searches run before the engine starts: its waits would move the test clock under them.
    indexerAnswers("/a", { { "Dune", { { "Dune.S01.1080p", 50 }, { "Dune.Trilogie.S01.1080p", 40 } } } });
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());
    // A second sheet for the second release, since a successful add closes the first one.
    auto again = picker(film(QStringLiteral("Dune")));
    drive(again->loadResults());
    ASSERT_TRUE(startEngine());
    QSignalSpy closed(sheet.get(), &ReleasePicker::closeRequested);

    drive(sheet->add(named(*sheet, "Dune.S01.1080p")));
    ASSERT_EQ(closed.size(), 1);
    // The request has no year, so the name in the banner has none either.
    EXPECT_EQ(store->banner()->text(), QStringLiteral("« Dune » ajouté aux téléchargements."));
    EXPECT_EQ(store->banner()->kind(), BannerMessage::Kind::success);
    drive(again->add(named(*again, "Dune.Trilogie.S01.1080p")));

    const QList<FakeTransmission::Call> adds = fake.calls("torrent-add");
    ASSERT_EQ(adds.size(), 2);
    EXPECT_EQ(adds[0].arguments.value("download-dir").toString(), series) << "a season pack";
    EXPECT_EQ(adds[1].arguments.value("download-dir").toString(), films) << "a collection";
}

// An existing preferred folder is used whatever the title or kind: this one lies under "Séries"
// although a film is asked for.
TEST_F(ReleasePickerTest, AnExistingPreferredFolderWinsAndAMissingOneFallsBack)
{
    const QString chosen = sandbox.path(QStringLiteral("Séries/Dune"));
    QDir().mkpath(chosen);
    auto sheet = picker(
        PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Dune"), .kind = MediaKind::movie }, chosen));
    EXPECT_EQ(sheet->downloadFolder(QStringLiteral("Dune.2021.1080p")), chosen);
    EXPECT_EQ(sheet->destinationText(), QStringLiteral("Destination : ") + chosen);

    auto gone = picker(PendingDownload::make(ReleaseQuery { .title = QStringLiteral("Dune"), .kind = MediaKind::movie },
        sandbox.path(QStringLiteral("effacé"))));
    // The folder was never created, so the title decides: "S02" calls for the series folder.
    // destination() has no release to judge by and follows the requested kind, a film.
    EXPECT_EQ(gone->downloadFolder(QStringLiteral("Dune.S02")), series);
    EXPECT_EQ(gone->destination(), films);
}

TEST_F(ReleasePickerTest, RefusedAddKeepsTheSheetOpenWithTheEnginesReason)
{
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.1080p", 50 } } } });
    // Only the add is refused; the daemon itself starts normally, so the error comes from the
    // refusal and not from the start.
    fake.fail("torrent-add", "refus du démon");
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());
    ASSERT_TRUE(startEngine());
    QSignalSpy closed(sheet.get(), &ReleasePicker::closeRequested);

    drive(sheet->add(sheet->visibleResults().at(0)));

    EXPECT_EQ(closed.size(), 0);
    EXPECT_FALSE(sheet->isAdding());
    EXPECT_FALSE(sheet->errorText().isEmpty());
    EXPECT_EQ(sheet->errorText(), engine->lastErrorText());
}

TEST_F(ReleasePickerTest, AddWhileTheEngineCannotStartSaysSo)
{
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.1080p", 50 } } } });
    auto sheet = picker(film(QStringLiteral("Dune")));
    drive(sheet->loadResults());
    // The daemon disappears after the search, so the list is there but the add cannot bring the
    // engine up. The sheet must give a reason and leave its adding state, or it would look busy
    // forever.
    engine->setDaemonLocator([] { return std::nullopt; });

    drive(sheet->add(sheet->visibleResults().at(0)));

    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(sheet->errorText().isEmpty());
    EXPECT_FALSE(sheet->isAdding());
}

TEST_F(ReleasePickerTest, SchedulingAnnouncesTheStartTime)
{
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.1080p", 50 } } } });
    auto sheet = picker(film(QStringLiteral("Dune"), 2021));
    drive(sheet->loadResults());
    ASSERT_TRUE(startEngine());
    // Taken from the real clock, not the test clock. The expected text formats this same value in
    // local time with the default locale, so the check holds in other time zones and locales.
    const QDateTime at = ScheduleChoice::next(22, QDateTime::currentDateTime());

    drive(sheet->schedule(sheet->visibleResults().at(0), at));

    EXPECT_EQ(store->banner()->text(),
        QStringLiteral("« Dune (2021) » démarrera ") + QLocale().toString(at.toLocalTime().time(), QLocale::ShortFormat)
            + QStringLiteral("."));
    const QList<FakeTransmission::Call> adds = fake.calls("torrent-add");
    ASSERT_EQ(adds.size(), 1);
    // The release is sent to the daemon at once, but paused; the start is what waits for the
    // chosen time.
    EXPECT_TRUE(adds[0].arguments.value("paused").toBool());
}

// An engine error is shown as it stands, without the title. An empty one is replaced by a sentence
// that names the release, so a refusal never leaves a blank message.
TEST(ReleasePickerRefusal, ARefusedScheduleWithoutAnEngineErrorStillSaysSo)
{
    EXPECT_EQ(ReleasePicker::refusalText(QString(), QStringLiteral("Dune (2021)")),
        QStringLiteral("« Dune (2021) » n'a pas pu être programmé."));
    EXPECT_EQ(ReleasePicker::refusalText(QStringLiteral("Le moteur n'est pas démarré."), QStringLiteral("Dune")),
        QStringLiteral("Le moteur n'est pas démarré."));
}

} // namespace
