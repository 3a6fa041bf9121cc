/*
 * Checks what LibraryStore does when the user marks titles, groups them in collections or wishes
 * for titles not in the library. Rows go into the database first and open() loads them; titles
 * added afterwards stay out of the store's items until reload(). Actions are then checked from
 * several sides: what the store gives back, the banner shown, the rows saved, and
 * `userDataChanges`, the tally of announced changes.
 */
#include "LibraryStoreFixture.h"
#include "Models/MetadataCandidate.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using LibraryStoreMarks = LibraryStoreFixture;

// Setting one mark clears the other, but clearing one does not bring the other back: disliked,
// then favourite, then not favourite ends with both off.
TEST_F(LibraryStoreMarks, FavouriteAndDislikeExcludeEachOtherOnlyWhenSet)
{
    const Media film = addMedia(u"Drive"_s);
    LibraryStore& library = open();

    library.toggleDisliked(itemOf(film));
    EXPECT_EQ(library.banner()->text(), u"« Drive » ne vous sera plus proposé."_s);
    library.toggleFavorite(itemOf(film));
    EXPECT_TRUE(itemOf(film).userData.favorite);
    EXPECT_FALSE(itemOf(film).userData.disliked);
    EXPECT_EQ(library.banner()->text(), u"« Drive » ajouté aux favoris."_s);

    library.toggleFavorite(itemOf(film));
    EXPECT_FALSE(itemOf(film).userData.favorite);
    EXPECT_FALSE(itemOf(film).userData.disliked);
    EXPECT_EQ(library.banner()->text(), u"« Drive » retiré des favoris."_s);
    EXPECT_EQ(database->allUserData()->first(), itemOf(film).userData);
    EXPECT_EQ(itemOf(film).userData.updatedAt, clock.now());
    EXPECT_EQ(userDataChanges, 3);
}

TEST_F(LibraryStoreMarks, AddingSeveralFavouritesCountsOnlyTheNewOnes)
{
    const Media already = addMedia(u"Déjà"_s);
    const Media fresh = addMedia(u"Nouveau"_s);
    ASSERT_TRUE(database->save(UserData { already.id, true }));
    LibraryStore& library = open();

    // Of three ids, one is already a favourite and one belongs to no title. Both are passed over
    // without an error, which leaves one new favourite, the singular banner and one change.
    library.addToFavorites({ already.id, u"INCONNU"_s, fresh.id });
    EXPECT_EQ(library.banner()->text(), u"Ajouté aux favoris."_s);
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::success);
    EXPECT_EQ(userDataChanges, 1);
    EXPECT_TRUE(itemOf(fresh).userData.favorite);

    library.addToFavorites({});
    EXPECT_EQ(library.banner()->text(), u"Déjà dans vos favoris."_s);
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::info);
}

TEST_F(LibraryStoreMarks, MarksOfATitleNotShownAreStillSaved)
{
    LibraryStore& library = open();
    // Added after open() with no reload, so the database has the title while the store's items do
    // not. persist() must still write the marks and announce them rather than depend on finding
    // the item.
    const Media later = addMedia(u"Plus tard"_s);

    EXPECT_TRUE(library.persist(UserData { later.id, false, false, 7, u"Bien"_s, clock.now() }));

    EXPECT_EQ(database->allUserData()->size(), 1);
    EXPECT_EQ(userDataChanges, 1);
}

TEST_F(LibraryStoreMarks, FailedSaveKeepsItsErrorBannerAndChangesNothing)
{
    const Media film = addMedia(u"Drive"_s);
    LibraryStore& library = open();
    // SQLite aborts each insert into user_data from here on, while reads still work. The trigger
    // comes after open() so that only the toggle meets it.
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON user_data BEGIN SELECT RAISE(ABORT, 'refusé'); END;"_s);

    library.toggleFavorite(itemOf(film));

    // The toggle must stop once the save fails: going on to its usual « ajouté aux favoris »
    // banner would hide the error, and publishing the mark would show something the database does
    // not hold.
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::error);
    EXPECT_TRUE(library.banner()->text().startsWith(u"Impossible d'enregistrer : "_s));
    EXPECT_FALSE(itemOf(film).userData.favorite);
    EXPECT_EQ(userDataChanges, 0);
}

class LibraryStoreCollections : public LibraryStoreFixture
{
protected:
    void SetUp() override
    {
        alien = addMedia(u"Alien"_s);
        brazil = addMedia(u"Brazil"_s);
        casino = addMedia(u"Casino"_s);
        open();
    }

