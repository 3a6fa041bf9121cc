// The title page's action row on a real store and coordinator (no player: plays are refused).
#include "Detail/TitleActions.h"

#include "ServicesFixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Checks what a title page offers and does against a real store. Each test writes its media, files
// and progress first, calls open(), then builds a TitleActions for one title through actionsFor.
// Results are read from the object itself, or from the traces an action leaves: the store's
// banner, the count of refused plays and the history rows.
class TitleActionsTest : public ServicesFixture
{
protected:
    std::unique_ptr<TitleActions> actionsFor(const Media& media)
    {
        return std::make_unique<TitleActions>(*store, playback, media.id);
    }
};

TEST_F(TitleActionsTest, ButtonsFollowFilesProgressAndTrailer)
{
    struct Case
    {
        const char* name;
        bool withFile;
        // Left unset, no progress row is written at all, which is not the same case as a row at
        // position zero.
        std::optional<double> position; // over 6,000 s
        bool watched;
        bool canPlay;
        bool canStartOver;
    };
    // Start over needs a file left part way: 3000 of 6000 s offers it, while 5700 of 6000 s (95 %)
    // does not, nor does 3000 s on a title marked as watched.
    const Case cases[] = {
        { "sans fichier", false, std::nullopt, false, false, false },
        { "jamais lu", true, std::nullopt, false, true, false },
        { "à moitié", true, 3000, false, true, true },
        { "presque fini", true, 5700, false, true, false },
        { "vu", true, 3000, true, true, false },
    };
    for (const Case& c : cases) {
        const Media media = addMedia(QString::fromUtf8(c.name));
        if (c.withFile) {
            const VideoFile file = addFile(media, QString::fromUtf8(c.name) + u".mkv"_s);
            if (c.position)
                addProgress({ file.id, media.id, *c.position, 6000, c.watched, 0, clock.now() });
        }
    }
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The title is found again by its name, so the check doesn't depend on the order in which
        // the store lists its items.
        const auto media = std::find_if(store->items().begin(), store->items().end(),
            [&](const LibraryItem& item) { return item.media.title == QString::fromUtf8(c.name); });
        ASSERT_NE(media, store->items().end());
        const auto actions = actionsFor(media->media);
        EXPECT_EQ(actions->canPlay(), c.canPlay);
        EXPECT_EQ(actions->canStartOver(), c.canStartOver);
        EXPECT_FALSE(actions->hasTrailer());
    }
}

TEST_F(TitleActionsTest, FavouriteAndDislikeExcludeEachOtherAndRenameTheirHelp)
{
    const Media media = addMedia(u"Drive"_s);
    const Media other = addMedia(u"Heat"_s);
    open();
    const auto actions = actionsFor(media);
    QSignalSpy redrawn(actions.get(), &TitleActions::itemChanged);
    EXPECT_EQ(actions->favoriteHelp(), u"Ajouter aux favoris"_s);
    store->toggleFavorite(*store->item(other.id));
    EXPECT_EQ(redrawn.count(), 0) << "another title changed";

    // The dislike comes first so that the favourite toggled below has something to clear.
    actions->toggleDisliked();
    EXPECT_TRUE(actions->isDisliked());
    EXPECT_EQ(actions->dislikeHelp(), u"Reproposer ce titre"_s);

    actions->toggleFavorite();
    EXPECT_TRUE(actions->isFavorite());
    EXPECT_FALSE(actions->isDisliked());
    EXPECT_EQ(actions->favoriteHelp(), u"Retirer des favoris"_s);
}

TEST_F(TitleActionsTest, PlayAndStartOverAskTheCoordinatorOrWarnWithoutFiles)
{
    const Media empty = addMedia(u"Vide"_s);
    const Media film = addMedia(u"Heat"_s);
    addFile(film, u"Heat.mkv"_s);
    open();

    actionsFor(empty)->play();
    EXPECT_EQ(refusedPlays.count(), 0);
    EXPECT_EQ(store->banner()->text(), u"Aucun fichier lisible pour « Vide »."_s);

    actionsFor(film)->play();
    actionsFor(film)->startOver();
    // The count runs over the whole test: none from the title without files, then one for play()
    // and one for startOver().
    EXPECT_EQ(refusedPlays.count(), 2);
    EXPECT_EQ(historyRows(u"started"_s), 0) << "refused, so not started";
}
