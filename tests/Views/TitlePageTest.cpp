// The title page's model on a real store: the latest version of the title with the one it was
// opened with as fallback, which sections are placed, the appearance steps, the menu's own
// entries, the deletion that leaves the page, and the film's files checked on disk.
#include "Detail/TitlePage.h"

#include "Detail/RematchSearch.h"
#include "Detail/ReviewEditor.h"
#include "Detail/TitleActions.h"
#include "Detail/TitleFiles.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <functional>

using namespace Qt::StringLiterals;

// The tests write their titles and files to the database first and call open() afterwards, since
// the store they then use is the one open() fills. Pages are built from that store by id, so a
// change made to a local Media after open() would not reach them.
class TitlePageTest : public ServicesFixture
{
protected:
    // The page gets the id alone and finds the title through the services. Each call makes an
    // independent page owned by the caller, which lets a test keep two pages on one title. The
    // fixture's clock goes in too, so clock.advance() also moves the page's delays.
    std::unique_ptr<TitlePage> pageFor(const Media& media)
    {
        return std::make_unique<TitlePage>(services(), clock, media.id);
    }

    /// A file that exists on disk, in the sandbox.
    VideoFile addRealFile(const Media& media, const QString& name)
    {
        // addFile() stores the row with a path of its own. The upsert at the end writes the same
        // row again, under the same id, with the sandbox path.
        VideoFile file = addFile(media, name);
        file.path = sandbox.path(u"films/"_s + name);
        // Opening for writing creates a file but not its folder, so the folder has to come first.
        QDir().mkpath(QFileInfo(file.path).path());
        QFile data(file.path);
        EXPECT_TRUE(data.open(QIODevice::WriteOnly));
        // These bytes are there to make the file exist. The size a page shows comes from the
        // stored row, not from this length.
        data.write(QByteArray(2048, 'v'));
        EXPECT_TRUE(database->upsert(file));
        return file;
    }

    // Reads one row by role name, as a QML delegate would, so the tests don't depend on role
    // numbers. The row must exist: callers check rowCount() before they ask for it.
    static QVariantMap rowAt(const TitleFiles& files, int row)
    {
        QVariantMap values;
        const QHash<int, QByteArray> roles = files.roleNames();
        for (auto role = roles.begin(); role != roles.end(); ++role)
            values.insert(QString::fromLatin1(role.value()), files.data(files.index(row), role.key()));
        return values;
    }
};

TEST_F(TitlePageTest, SectionsFollowTheKindTheOverviewTheCastAndTheIdentification)
{
    // One title per case: the first columns are what is stored, the last three what the page must
    // show. A null overview leaves the field unset while "" stores an empty one, and neither may
    // give a synopsis.
    struct Case
    {
        const char* name;
        MediaKind kind;
        const char* overview;
        bool withCast;
        MetadataState state;
        bool withNote;
        bool synopsis;
        bool cast;
        bool banner;
    };
    // The second case separates the conditions: its empty overview gives no synopsis, its one cast
    // member gives a cast section, and its note gives no banner because the title is matched. The
    // last two have the same note with another state, and there the banner shows.
    const Case cases[] = {
        { "film nu", MediaKind::movie, nullptr, false, MetadataState::matched, false, false, false, false },
        { "résumé vide", MediaKind::movie, "", true, MetadataState::matched, true, false, true, false },
        { "non identifié", MediaKind::movie, "Un résumé.", false, MetadataState::unmatched, true, true, false, true },
        { "en attente", MediaKind::series, "Un résumé.", true, MetadataState::pending, true, true, true, true },
    };
    for (const Case& c : cases) {
        // The case's name becomes the title, which is also the key that finds the case again
        // below, so names must stay unique.
        Media media = addMedia(QString::fromUtf8(c.name), c.kind);
        if (c.overview)
            media.overview = QString::fromUtf8(c.overview);
        if (c.withCast)
            media.cast = { CastMember { 1, u"Adèle Haenel"_s, u"Héloïse"_s, std::nullopt, 0 } };
        media.metadataState = c.state;
        if (c.withNote)
            media.metadataError = u"Aucune correspondance TMDB pour « %1 »."_s.arg(media.title);
        ASSERT_TRUE(database->upsert(media));
    }
    open();
    for (const LibraryItem& item : store->items()) {
        // The store's order need not be that of the table, so the case is looked up by title. Each
        // title in the store must have its case, because the result is used at once.
        const auto c = std::find_if(std::begin(cases), std::end(cases),
            [&](const Case& candidate) { return QString::fromUtf8(candidate.name) == item.media.title; });
        SCOPED_TRACE(c->name);
        const auto page = pageFor(item.media);
        // Trimmed, so an overview made of blanks alone would count as no synopsis.
        EXPECT_EQ(!page->overview().trimmed().isEmpty(), c->synopsis);
        EXPECT_EQ(!page->cast().isEmpty(), c->cast);
        EXPECT_EQ(page->showsBanner(), c->banner);
        EXPECT_EQ(page->isSeries(), c->kind == MediaKind::series);
        if (c->banner) {
            EXPECT_EQ(page->bannerMessage(), u"Aucune correspondance TMDB pour « %1 »."_s.arg(item.media.title));
        }
    }
}

