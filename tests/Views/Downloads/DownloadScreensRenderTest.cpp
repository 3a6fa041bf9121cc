// Renders the download screens with realistic data into PNG files (tests/data/screens in the
// build folder), so that they can be looked at, and checks what each shows.
#include "KeyboardWalk.h"
#include "Legibility.h"
#include "PickerFixture.h"
#include "Platform/OneShot.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/SeedRescue.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Network/HTTPClient.h"
#include "TestWait.h"
#include "Views/Downloads/DownloadsScreen.h"
#include "Views/Downloads/MissingEpisodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Starts from the stock FakeTransmission transfer and overrides its name and sizes so that the
// byte figures agree with the fraction: 0.35 of 1,300,000,000 bytes gives a downloadedEver of
// 455,000,000. `percentDone` is a fraction from 0 to 1, not a percentage. Callers insert further
// keys into the returned object before handing it to `fake.torrents`.
QJsonObject renderedTransfer(int id, const QString& name, double percentDone, int status, qint64 size)
{
    // The id is padded on the left with 'c' to 40 characters, so id 4 gives 39 times 'c' and then
    // "4". That has the length and the digits of a hexadecimal info hash, and it differs from one
    // id to the next.
    QJsonObject entry
        = FakeTransmission::transfer(id, QStringLiteral("%1").arg(id, 40, 10, QLatin1Char('c')), status, percentDone);
    entry.insert("name", name);
    entry.insert("totalSize", size);
    entry.insert("sizeWhenDone", size);
    entry.insert("downloadedEver", qint64(percentDone * double(size)));
    return entry;
}

// Holds the view models and the scene that the tests share. Members are destroyed in reverse order
// of declaration, so the scene goes first and `rescue`, whose address the screen may hold, goes
// last. A test that adds a member must place it with this order in mind.
class DownloadScreensRender : public PickerFixture
{
protected:
    /// A matched film of the library whose one file is large enough to seed again.
    VideoFile addLargeFilm(const QString& title, const QString& fileName)
    {
        // The film is written twice: addMedia() creates it, then the upsert stores the matched
        // state. The file follows the same pattern to get its size.
        Media film = addMedia(title);
        film.metadataState = MetadataState::matched;
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not
        // compile in a function that returns a VideoFile.
        EXPECT_TRUE(database->upsert(film));
        VideoFile file = addFile(film, fileName);
        // The same size as the release that the search in catchUpInProgress() offers, so the two
        // agree to the byte. The figure does not fit in 32 bits.
        file.size = 4'300'000'000;
        EXPECT_TRUE(database->upsert(file));
        return file;
    }