    [[nodiscard]] QStringList collectionNames() const
    {
        QStringList names;
        for (const MediaCollection& collection : store->collections())
            names.append(collection.name);
        return names;
    }

    Media alien;
    Media brazil;
    Media casino;
};

// A new collection takes the current number of collections as its index, so indexes can repeat: 0
// and 1 are given, the first is deleted, and the third gets 1 again, the same as SF. The creation
// date then decides, which is why the clock moves before each later creation. The four changes are
// three creations and one deletion.
TEST_F(LibraryStoreCollections, SortIndexesFollowTheCountAndTiesListByCreation)
{
    const MediaCollection first = store->createCollection(u"Polars"_s, std::nullopt);
    clock.advance(1s);
    const MediaCollection second = store->createCollection(u"SF"_s, u"Anticipation"_s);
    EXPECT_EQ(first.sortIndex, 0);
    EXPECT_EQ(second.sortIndex, 1);

    store->deleteCollection(first);
    clock.advance(1s);
    const MediaCollection third = store->createCollection(u"Comédies"_s, std::nullopt);

    EXPECT_EQ(third.sortIndex, 1);
    EXPECT_EQ(collectionNames(), (QStringList { u"SF"_s, u"Comédies"_s }));
    EXPECT_EQ(userDataChanges, 4);
}

TEST_F(LibraryStoreCollections, TitlesKeepTheOrderTheyWereAddedInThroughRenameAndDeletion)
{
    const MediaCollection polars = store->createCollection(u"Polars"_s, std::nullopt);
    store->add(itemOf(casino), polars);
    EXPECT_EQ(store->banner()->text(), u"« Casino » ajouté à Polars."_s);
    clock.advance(1s);
    // The collection is read again because `polars` is a copy taken while it was empty. Casino is
    // already in, so only Alien is added and the banner names it alone.
    store->addToCollection({ casino.id, alien.id }, store->collections().first());
    EXPECT_EQ(store->banner()->text(), u"« Alien » ajouté à Polars."_s);
    clock.advance(1s);
    store->addToCollection({ brazil.id }, store->collections().first());
    const int changes = userDataChanges;

    store->renameCollection(store->collections().first(), u"Noirs"_s);

    EXPECT_EQ(userDataChanges, changes);
    const MediaCollection renamed = store->collections().first();
    EXPECT_EQ(renamed.name, u"Noirs"_s);
    EXPECT_EQ(renamed.createdAt, polars.createdAt);
    EXPECT_EQ(titles(store->itemsIn(renamed)), (QStringList { u"Casino"_s, u"Alien"_s, u"Brazil"_s }));

    store->deleteCollection(renamed);
    EXPECT_TRUE(store->collections().isEmpty());
    EXPECT_EQ(store->items().size(), 3);
}

TEST_F(LibraryStoreCollections, AddingTitlesAlreadyThereWritesNothing)
{
    const MediaCollection polars = store->createCollection(u"Polars"_s, std::nullopt);
    store->addToCollection({ alien.id, brazil.id }, polars);
    EXPECT_EQ(store->banner()->text(), u"2 titres ajoutés à Polars."_s);
    const int changes = userDataChanges;

    store->addToCollection({ alien.id, brazil.id }, store->collections().first());
    EXPECT_EQ(store->banner()->text(), u"Ces titres sont déjà dans Polars."_s);
    store->addToCollection({ alien.id }, store->collections().first());
    EXPECT_EQ(store->banner()->text(), u"Ce titre est déjà dans Polars."_s);
    EXPECT_EQ(userDataChanges, changes);
}

TEST_F(LibraryStoreCollections, RemoteCollectionAddsWhatItHasAndKeepsLocalTitles)
{
    const MediaCollection local = store->createCollection(u"Partagée"_s, std::nullopt);
    store->add(itemOf(alien), local);
    const int changes = userDataChanges;
    MediaCollection remote = local;
    remote.name = u"Partagée (Mac du salon)"_s;
    remote.mediaIDs = { brazil.id, u"INCONNU"_s };

    store->applyRemoteCollection(remote);

    const MediaCollection merged = store->collections().first();
    EXPECT_EQ(merged.name, remote.name);
    // The lists are joined, not replaced: Alien stays first though the remote lacks it, Brazil
    // follows, and the unknown id is dropped. The tally does not move, since the change was not
    // made here.
    EXPECT_EQ(merged.mediaIDs, (QStringList { alien.id, brazil.id }));
    EXPECT_EQ(userDataChanges, changes);
}