TEST_F(TitlePageTest, TheStoresLatestVersionRedrawsThePageAndTheOpenedOneStaysWhenItGoes)
{
    Media media = addMedia(u"Portrait de la jeune fille en feu"_s);
    media.cast = { CastMember { 7, u"Noémie Merlant"_s, std::nullopt, std::nullopt, 0 } };
    ASSERT_TRUE(database->upsert(media));
    const Media other = addMedia(u"Tomboy"_s);
    open();
    const auto page = pageFor(media);
    // The spy is attached once the page is built, so signals sent during construction are not
    // counted.
    QSignalSpy redrawn(page.get(), &TitlePage::itemChanged);
    EXPECT_EQ(page->cast().first().toMap().value(u"help"_s), u"Voir la filmographie de Noémie Merlant"_s);
    // This cast member has no character name, and the page gives QML an empty string for it.
    EXPECT_EQ(page->cast().first().toMap().value(u"character"_s), QString());

    store->toggleFavorite(*store->item(other.id));
    EXPECT_EQ(redrawn.count(), 0) << "another title changed";
    store->toggleFavorite(*store->item(media.id));
    // At least one signal, not exactly one: a single change may redraw the page more than once.
    EXPECT_GE(redrawn.count(), 1);
    EXPECT_TRUE(page->currentItem().userData.favorite);
    EXPECT_TRUE(page->actions()->isFavorite());

    // The row is removed behind the store's back, so the store learns of it at reload(). From then
    // on it has no item for this id and the page must fall back on its own copy.
    exec(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(media.id) });
    reload();
    EXPECT_EQ(page->currentItem().media.title, media.title) << "drawn from the item it was opened with";
    EXPECT_EQ(page->deleteQuestion(), u"Supprimer « Portrait de la jeune fille en feu » ?"_s);
}

TEST_F(TitlePageTest, AppearingSelectsTheLowestSeasonOnceAndReloadsTheDraft)
{
    const Media series = addMedia(u"Le Bureau des légendes"_s, MediaKind::series);
    // Season 3 is stored before season 2, so a page that took the first file's season would answer
    // 3 where 2 is expected.
    addFile(series, u"s03e01.mkv"_s, 3, 1);
    addFile(series, u"s02e01.mkv"_s, 2, 1);
    const Media unnumbered = addMedia(u"Sans saisons"_s, MediaKind::series);
    // This file has neither season nor episode number, which leaves the series without a season to
    // select.
    addFile(unnumbered, u"épisode.mkv"_s);
    open();
    ASSERT_TRUE(store->persist(UserData { series.id, false, false, std::nullopt, u"Culte"_s, clock.now() }));

    const auto page = pageFor(series);
    page->appeared();
    EXPECT_EQ(page->selectedSeason(), 2);
    EXPECT_EQ(page->review()->draft(), u"Culte"_s);

    // 3 is not the lowest season, so a second appeared() that chose again would fall back to 2 and
    // be caught.
    page->setSelectedSeason(3);
    page->review()->setDraft(u"Culte, vraiment"_s);
    page->disappeared(); // a person page opens above: the waiting review is saved now
    EXPECT_EQ(store->item(series.id)->userData.comment, u"Culte, vraiment"_s);
    page->appeared();
    EXPECT_EQ(page->selectedSeason(), 3) << "a chosen season stays";
    EXPECT_EQ(page->review()->draft(), u"Culte, vraiment"_s);

    const auto none = pageFor(unnumbered);
    none->appeared();
    EXPECT_FALSE(none->selectedSeason());
    EXPECT_EQ(page->files()->rowCount(), 0) << "a series page has no files block to check";
}