    /// A catch-up pass over three films has put one back into sharing, found nothing for another and
    /// left the third for later; a second pass is now looking for that one.
    void catchUpInProgress()
    {
        // Both films are in the database before reload(), and the rescue is built after it. Two
        // films are added here, which is where the "2" of the report "1 sur 2 remis" comes from.
        addLargeFilm(QStringLiteral("Les Misérables"), QStringLiteral("Les.Miserables.2019.1080p.mkv"));
        addLargeFilm(QStringLiteral("Titane"), QStringLiteral("Titane.2021.1080p.mkv"));
        reload();
        // The rescue gets its search as a coroutine lambda that stands in for the real sources.
        // Its captures live in the closure and not in the coroutine frame, so the closure has to
        // outlive a search suspended on `held`; `query` is taken by value and lives in the frame.
        rescue = std::make_unique<SeedRescue>(
            *store, *engine,
            [this](ReleaseQuery query) -> QCoro::Task<Availability> {
                // `secondPass` is read when the search is called, not when the lambda is made. In
                // the first pass the flag is false and "Titane" gets its empty answer at once; in
                // the second the same title waits here until the test fires `held`.
                if (query.title == QStringLiteral("Titane") && secondPass) {
                    auto released = held.wait();
                    co_await released;
                }
                // This also covers "Titane" once it is let go: the second pass then ends with
                // nothing found for it.
                if (query.title != QStringLiteral("Les Misérables"))
                    co_return Availability {};
                ReleaseResult release;
                release.title = QStringLiteral("Les.Miserables.2019.FRENCH.1080p.BluRay");
                release.sizeBytes = 4'300'000'000;
                release.leechers = 3;
                release.seeders = 4;
                // Forty times 'e' makes a hash that cannot clash with those of renderedTransfer(),
                // which are padded with 'c' and end in a digit.
                release.link = QStringLiteral("magnet:?xt=urn:btih:") + QString(40, QLatin1Char('e'));
                release.source = QStringLiteral("Index A");
                co_return Availability { { release } };
            },
            *settings, clock, sandbox.path(QStringLiteral("seed-rescue.json")));
        testsPorts = true;
        // The answer is registered before testPeerPort() asks for it, and the port is tested
        // before the first pass of the rescue runs.
        fake.answer("port-test", [](const QJsonObject&) { return QJsonObject { { "port-is-open", true } }; });
        QCoro::waitFor(engine->testPeerPort(true));
        // The first pass is driven to its end while `secondPass` is still false. Setting the flag
        // earlier would leave this call waiting on `held`, which nothing fires until the end of
        // the test.
        QCoro::waitFor(rescue->run());
        secondPass = true;
        (void)rescue->run();
        // The second run() is not awaited: a QCoro task starts at once and goes on by itself after
        // its handle is dropped. This turn of the event loop lets it move on towards the held
        // search.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<SeedRescue> rescue;
    // What the second pass waits on. It is destroyed before `rescue`, so a test that calls
    // catchUpInProgress() has to fire it and wait for the pass to end.
    OneShot held;
    bool secondPass = false;
    // The view models outlive the scene that shows them.
    DownloadsScreen screen;
    std::unique_ptr<ReleasePicker> sheetPicker;
    MissingEpisodes block;
    // The window starts at 1000 by 900, the size of the full downloads view. Tests that show
    // something smaller resize it after show().
    QmlScene scene { nullptr, QSize(1000, 900) };
};

// Feeds five transfers to the fake daemon, four unfinished and one complete, adds a catch-up pass
// held halfway, then renders the screen and checks the counts and lines it derives from them.
TEST_F(DownloadScreensRender, DownloadsScreenWithEveryKindOfRow)
{
    // The third argument is the fraction done and the fourth the daemon's status: 4 here and for
    // the failed transfer, 0 for the two stopped ones, 6 for the one that is seeding.
    QJsonObject active = renderedTransfer(1, "Dune.Part.Two.2024.MULTi.2160p.WEB-DL", 0.62, 4, 18'400'000'000);
    active.insert("rateDownload", 6'200'000);
    active.insert("eta", 1140);
    active.insert("peersConnected", 24);
    active.insert("peersSendingToUs", 9);
    QJsonObject paused = renderedTransfer(2, "The.Bear.S03E04.1080p.WEB-DL.VOSTFR", 0.35, 0, 1'300'000'000);
    paused.insert("rateDownload", 0);
    QJsonObject seeding = renderedTransfer(3, "Anatomie.d.une.chute.2023.FRENCH.1080p.BluRay", 1.0, 6, 9'800'000'000);
    seeding.insert("uploadedEver", qint64(4'100'000'000));
    seeding.insert("rateUpload", 350'000);
    seeding.insert("peersConnected", 3);
    QJsonObject failed = renderedTransfer(4, "Shogun.2024.S01.1080p.TRUEFRENCH.HDTV", 0.08, 4, 21'000'000'000);
    failed.insert("rateDownload", 0);
    // The figures of the ratio line come from this tracker message: 0.35 and 1.0 are shown as
    // "0,35" and "1,00" in the check below. Changing the wording or the numbers here changes what
    // that check must expect.
    failed.insert("trackerStats",
        QJsonArray {
            QJsonObject { { "seederCount", 0 }, { "lastAnnounceResult", "Ratio too low: 0.35, minimum is 1.0" } } });
    // Stopped like `paused`, but with an error text as well, so the picture shows both kinds of
    // stopped row.
    QJsonObject broken = renderedTransfer(5, "Oppenheimer.2023.720p.BDRip", 0.41, 0, 3'900'000'000);
    broken.insert("errorString", "Aucune donnée trouvée ! Vérifiez que le disque est connecté.");
    fake.torrents = { active, paused, failed, broken, seeding };
    // Paused by the user: no background step starts them again.
    for (const QJsonObject& stopped : { paused, broken })
        engine->setPausedByUser(stopped.value("hashString").toString(), true);
    // The transfers and the user's pauses are in place before the engine starts, so its first look
    // at the daemon already finds them.
    ASSERT_TRUE(startEngine());
    catchUpInProgress();
    fake.torrents = { active, paused, failed, broken, seeding }; // the file put back into sharing is left out
    // Makes the engine read the restored list before the screen gets its services; the counts of 4
    // and 1 below depend on that list.
    QCoro::waitFor(engine->refresh());
    DownloadsScreen::Services services { engine.get(), settings.get(), appState.get(), store.get() };
    services.seedRescue = rescue.get();
    screen.setServices(services);
    // Fatal, because a picture without the ratio alert would not show what this test is for.
    ASSERT_TRUE(screen.hasRatioAlert());

    QQuickItem* view = scene.show("DownloadsView { width: 1000; height: 900 }");
    ASSERT_TRUE(view);
    // The view is created first and gets its model afterwards, as a plain pointer inside a
    // QVariant. The view does not own the object, which has to stay alive for as long as the scene
    // shows it.
    view->setProperty("screen", QVariant::fromValue(&screen));
    // Saved ahead of the expectations, so that a failed one still leaves a picture to look at.
    scene.save(QStringLiteral("telechargements"));

    // The active, paused, failed and broken transfers are below 1.0 and count as incoming, stopped
    // or not; the one at 1.0 is the single shared row.
    EXPECT_EQ(screen.incoming()->count(), 4);
    EXPECT_EQ(screen.sharing()->count(), 1);
    EXPECT_EQ(screen.ratioLine(), QStringLiteral("Votre ratio est de 0,35, le tracker en exige 1,00"));
    // The report still gives the result of the first pass while the progress line below already
    // follows the second one.
    EXPECT_EQ(screen.rescueReport(), QStringLiteral("1 sur 2 remis"));
    EXPECT_EQ(screen.rescueProgress(), QStringLiteral("Recherche d'une source pour « Titane »…"));
    held.fire(); // the held pass ends before the services it uses
    // Firing only lets the search resume. The pass ends as events are processed, hence the wait.
    EXPECT_TRUE(TestWait::until([&] { return !rescue->isRunning(); }));
}

// startEngine() is not called here, which is what separates this from the offline test: both list
// nothing, but the block is "engineStopped" here and "empty" there.
TEST_F(DownloadScreensRender, EmptyAndStoppedEngine)
{
    screen.setServices({ engine.get(), settings.get(), appState.get(), store.get() });
    QQuickItem* view = scene.show("DownloadsView { width: 1000; height: 600 }");
    ASSERT_TRUE(view);
    view->setProperty("screen", QVariant::fromValue(&screen));
    scene.save(QStringLiteral("telechargements-moteur-arrete"));
    EXPECT_EQ(screen.blockName(), QStringLiteral("engineStopped"));
}

// Offline with the engine ready and nothing to list: the header and the empty block say so.
TEST_F(DownloadScreensRender, EmptyAndOffline)
{
    QFile routes(sandbox.path(QStringLiteral("net/route")));
    ASSERT_TRUE(routes.open(QIODevice::WriteOnly));
    // The heading line of Linux's /proc/net/route with no route under it, which is how a machine
    // without a network looks to the watch.
    routes.write("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
    routes.close();
    NetworkLook::Sources sources;
    // `procNet` is the directory that holds the file, not the file itself: it stands for
    // /proc/net.
    sources.procNet = QFileInfo(routes).absolutePath();
    // A local of the test, so it is destroyed before the fixture's `screen`, which is given its
    // address below.
    NetworkWatch network(clock, sources);
    ASSERT_TRUE(startEngine());
    DownloadsScreen::Services services { engine.get(), settings.get(), appState.get(), store.get() };
    services.network = &network;
    screen.setServices(services);
    QQuickItem* view = scene.show("DownloadsView { width: 1000; height: 600 }");
    ASSERT_TRUE(view);
    view->setProperty("screen", QVariant::fromValue(&screen));
    scene.save(QStringLiteral("telechargements-hors-ligne"));

    EXPECT_EQ(screen.blockName(), QStringLiteral("empty"));
    const QStringList texts = Legibility::texts(view);
    EXPECT_TRUE(texts.contains(QStringLiteral("Moteur prêt · hors ligne")));
    // The expected message is taken from the model, so this checks that the view shows it and
    // leaves its wording free.
    EXPECT_TRUE(texts.contains(screen.emptyMessage()));
    EXPECT_FALSE(texts.contains(QStringLiteral("Découvrir"))) << "nothing to discover offline";
    screen.setServices({ engine.get(), settings.get(), appState.get(), store.get() }); // before the watch goes
}

// Sources that answer with other titles only: nothing is badged best, the footer offers no "best"
// download, and the gold line says the list only comes close.
TEST_F(DownloadScreensRender, ReleasePickerWithOnlyOtherTitles)
{
    // Neither title has anything to do with the film asked for. The first one has 80 seeders, so a
    // good supply alone must not earn it the "best" badge.
    indexerAnswers("/a",
        { { "Interstellar",
            { { "Le.Film.Lointain.2021.MULTi.1080p.WEB", 80, 6'100'000'000 },
                { "Un.Autre.Titre.Sans.Rapport.720p", 5, 1'200'000'000 } } } });
    sheetPicker = picker(film(QStringLiteral("Interstellar"), 2014));
    drive(sheetPicker->loadResults());
    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    // The scene opened at 1000 by 900; the window is brought down to the sheet's own size before
    // the picture is taken.
    scene.window().resize(780, 620);
    scene.save(QStringLiteral("choix-de-version-approchant"));

    const QStringList texts = Legibility::texts(sheet);
    EXPECT_TRUE(texts.contains(QStringLiteral("Aucune correspondance exacte — voici ce qui s'en rapproche.")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Meilleur choix")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Télécharger le meilleur")));
}

// Sets up two notices at once: the film is already in the library, and one source is blocked by
// its failures. The list still has releases to show beneath them.
TEST_F(DownloadScreensRender, ReleasePickerWithNotices)
{
    // The title and the year match the film given to picker() below. The file row and the reload()
    // come before the picker is made, so the library it consults already holds the film.
    Media owned = addMedia(QStringLiteral("Dune"));
    owned.year = 2021;
    ASSERT_TRUE(database->upsert(owned));
    addFile(owned, QStringLiteral("Dune.2021.1080p.mkv"));
    reload();
    indexerAnswers("/a",
        { { "Dune",
            { { "Dune.2021.MULTi.2160p.HDR.WEB-DL", 212, 24'300'000'000 }, { "Dune.2021.TRUEFRENCH.1080p.BluRay", 86 },
                { "Dune.2021.VOSTFR.720p.WEBRip", 3, 1'400'000'000 } } } });
    indexerAnswers("/b", { { "Dune", { { "Dune.2021.1080p.BluRay.x264-REFUS", 40, 9'100'000'000 } } } });
    // Three failures are recorded before the search, and with them "Index B" ends up blocked, as
    // the check on blockedTitle() shows. The name has to be the one the fixture gives to the
    // source behind "/b".
    for (int failure = 0; failure < 3; ++failure)
        reputation.recordFailure(QStringLiteral("Index B"));
    sheetPicker = picker(film(QStringLiteral("Dune"), 2021));
    // The free search alone keeps every source's releases (a probe stops at the first relevant answer).
    drive(sheetPicker->searchText(QStringLiteral("Dune")));

    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    scene.window().resize(780, 620);
    scene.save(QStringLiteral("choix-de-version"));

    EXPECT_EQ(sheetPicker->contentName(), QStringLiteral("list"));
    EXPECT_FALSE(sheetPicker->ownedTitle().isEmpty());
    EXPECT_FALSE(sheetPicker->blockedTitle().isEmpty());
}

// An answer's full share of releases: the picker makes the rows near what it shows, not one for each
// (making three hundred at once held the interface for a second and more), and still reaches the last.
TEST_F(DownloadScreensRender, APickerOfHundredsOfReleasesMakesOnlyTheRowsNearWhatItShows)
{
    // The releases carry a title alone, numbered so that no two are alike; otherwise the last one
    // could not be told from the others further down.
    QList<Release> many;
    for (int i = 0; i < int(AnswerEntries::Most); ++i)
        many.append({ QStringLiteral("Dune.2021.%1.1080p.WEB").arg(i) });
    indexerAnswers("/a", { { "Dune", many } });
    sheetPicker = picker(film(QStringLiteral("Dune"), 2021));
    drive(sheetPicker->searchText(QStringLiteral("Dune")));
    // Fatal, because the check on the number of rows means something only when the list behind
    // them is full.
    ASSERT_EQ(sheetPicker->releases()->count(), AnswerEntries::Most);
    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    // The number of rows made depends on the height of the list, so the window gets its final size
    // before they are counted.
    scene.window().resize(780, 620);

    const qsizetype made = QuickTree::named(sheet, QStringLiteral("releaseRow")).size();
    // Guards the next check: a renamed row would be found zero times and would pass as "fewer than
    // 40".
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40) << "a row made for each release";

    QQuickItem* list = QuickTree::named(sheet, QStringLiteral("releaseList")).value(0);
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // Taken from the model's own order and not from `many`, since the picker may rank the releases
    // differently from the order they came in.
    const QString last = sheetPicker->releases()->rows().last().title;
    // The rows for the end of the list are made after the view has moved, so the tree is searched
    // again at each try.
    EXPECT_TRUE(TestWait::until([&] {
        const QList<QQuickItem*> rows = QuickTree::named(sheet, QStringLiteral("releaseRow"));
        return std::any_of(rows.cbegin(), rows.cend(), [&](QQuickItem* row) { return row->property("title") == last; });
    })) << "the last release is reached";
}

// Scrolled down the list while a slower source answers, the user keeps the row they were about
// to choose in view: its releases, better sown, take their places above it, and the list does
// not start again from its top.
TEST_F(DownloadScreensRender, TheRowInViewStaysWhileASlowerSourceAnswers)
{
    // Two lists of forty that differ in seeders: `fast` runs from 50 down to 11 and `slow` from 99
    // down to 60, so the worst of the slow ones is still better sown than the best of the fast
    // ones.
    QList<Release> fast;
    QList<Release> slow;
    for (int i = 0; i < 40; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // The index is padded with 'a' in one list and with 'b' in the other, so the eighty
        // magnets have eighty different hashes.
        fast.append({ QStringLiteral("Dune.2021.A%1.1080p.WEB").arg(number), 50 - i, 2'000'000'000,
            QStringLiteral("magnet:?xt=urn:btih:%1").arg(i, 40, 10, QLatin1Char('a')) });
        slow.append({ QStringLiteral("Dune.2021.B%1.1080p.WEB").arg(number), 99 - i, 2'000'000'000,
            QStringLiteral("magnet:?xt=urn:btih:%1").arg(i, 40, 10, QLatin1Char('b')) });
    }
    indexerAnswers("/a", { { "Dune", fast } });
    indexerHolds("/b");
    sheetPicker = picker(film(QStringLiteral("Dune"), 2021));
    // The task is kept and not driven yet: the search has to stay in flight while the sheet is
    // shown and scrolled. It is driven to its end further down, once the held source has answered.
    auto searching = sheetPicker->searchText(QStringLiteral("Dune"));
    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    scene.window().resize(780, 620);
    // Both conditions matter. The forty releases give something to scroll, and the held search
    // must have arrived, or answerHeld() would have nothing to answer.
    ASSERT_TRUE(TestWait::until([&] { return sheetPicker->releases()->count() == 40 && !heldSearches.isEmpty(); }));

    QQuickItem* list = QuickTree::named(sheet, QStringLiteral("releaseList")).value(0);
    ASSERT_TRUE(list);
    // The second argument is the positioning mode, and 0 is ListView.Beginning: row 24 goes to the
    // top of the view, with rows on both sides of it.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 24), Q_ARG(int, 0));
    // The release at the view's top, and where it shows.
    const auto inView = [&]() -> std::pair<QString, qreal> {
        // Stays at -1 when the point falls on no row. value(-1) then gives a default release with
        // an empty title, which the ASSERT_FALSE after the first call catches.
        int index = -1;
        // indexAt() takes coordinates of the content and not of the view, so the scroll offset is
        // added; the 4 puts the point just under the top edge.
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 40),
            Q_ARG(qreal, list->property("contentY").toReal() + 4));
        const QString title = sheetPicker->releases()->rows().value(index).title;
        // The model's index leads to a title and the title to the item on screen, whose height is
        // measured in the scene. That makes the two readings comparable even if the list's
        // contentY has changed in between.
        for (QQuickItem* row : QuickTree::named(sheet, QStringLiteral("releaseRow"))) {
            if (row->property("title") == title)
                return { title, row->mapToScene(QPointF()).y() };
        }
        return { title, -1 };
    };
    // Positions are read once the scene is at rest, both here and after the slow answer; a reading
    // taken during a movement would make the comparison meaningless.
    ASSERT_TRUE(SceneSettle::wait(scene.window()));
    const auto [title, y] = inView();
    ASSERT_FALSE(title.isEmpty());
    const qsizetype rankBefore = titles(*sheetPicker->releases()).indexOf(title);

    answerHeld({ { "Dune", slow } });
    // Eighty is forty from each source: the slow releases are in the model before the search task
    // is driven to its end.
    ASSERT_TRUE(TestWait::until([&] { return sheetPicker->releases()->count() == 80; }));
    drive(std::move(searching));
    ASSERT_TRUE(SceneSettle::wait(scene.window()));
    scene.save(QStringLiteral("release-picker-answer-while-scrolled"));
    // Makes sure the test puts the list under strain: if nothing had come in above the row, its
    // staying in place would prove nothing.
    EXPECT_GT(titles(*sheetPicker->releases()).indexOf(title), rankBefore) << "releases came in above it";
    const auto [titleAfter, yAfter] = inView();
    EXPECT_EQ(titleAfter, title) << "the list went elsewhere";
    // A shift of up to 30 pixels is accepted; the title check before it already requires the same
    // release at the top.
    EXPECT_NEAR(yAfter, y, 30) << "the row moved on screen";
}

// Offline: no source answered, the sheet says so instead of sending the user to retype the title.
TEST_F(DownloadScreensRender, ReleasePickerWithoutAnySourceAnswering)
{
    // Both sources fail, which is not the same as answering with nothing: the title checked below
    // blames the sources and not the search.
    indexerFails("/a");
    indexerFails("/b");
    sheetPicker = picker(film(QStringLiteral("Portrait de la jeune fille en feu"), 2019));
    drive(sheetPicker->loadResults());

    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    scene.window().resize(780, 620);
    scene.save(QStringLiteral("choix-de-version-hors-ligne"));

    EXPECT_EQ(sheetPicker->contentName(), QStringLiteral("nothing"));
    EXPECT_EQ(sheetPicker->emptyTitle(), QStringLiteral("Aucune source n'a répondu"));
}

// One source down: the list names it; a release known only by its .torrent address has its share
// button disabled, and the pointer over it gives the reason.
TEST_F(DownloadScreensRender, ReleaseRowsWithAndWithoutAMagnet)
{
    // One source answers and the other fails, so the sheet has a list and a notice naming the
    // silent source together.
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.MULTi.2160p.HDR.WEB-DL", 212, 24'300'000'000 } } } });
    indexerFails("/b");
    sheetPicker = picker(film(QStringLiteral("Dune"), 2021));
    drive(sheetPicker->loadResults());
    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    scene.window().resize(780, 620);
    scene.save(QStringLiteral("choix-de-version-source-muette"));
    EXPECT_EQ(sheetPicker->unreachableNotice(), QStringLiteral("Sans réponse : Index B."));

    // A second scene with two rows whose properties are set by hand, without a picker. `canShare`
    // is true in both, so the refusal text is what sets their share buttons apart.
    QmlScene rows { nullptr, QSize(760, 200) };
    QQuickItem* column = rows.show(R"(Column {
        x: 10; y: 10; width: 740; spacing: 7
        ReleaseRow { width: parent.width; index: 0; title: "Dune.2021.MULTi.1080p.BluRay"; sizeText: "9,1 Go"
            source: "Index A"; dateText: "il y a 3 jours"; seedersText: "86"; seedersTone: "fresh"
            resolutionLabel: "1080p"; frenchLabel: "Multi"; isTroubled: false; isBest: true; isPending: false
            shareRefusal: ""; canShare: true }
        ReleaseRow { objectName: "torrentOnly"; width: parent.width; index: 1; title: "Dune.2021.720p.WEBRip"
            sizeText: "1,4 Go"; source: "Index B"; dateText: "à l'instant"; seedersText: "3"; seedersTone: "gold"
            resolutionLabel: "720p"; frenchLabel: ""; isTroubled: false; isBest: false; isPending: false
            shareRefusal: "Impossible à deux : cette publication n'a pas de lien magnet, seul lien qu'un ami peut ouvrir de son côté."
            canShare: true }
    })");
    ASSERT_TRUE(column);
    QList<QQuickItem*> buttons;
    // childItems() follows the order of declaration, so buttons[0] belongs to the row with a
    // magnet and buttons[1] to the one without. The size check guards the indexing that follows.
    for (QQuickItem* row : column->childItems())
        buttons += QuickTree::named(row, QStringLiteral("shareButton"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[1]->isEnabled());
    // The centre of the button in scene coordinates, which are also those of the window that
    // receives the mouse events.
    const QPointF over = buttons[1]->mapToScene(QPointF(buttons[1]->width() / 2, buttons[1]->height() / 2));
    QTest::mouseMove(&rows.window(), QPoint(1, 1)); // the pointer enters the window first
    QTest::mouseMove(&rows.window(), over.toPoint());
    const QString refusal = column->childItems().value(1)->property("shareRefusal").toString();
    // The whole window is searched and not just the column, so the reason is found wherever it is
    // displayed, and polled because a hover text may come with a delay.
    EXPECT_TRUE(TestWait::until([&] { return Legibility::texts(rows.window().contentItem()).contains(refusal); }))
        << "the disabled button still gives its reason";
    rows.save(QStringLiteral("ligne-de-version-sans-magnet"));
}

// The keyboard reaches every transfer and each of its buttons, each with its ring: Space on a row
// opens its title's page, Return on its pause button pauses it.
TEST_F(DownloadScreensRender, TabReachesEveryTransferAndItsButtons)
{
    // The link between transfer and title under test: this film's title and year make up the name
    // "Dune (2021)" of the first transfer, and Space on that row has to lead to this film's id.
    Media dune = addMedia(QStringLiteral("Dune"));
    dune.year = 2021;
    dune.metadataState = MetadataState::matched;
    ASSERT_TRUE(database->upsert(dune));
    reload();
    // Added by the program, a transfer bears its title's name.
    const QJsonObject active = renderedTransfer(1, "Dune (2021)", 0.62, 4, 18'400'000'000);
    const QJsonObject seeding
        = renderedTransfer(3, "Anatomie.d.une.chute.2023.FRENCH.1080p.BluRay", 1.0, 6, 9'800'000'000);
    fake.torrents = { active, seeding };
    ASSERT_TRUE(startEngine());
    QCoro::waitFor(engine->refresh());
    screen.setServices({ engine.get(), settings.get(), appState.get(), store.get() });
    QQuickItem* view = scene.show("DownloadsView { width: 1000; height: 900 }");
    ASSERT_TRUE(view);
    view->setProperty("screen", QVariant::fromValue(&screen));
    // Key focus goes to the active window, so the walk waits for activation; without it the
    // simulated Tab presses could not be relied on.
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    // The walk records what exists when it runs, so both rows have to be there first.
    ASSERT_TRUE(TestWait::until([&] { return QuickTree::named(view, QStringLiteral("downloadRow")).size() == 2; }));

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(scene.window());

    const QStringList names = KeyboardWalk::names(stops);
    EXPECT_EQ(names.count(QStringLiteral("downloadRow")), 2) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(names.count(QStringLiteral("pauseButton")), 1) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(names.count(QStringLiteral("removeButton")), 2) << names.join(QStringLiteral(", ")).toStdString();
    // indexOf() gives -1 for a missing name, which would pass this check for the row; the counts
    // above are what rules that out.
    EXPECT_LT(names.indexOf(QStringLiteral("downloadRow")), names.indexOf(QStringLiteral("pauseButton")))
        << "a row reads before its buttons";
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");

    QQuickItem* pause = QuickTree::named(view, QStringLiteral("pauseButton")).value(0);
    ASSERT_TRUE(pause);
    // The focus is given with the reason the Tab key would give, so the button is in the state a
    // keyboard user would find it in.
    pause->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    EXPECT_TRUE(TestWait::until([&] { return fake.calls(QStringLiteral("torrent-stop")).size() == 1; }));

    // Climbs from the button to the row that contains it, so both keys are tried on the same
    // transfer. The loop ends on null if no ancestor has the name, and the ASSERT stops there.
    QQuickItem* row = pause;
    while (row && row->objectName() != QStringLiteral("downloadRow"))
        row = row->parentItem();
    ASSERT_TRUE(row);
    row->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    // The whole path is compared, so Space must open exactly one page and the Return pressed
    // before it must have opened none.
    EXPECT_TRUE(TestWait::until([&] { return appState->path() == QList<AppRoute> { AppRoute::media(dune.id) }; }))
        << "Space opens the title's page";
}

// The picker's links and each release's clock take Tab with their ring, and Space or Return acts:
// "Afficher quand même" shows the blocked source's releases, the clock opens its menu.
TEST_F(DownloadScreensRender, TabReachesThePickersLinksAndClocks)
{
    settings->setPreferFrenchReleases(true); // "Modifier" the active filters
    indexerAnswers("/a", { { "Dune", { { "Dune.2021.TRUEFRENCH.1080p.BluRay", 86 } } } });
    indexerAnswers("/b", { { "Dune", { { "Dune.2021.FRENCH.1080p.BluRay.x264-REFUS", 40, 9'100'000'000 } } } });
    for (int failure = 0; failure < 3; ++failure)
        reputation.recordFailure(QStringLiteral("Index B"));
    sheetPicker = picker(film(QStringLiteral("Dune"), 2021));
    drive(sheetPicker->searchText(QStringLiteral("Dune")));
    // The links "Afficher quand même" and "Redonner sa chance" belong to the blocked source, so
    // without this notice the walk below could not find them.
    ASSERT_FALSE(sheetPicker->blockedTitle().isEmpty());
    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    scene.window().resize(780, 620);
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(scene.window());

    QStringList texts;
    // The item of a stop can be null by now; it then adds an empty text and is not dereferenced.
    for (const KeyboardWalk::Stop& stop : stops)
        texts.append(stop.item ? stop.item->property("text").toString() : QString());
    for (const QString& link :
        { QStringLiteral("Modifier"), QStringLiteral("Afficher quand même"), QStringLiteral("Redonner sa chance") })
        EXPECT_TRUE(texts.contains(link)) << link.toStdString() << " not in " << texts.join(u'|').toStdString();
    EXPECT_GE(KeyboardWalk::names(stops).count(QStringLiteral("laterButton")), 1);
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");

    // Gives the first stop that bears the text, or null. data() and the cast make both returns a
    // plain QQuickItem pointer, as a lambda without a declared return type needs.
    const auto stopOf = [&](const QString& text) {
        for (const KeyboardWalk::Stop& stop : stops) {
            if (stop.item && stop.item->property("text").toString() == text)
                return stop.item.data();
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    QQuickItem* show = stopOf(QStringLiteral("Afficher quand même"));
    ASSERT_TRUE(show);
    show->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    // The same link changes its text once pressed, so the new wording on the same item is the sign
    // that the blocked releases are now shown.
    EXPECT_TRUE(
        TestWait::until([&] { return show->property("text").toString() == QStringLiteral("Masquer à nouveau"); }));

    // Looked up afresh in the sheet and not among `stops`, which were recorded before the blocked
    // source's releases were shown.
    QQuickItem* clock = QuickTree::named(sheet, QStringLiteral("laterButton")).value(0);
    ASSERT_TRUE(clock);
    clock->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    EXPECT_TRUE(TestWait::until([&] {
        // The menu is a popup and not an item of the visual tree, so it is sought among the
        // button's QObject children. It is recognised by class name because Qt keeps that class in
        // its private headers; "opened" turns true once the menu is fully open, hence the polling.
        for (QObject* menu : clock->findChildren<QObject*>()) {
            if (menu->inherits("QQuickMenu") && menu->property("opened").toBool())
                return true;
        }
        return false;
    })) << "Return opens the clock's menu";
}

// The expected count can be followed by hand: 8 and 10 episodes are listed, 6 and 7 are on disk.
// That leaves S01E07 and E08 and S02E08 to E10, five in all.
TEST_F(DownloadScreensRender, MissingEpisodesOfASeries)
{
    FakeHttpServer tmdb;
    QJsonArray seasons { QJsonObject { { "season_number", 1 } }, QJsonObject { { "season_number", 2 } } };
    tmdb.route("GET", "/3/tv/42",
        FakeResponse::json(
            QJsonDocument(QJsonObject { { "id", 42 }, { "name", "The Bear" }, { "seasons", seasons } }).toJson()));
    const auto season = [](int number, int count) {
        QJsonArray episodes;
        for (int episode = 1; episode <= count; ++episode) {
            // The day is the episode plus 10, so ten episodes run from 2023-06-11 to 2023-06-20.
            // The day is not padded, and the offset keeps it at two digits.
            QJsonObject entry { { "episode_number", episode },
                { "air_date", QStringLiteral("2023-06-%1").arg(episode + 10) } };
            // Episode 3 goes without a name, so the answers also contain an entry that lacks this
            // key.
            if (episode != 3)
                entry.insert("name", QStringLiteral("Épisode %1 de la saison %2").arg(episode).arg(number));
            episodes.append(entry);
        }
        return FakeResponse::json(QJsonDocument(QJsonObject { { "id", number }, { "episodes", episodes } }).toJson());
    };
    tmdb.route("GET", "/3/tv/42/season/1", season(1, 8));
    tmdb.route("GET", "/3/tv/42/season/2", season(2, 10));
    HTTPClient http { clock };
    RelaySwitch relay;
    // The service is given the client, the clock and the relay switch, which are declared before
    // it and so outlive it.
    MissingEpisodesService service { http, clock, MetadataConfiguration { QStringLiteral("cle") },
        MetadataEndpoints { .tmdbApiBase = tmdb.baseUrl().toString(), .tmdbRelaySwitch = &relay } };
    // 42 is the id in the routes above; with another one the service would ask the fake server for
    // a path it does not serve.
    const Media series = addMedia(QStringLiteral("The Bear"), MediaKind::series, 42);
    for (int episode = 1; episode <= 6; ++episode)
        addFile(series, QStringLiteral("S01E0%1.mkv").arg(episode), 1, episode);
    for (int episode = 1; episode <= 7; ++episode)
        addFile(series, QStringLiteral("S02E0%1.mkv").arg(episode), 2, episode);
    reload();
    block.setServices({ &service, appState.get(), store.get() });
    block.setMediaID(series.id);
    // The load is driven to its end before the season is toggled and the view is shown, so the
    // picture has the finished comparison.
    TestTasks::drive(block.runLoad(false), clock);
    block.toggleSeason(2);

    QQuickItem* view = scene.show("MissingEpisodesView { x: 30; y: 30; width: 700 }");
    ASSERT_TRUE(view);
    view->setProperty("model", QVariant::fromValue(&block));
    // The block is 700 wide and starts at 30, which leaves the same margin of 30 on the right of a
    // window 760 wide.
    scene.window().resize(760, 560);
    scene.save(QStringLiteral("episodes-manquants"));

    EXPECT_EQ(block.subtitle(), QStringLiteral("5 épisodes absents du disque"));
}

} // namespace
