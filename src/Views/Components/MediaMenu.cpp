/*
 * Turns a title and the collections into a snapshot of texts and flags, which does not follow
 * later changes of either.
 */
#include "MediaMenu.h"

#include "CardTexts.h"

MediaMenu MediaMenu::of(const LibraryItem& item, const QList<MediaCollection>& collections)
{
    // Read once for both the entry's text and `marksWatched`, so that they cannot disagree.
    const bool allWatched = item.isAllWatched();
    MediaMenu menu;
    menu.playTitle = CardTexts::playTitle(item);
    menu.canPlayNext = !item.files.isEmpty();
    menu.favoriteTitle
        = item.userData.favorite ? QStringLiteral("Retirer des favoris") : QStringLiteral("Ajouter aux favoris");
    menu.dislikeTitle
        = item.userData.disliked ? QStringLiteral("Reproposer ce titre") : QStringLiteral("Je n'aime pas");
    menu.watchedTitle = allWatched ? QStringLiteral("Marquer comme non vu") : QStringLiteral("Marquer comme vu");
    menu.marksWatched = !allWatched;
    menu.showsReset = offersReset(item);
    // Both lists grow in step: a name and its id share one index.
    for (const MediaCollection& collection : collections) {
        menu.collectionIDs << collection.id;
        menu.collectionNames << collection.name;
    }
    menu.hasPrimaryFile = item.primaryFile().has_value();
    return menu;
}

bool MediaMenu::offersReset(const LibraryItem& item)
{
    return item.displayProgress() > 0 || item.resumeProgress().has_value();
}