// Two pages of one title, the second opened over the first, which stays hidden under it (a search
// typed over it keeps it so even once the second is left): whatever the order in which the pages
// go (back then quit, or the quit taking the lower first), what stays is what the user last typed
// or what arrived from another computer, never the review the lower page loaded earlier.
TEST_F(TitlePageTest, APageUnderAnotherOfItsTitleNeverWritesBackTheReviewItLoaded)
{
    using Step = std::function<void(TitlePage&)>;
    // Builds a step to run later on whichever page the case gives it. It keeps the bare pointer,
    // which holds because the texts are string literals and outlive the steps.
    const auto typing = [](const char* text) {
        return [text](TitlePage& page) { page.review()->setDraft(QString::fromUtf8(text)); };
    };
    const auto rating
        = [](int halfStars) { return [halfStars](TitlePage& page) { page.review()->setRating(halfStars); }; };
    // Runs two steps in order on the same page, so that one case can rate and then type, or type
    // and then wait.
    const auto both = [](Step first, Step second) {
        return [first, second](TitlePage& page) {
            first(page);
            second(page);
        };
    };
    // Lets the whole save delay pass while the page is still open, so that the typed review is
    // saved before anyone leaves. The cases without this step leave with the draft still waiting.
    const Step waitingTheSave = [this](TitlePage&) { clock.advance(ReviewEditor::SaveDelay); };
    const Step onlyLooking = [](TitlePage&) {};
    struct Case
    {
        const char* title;
        const char* before; ///< the stored review when the lower page opens
        Step below; ///< on the lower page while it is shown
        Step above; ///< on the upper page; none opens without it
        const char* synced; ///< a review from another computer of the account, while the pages are open
        bool quitTakesTheLowerFirst;
        const char* after;
        qint64 rated;
    };
    // Each film starts with a rating of 6, so cases that never touch it end at 6, and a synced
    // review brings 7. In "La Maison du Phare" the lower page rates 4, the upper one 9, and the
    // lower leaves first: 9 must stay, with the comment untouched. An empty {} is a std::function
    // that tests false, so its step is skipped.
    const Case cases[] = {
        { "La Fille de Velours", nullptr, {}, both(rating(8), typing("Troublant")), nullptr, false, "Troublant", 8 },
        { "Le Cri de Papier", "Premier avis", {}, typing("Second avis"), nullptr, false, "Second avis", 6 },
        { "Les Heures Claires", "Premier avis", {}, both(typing("Second avis"), waitingTheSave), nullptr, true,
            "Second avis", 6 },
        { "L'Été des Orages", nullptr, {}, typing("Dans la seconde"), nullptr, true, "Dans la seconde", 6 },
        { "Un Hiver à Sète", "Premier avis", {}, rating(3), nullptr, false, "Premier avis", 3 },
        { "La Maison du Phare", "Premier avis", rating(4), rating(9), nullptr, true, "Premier avis", 9 },
        { "Les Nuits de Lisbonne", "Premier avis", {}, onlyLooking, "Vu sur l'autre ordinateur", false,
            "Vu sur l'autre ordinateur", 7 },
        { "Le Dernier Quai", "Premier avis", typing("Mon avis, en cours"), {}, "Vu sur l'autre ordinateur", false,
            "Mon avis, en cours", 7 },
    };
    // Filled in the order of the table, because the loop below pairs films and cases by index.
    QList<Media> films;
    for (const Case& c : cases)
        films.append(addMedia(QString::fromUtf8(c.title)));
    open();
    for (qsizetype index = 0; index < films.size(); ++index) {
        const Case& c = cases[index];
        const Media& film = films.at(index);
        SCOPED_TRACE(c.title);
        const auto before = c.before ? std::optional<QString>(QString::fromUtf8(c.before)) : std::nullopt;
        ASSERT_TRUE(store->persist(UserData { film.id, false, false, 6, before, clock.now() }));

        auto lower = pageFor(film);
        lower->appeared();
        if (c.below)
            c.below(*lower);
        std::unique_ptr<TitlePage> upper;
        if (c.above) {
            clock.advance(std::chrono::minutes(1));
            // The lower page is told it is hidden but stays alive, and hears disappeared() again
            // when it is left for good. The second call must not save the older review it still
            // knows.
            lower->disappeared();
            upper = pageFor(film);
            upper->appeared();
            c.above(*upper);
        }
        if (c.synced) {
            clock.advance(ReviewEditor::SaveDelay / 2); // before a draft typed below is saved
            // The synced review is dated later than the one stored at the start. In "Le Dernier
            // Quai" it arrives while a draft waits on the lower page: the draft then keeps the
            // comment and the synced 7 keeps the rating, so saving the draft must not bring back
            // the 6 the page loaded.
            run(store->applyRemoteUserData(
                { UserData { film.id, false, false, 7, QString::fromUtf8(c.synced), clock.now() } }));
        }
        // Left out when the user acted on the lower page, whose draft may then rightly differ from
        // the store. The editor has no unset values: a missing comment reads as an empty draft and
        // a missing rating as 0.
        if (!c.below) {
            const UserData shown = itemOf(film).userData;
            EXPECT_EQ(lower->review()->draft(), shown.comment.value_or(QString())) << "the lower page follows";
            EXPECT_EQ(lower->review()->rating(), shown.rating.value_or(0));
        }

        // Each page is destroyed straight after disappeared(), so anything it has to save must be
        // handed over by then. Here the lower page is gone before the upper one saves.
        if (c.quitTakesTheLowerFirst) {
            lower->disappeared();
            lower.reset();
        }
        if (upper) { // back, or the quit
            upper->disappeared();
            upper.reset();
        }
        if (lower) { // the quit
            lower->disappeared();
            lower.reset();
        }
        // With both pages gone, one more delay gives any save still waiting the time to run, so
        // that a late write would show in the check below.
        clock.advance(ReviewEditor::SaveDelay);

        // Reads the database again, so the check is on what was written and not on what the store
        // had in memory.
        reload();
        const UserData kept = itemOf(film).userData;
        EXPECT_EQ(kept.comment, QString::fromUtf8(c.after));
        EXPECT_EQ(kept.rating, c.rated);
    }
}