TEST_F(LibraryStoreCollections, ItemsInSkipTitlesThatLeftTheLibrary)
{
    const MediaCollection all = store->createCollection(u"Tout"_s, std::nullopt);
    store->addToCollection({ casino.id, alien.id, brazil.id }, all);
    // Deleting the row with SQL goes round the store, so reload() is needed before the title
    // leaves its items. The other two keep the order they were added in.
    exec(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(alien.id) });
    reload();

    EXPECT_EQ(titles(store->itemsIn(store->collections().first())), (QStringList { u"Casino"_s, u"Brazil"_s }));
}

MetadataCandidate candidate(qint64 id, const QString& title)
{
    return MetadataCandidate { id, title, title, 1999, std::nullopt, std::nullopt, std::nullopt };
}

// A wish is known by id and kind together, so 603 can be wished as a film and as a series. Taking
// the film off and wishing it again puts it last with a new date: 603 series, 11 film, 603 film.
// Five toggles make five changes.
TEST_F(LibraryStoreMarks, WishListKeepsOrderAndKindsAndSurvivesAReload)
{
    LibraryStore& library = open();
    library.toggleWishlist(candidate(603, u"Matrix"_s), MediaKind::movie);
    clock.advance(1s);
    library.toggleWishlist(candidate(603, u"Matrix"_s), MediaKind::series);
    library.toggleWishlist(candidate(11, u"Star Wars"_s), MediaKind::movie);
    EXPECT_TRUE(library.isWished(603, MediaKind::series));

    library.toggleWishlist(candidate(603, u"Matrix"_s), MediaKind::movie);
    EXPECT_EQ(library.banner()->text(), u"« Matrix » retiré des favoris."_s);
    clock.advance(1s);
    library.toggleWishlist(candidate(603, u"Matrix"_s), MediaKind::movie);
    EXPECT_EQ(library.banner()->text(), u"« Matrix » ajouté aux favoris."_s);
    const QList<WishlistEntry> wished = library.wishlist();
    reload();

    EXPECT_EQ(library.wishlist(), wished);
    ASSERT_EQ(wished.size(), 3);
    EXPECT_EQ(wished.last().tmdbID, 603);
    EXPECT_EQ(wished.last().kind, MediaKind::movie);
    EXPECT_EQ(wished.last().addedAt, clock.now());
    EXPECT_EQ(userDataChanges, 5);
}

TEST_F(LibraryStoreMarks, WishListIsPrunedWhenTheTitleArrives)
{
    LibraryStore& library = open();
    library.toggleWishlist(candidate(603, u"Matrix"_s), MediaKind::movie);
    library.toggleWishlist(candidate(1399, u"Game of Thrones"_s), MediaKind::series);
    addMedia(u"Matrix"_s, MediaKind::movie, 603);
    // Shares the wished series' id but is a film, so it must not take that wish off the list.
    addMedia(u"Game of Thrones (film?)"_s, MediaKind::movie, 1399);
    reload();
    const int changes = userDataChanges;

    library.pruneWishlist();
    EXPECT_EQ(library.wishlist().size(), 1);
    EXPECT_EQ(library.wishlist().first().tmdbID, 1399);
    EXPECT_EQ(LibraryStore::decodeWishlist(database->value(u"wishlist"_s)), library.wishlist());
    EXPECT_EQ(userDataChanges, changes + 1);

    library.pruneWishlist();
    EXPECT_EQ(userDataChanges, changes + 1);
}

TEST(WishlistDecoding, UnreadableValuesGiveAnEmptyListAndBadEntriesAreSkipped)
{
    EXPECT_TRUE(LibraryStore::decodeWishlist(std::nullopt).isEmpty());
    EXPECT_TRUE(LibraryStore::decodeWishlist(u"pas du JSON"_s).isEmpty());
    EXPECT_TRUE(LibraryStore::decodeWishlist(u"{\"tmdbID\": 1}"_s).isEmpty());
    // The second entry has an id but no kind, title or date, so it is skipped; the first is still
    // read instead of the whole list being given up.
    const QList<WishlistEntry> kept = LibraryStore::decodeWishlist(
        u"[{\"tmdbID\": 603, \"kind\": \"movie\", \"title\": \"Matrix\", \"addedAt\": 787000000}, {\"tmdbID\": 2}]"_s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().title, u"Matrix"_s);
}

} // namespace
