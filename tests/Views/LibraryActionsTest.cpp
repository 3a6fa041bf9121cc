// What the shared components do to a library title, on a real store and coordinator: the play
// rule's order and warning, opening pages, and the context menu's entries.
#include "ServicesFixture.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class LibraryActionsTest : public ServicesFixture
{
protected:
    void SetUp() override { open(); }

    LibraryActions actions() { return LibraryActions(services(), nullptr); }
};

TEST_F(LibraryActionsTest, ATitleWithoutFilesOnlyWarns)
{
    const Media media = addMedia(QStringLiteral("Le Bureau des légendes"), MediaKind::series);
    reload();

    actions().play(media.id);

    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(store->banner()->text(), "Aucun fichier lisible pour « Le Bureau des légendes ».");
    EXPECT_EQ(historyRows(QStringLiteral("started")), 0);
    EXPECT_FALSE(playback.lastError()); // the coordinator was not asked
}

// A play the coordinator refuses was no play: its start is not recorded, and asked again once the
// film can play, the play has its one start.
TEST_F(LibraryActionsTest, APlayTheCoordinatorRefusesRecordsNoStart)
{
    const Media media = addMedia(QStringLiteral("Portrait de la jeune fille en feu"));
    addFile(media, QStringLiteral("portrait.mkv"));
    reload();

    actions().play(media.id);

    EXPECT_EQ(refusedPlays.count(), 1); // no player here: refused, and said by the coordinator
    EXPECT_EQ(historyRows(QStringLiteral("started")), 0);
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_FALSE(store->banner());
}

TEST_F(LibraryActionsTest, OpeningPushesThePageEachTime)
{
    const Media media = addMedia(QStringLiteral("Amélie"));
    reload();
    actions().open(media.id);
    actions().open(media.id);
    ASSERT_EQ(appState.path().size(), 2);
    EXPECT_EQ(appState.path().last(), AppRoute::media(media.id));
}

TEST_F(LibraryActionsTest, WatchedEntryMarksAllThenNone)
{
    const Media media = addMedia(QStringLiteral("Lupin"), MediaKind::series);
    addFile(media, QStringLiteral("lupin.s01e01.mkv"), 1, 1);
    addFile(media, QStringLiteral("lupin.s01e02.mkv"), 1, 2);
    reload();

    actions().toggleWatched(media.id);
    EXPECT_EQ(itemOf(media).watchedFileCount(), 2);
    EXPECT_EQ(actions().menu(media.id).watchedTitle, "Marquer comme non vu");

    actions().toggleWatched(media.id);
    EXPECT_EQ(itemOf(media).watchedFileCount(), 0);
    EXPECT_EQ(store->banner()->text(), "« Lupin » marqué comme non vu.");
}

TEST_F(LibraryActionsTest, PlayNextAnnouncesOnlyWhatWasQueued)
{
    const Media media = addMedia(QStringLiteral("Dix pour cent"), MediaKind::series);
    addFile(media, QStringLiteral("dpc.s01e01.mkv"), 1, 1);
    const Media empty = addMedia(QStringLiteral("Sans fichier"));
    reload();

    actions().playNext(media.id);
    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->text(), "« Dix pour cent » sera proposé ensuite.");
    EXPECT_EQ(playback.queueLength(), 1);

    store->clearBanner();
    actions().playNext(media.id); // already queued
    actions().playNext(empty.id); // nothing to play
    EXPECT_FALSE(store->banner());
    EXPECT_EQ(playback.queueLength(), 1);
}

TEST_F(LibraryActionsTest, CollectionsAndMarksFromTheMenu)
{
    const Media media = addMedia(QStringLiteral("Bac Nord"));
    reload();
    store->createCollection(QStringLiteral("Polars"), std::nullopt);
    const MediaCollection second = store->createCollection(QStringLiteral("Soirées d'hiver"), std::nullopt);

    const MediaMenu menu = actions().menu(media.id);
    EXPECT_EQ(menu.collectionNames, QStringList({ "Polars", "Soirées d'hiver" }));
    actions().addToCollection(media.id, second.id);
    EXPECT_EQ(store->itemsIn(store->collections().last()).size(), 1);
    EXPECT_EQ(store->banner()->text(), "« Bac Nord » ajouté à Soirées d'hiver.");

    actions().toggleFavorite(media.id);
    actions().toggleDisliked(media.id); // the store keeps the two marks exclusive
    EXPECT_EQ(actions().menu(media.id).favoriteTitle, "Ajouter aux favoris");
    EXPECT_EQ(actions().menu(media.id).dislikeTitle, "Reproposer ce titre");
}

TEST_F(LibraryActionsTest, UnknownTitlesAreIgnored)
{
    actions().play(QStringLiteral("inconnu"));
    actions().toggleWatched(QStringLiteral("inconnu"));
    EXPECT_FALSE(store->banner());
    EXPECT_EQ(actions().menu(QStringLiteral("inconnu")), MediaMenu {});
}

// Before a title of several files goes to the Trash, the dialog names each of them, in file order;
// a whole series names the first ones and counts the rest. One file needs no list.
TEST(LibraryActionsFiles, TheDeleteDialogNamesEachFileOfATitleOfSeveral)
{
    LibraryItem film = TitleFixtures::film(u"La Cité de la peur"_s, 1994);
    for (qint64 part : { 2, 1 }) {
        TitleFixtures::addFile(film);
        film.files.last().part = part;
        film.files.last().filename = u"La.Cite.de.la.peur.1994.CD%1.avi"_s.arg(part);
    }
    EXPECT_EQ(LibraryActions::filesToTrashText(film),
        u"Ces 2 fichiers partent à la corbeille\u00a0:\n«\u00a0La.Cite.de.la.peur.1994.CD1.avi\u00a0»\n"
        u"«\u00a0La.Cite.de.la.peur.1994.CD2.avi\u00a0»"_s);
    for (VideoFile& part : film.files) {
        part.path = u"/films/La Cité de la peur/CD%1/La.Cite.de.la.peur.1994.avi"_s.arg(*part.part);
        part.filename = u"La.Cite.de.la.peur.1994.avi"_s;
    }
    EXPECT_TRUE(LibraryActions::filesToTrashText(film).endsWith(
        u"«\u00a0CD1/La.Cite.de.la.peur.1994.avi\u00a0»\n«\u00a0CD2/La.Cite.de.la.peur.1994.avi\u00a0»"_s))
        << "parts of one name are told by their folders";
    film.files.removeLast();
    EXPECT_EQ(LibraryActions::filesToTrashText(film), QString());

    LibraryItem series = TitleFixtures::series(u"Kaamelott"_s);
    for (qint64 episode = 1; episode <= 10; ++episode)
        TitleFixtures::addFile(series, 1, episode);
    const QStringList lines = LibraryActions::filesToTrashText(series).split(u'\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), u"Ces 10 fichiers partent à la corbeille\u00a0:"_s);
    EXPECT_EQ(lines.last(), u"et 2 autres"_s);
}