TEST_F(TitlePageTest, AnotherReleaseIsSearchedUnderTheOriginalTitleWithItsYearAndNoEpisode)
{
    Media series = addMedia(u"Le Bureau des légendes"_s, MediaKind::series);
    // The original title must win over the displayed one. The film below has none, and its request
    // falls back on its title.
    series.originalTitle = u"The Bureau"_s;
    series.year = 2015;
    series.posterURL = u"https://image.example/bureau.jpg"_s;
    ASSERT_TRUE(database->upsert(series));
    const Media film = addMedia(u"Amélie"_s);
    open();

    // The page is a temporary that dies with this statement, while the request stays in the app
    // state.
    pageFor(series)->searchOtherRelease();
    ASSERT_TRUE(appState.pendingDownload());
    const PendingDownload asked = *appState.pendingDownload();
    // Besides the title, the year and the kind, the query must be left empty: a search for another
    // release concerns the whole series.
    EXPECT_EQ(asked.query,
        (ReleaseQuery { u"The Bureau"_s, std::nullopt, 2015, std::nullopt, std::nullopt, MediaKind::series }));
    EXPECT_EQ(asked.posterURL, series.posterURL);
    EXPECT_FALSE(asked.preferredFolder);

    pageFor(film)->searchOtherRelease();
    EXPECT_NE(appState.pendingDownload()->id, asked.id) << "each request is new";
    EXPECT_EQ(appState.pendingDownload()->query.title, u"Amélie"_s);
    EXPECT_FALSE(appState.pendingDownload()->query.year);
}

TEST_F(TitlePageTest, MenuEntriesReachTheStoreThePasteboardAndTheNavigation)
{
    const Media film = addMedia(u"Heat"_s);
    const VideoFile file = addFile(film, u"Heat.mkv"_s);
    open();
    const auto page = pageFor(film);

    page->copyFilePath();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), file.path) << "the stored path, unchecked";

    page->openPerson(1158, u"Al Pacino"_s);
    ASSERT_EQ(appState.path().size(), 1);
    EXPECT_EQ(appState.path().last(), AppRoute::person(1158, u"Al Pacino"_s));

    page->openRematch();
    ASSERT_TRUE(page->rematch());
    // A QPointer turns null if the sheet is deleted, so the comparison below never touches a
    // dangling address. If that happened, it checks that a new sheet is there.
    QPointer<RematchSearch> sheet = page->rematch();
    page->closeRematch();
    EXPECT_FALSE(page->rematch());
    page->openRematch();
    EXPECT_NE(page->rematch(), sheet.data()) << "each opening starts afresh";
}

TEST_F(TitlePageTest, DeletionSendsTheFilesToTheTrashThenLeavesOnlyItsOwnPage)
{
    const Media film = addMedia(u"La Haine"_s);
    const VideoFile file = addRealFile(film, u"La.Haine.1995.mkv"_s);
    const Media other = addMedia(u"Amélie"_s);
    addRealFile(other, u"Amelie.2001.mkv"_s);
    open();
    // Deletion leaves a page by popping its route, so the route must be on the path as it would be
    // in the app.
    appState.push(AppRoute::media(film.id));
    const auto page = pageFor(film);

    page->deleteFromDisk();
    // deleteFromDisk() returns before the work is over. The emptied path is the sign that it is,
    // and the file and the store are checked after that.
    ASSERT_TRUE(TestWait::until([&] { return appState.path().isEmpty(); }));
    EXPECT_FALSE(QFile::exists(file.path));
    EXPECT_FALSE(store->item(film.id));

    appState.push(AppRoute::media(other.id));
    const auto leaving = pageFor(other);
    appState.push(AppRoute::person(3, u"Audrey Tautou"_s)); // the user went on meanwhile
    leaving->deleteFromDisk();
    // The path is not expected to move this time, so the wait is on the store losing the title.
    ASSERT_TRUE(TestWait::until([&] { return !store->item(other.id); }));
    // The two routes are the film's own and the person's above it.
    EXPECT_EQ(appState.path().size(), 2) << "another page on top is not popped";
}

// A file a download still writes stays on disk, and its title with it: the page stays open on it.
TEST_F(TitlePageTest, DeletionThatLeavesAFileOnDiskStaysOnThePage)
{
    const Media film = addMedia(u"La Haine"_s);
    const VideoFile held = addRealFile(film, u"La.Haine.1995.mkv"_s);
    open();
    store->setHeldFilesProvider([&] { return HeldFiles { { held.path } }; });
    appState.push(AppRoute::media(film.id));
    const auto page = pageFor(film);

    page->deleteFromDisk();
    // The error banner is the sign that the refused deletion has ended. Without this wait the
    // checks below would pass simply because nothing had happened yet.
    ASSERT_TRUE(
        TestWait::until([&] { return store->banner() && store->banner()->kind() == BannerMessage::Kind::error; }));

    EXPECT_EQ(appState.path().size(), 1);
    EXPECT_TRUE(store->item(film.id));
    EXPECT_TRUE(QFile::exists(held.path));
}

TEST_F(TitlePageTest, FilesShowSizeAndFolderOrTheMissingNoticeOnceCheckedOnDisk)
{
    const Media film = addMedia(u"Les Misérables"_s);
    // The prefixes run against the order of insertion: "b-" is stored first, yet "a-" must be row
    // 0.
    const VideoFile present = addRealFile(film, u"b-Les.Miserables.mkv"_s);
    // Stored with addFile() alone, so no file is created at its path and the disk check must find
    // it missing.
    const VideoFile gone = addFile(film, u"a-Les.Miserables.bonus.mkv"_s);
    open();
    const auto page = pageFor(film);
    TitleFiles& files = *page->files();
    // Checks the model's signals and indexes at each change for the rest of the test, and aborts
    // on the first inconsistency.
    QAbstractItemModelTester tester(&files, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The disk answers from the thread pool, which a loaded machine may keep waiting; an answer
    // ready at once comes while the page is made, so the rows are watched rather than the signal.
    ASSERT_TRUE(TestWait::until([&] { return files.rowCount() == 2 && !rowAt(files, 0).value(u"exists"_s).toBool(); },
        std::chrono::seconds(60)));

    ASSERT_EQ(files.rowCount(), 2);
    const QVariantMap first = rowAt(files, 0);
    EXPECT_EQ(first.value(u"fileID"_s), gone.id) << "file order: by name";
    EXPECT_FALSE(first.value(u"exists"_s).toBool());
    EXPECT_EQ(first.value(u"detail"_s), TitleFiles::MissingText);
    const QVariantMap second = rowAt(files, 1);
    EXPECT_TRUE(second.value(u"exists"_s).toBool());
    // The file holds 2048 bytes but the row says 1 Mo, which shows where the size comes from. The
    // folder is given without the file's name.
    EXPECT_EQ(second.value(u"detail"_s).toString(), u"1 Mo · "_s + QFileInfo(present.path).path()) << "the stored size";

    // The switch works by file id, not by row, so the other file must stay unwatched.
    files.setWatched(gone.id, true); // a missing file's switch still works
    EXPECT_TRUE(rowAt(files, 0).value(u"watched"_s).toBool());
    EXPECT_FALSE(rowAt(files, 1).value(u"watched"_s).toBool());

    QFile::remove(present.path);
    page->appeared(); // the next drawing checks again
    EXPECT_TRUE(
        TestWait::until([&] { return !rowAt(files, 1).value(u"exists"_s).toBool(); }, std::chrono::seconds(60)));
    EXPECT_EQ(rowAt(files, 1).value(u"detail"_s), TitleFiles::MissingText);
}

// Two files are « Fichiers », and each part of a film in parts says which it is.
TEST_F(TitlePageTest, TheFilesCardOfAFilmInPartsNamesItsPartsUnderAPluralHeading)
{
    const Media single = addMedia(u"La Haine"_s);
    addRealFile(single, u"La.Haine.1995.mkv"_s);
    const Media film = addMedia(u"La Cité de la peur"_s);
    // Part 2 is stored first, so rows in order of insertion would come out reversed.
    for (qint64 part : { 2, 1 }) {
        VideoFile file = addRealFile(film, u"La.Cite.de.la.peur.1994.CD%1.avi"_s.arg(part));
        file.part = part;
        ASSERT_TRUE(database->upsert(file));
    }
    open();

    EXPECT_EQ(pageFor(single)->files()->heading(), u"Fichier"_s);
    const auto page = pageFor(film);
    TitleFiles& files = *page->files();
    EXPECT_EQ(files.heading(), u"Fichiers"_s);
    ASSERT_EQ(files.rowCount(), 2);
    // The start alone is compared, as what follows the separator does not concern the parts.
    EXPECT_TRUE(rowAt(files, 0).value(u"detail"_s).toString().startsWith(u"Partie 1 · "_s));
    EXPECT_TRUE(rowAt(files, 1).value(u"detail"_s).toString().startsWith(u"Partie 2 · "_s));
}
