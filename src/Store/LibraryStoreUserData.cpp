// The account's marks on a title: favourite, disliked, rating and review.
#include "Models/FrenchText.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Store/LibraryStore.h"

using namespace Qt::StringLiterals;

namespace {

QString libraryStoreUserDataTitled(const LibraryItem& item)
{
    return FrenchText::quoted(item.media.title);
}

} // namespace

bool LibraryStore::persist(const UserData& userData)
{
    const auto save = [this, userData](const QString& account) {
        const auto saved = m_database.save(userData, account);
        if (!saved)
            postBanner(BannerMessage::Kind::error, u"Impossible d'enregistrer : "_s + saved.error().description());
        return saved.ok();
    };
    // During a compaction the marks are shown at once and saved once it has ended, for the account
    // they were made under; a failure then still reaches the user.
    if (!savedOrHeldForAccount(save))
        return false;
    if (const qsizetype index = indexOfMedia(userData.mediaID); index >= 0) {
        LibraryItem changed = m_items.at(index);
        changed.userData = userData;
        publishItem(index, std::move(changed));
    }
    notifyUserDataChanged();
    return true;
}

void LibraryStore::toggleFavorite(const LibraryItem& item)
{
    UserData marks = item.userData;
    marks.favorite = !marks.favorite;
    if (marks.favorite)
        marks.disliked = false;
    marks.updatedAt = m_clock.now();
    // After a failed save its error banner stays: the toggle's own banner would claim a change.
    if (!persist(marks))
        return;
    postBanner(BannerMessage::Kind::success,
        libraryStoreUserDataTitled(item) + (marks.favorite ? u" ajouté aux favoris."_s : u" retiré des favoris."_s));
}

void LibraryStore::toggleDisliked(const LibraryItem& item)
{
    UserData marks = item.userData;
    marks.disliked = !marks.disliked;
    if (marks.disliked)
        marks.favorite = false;
    marks.updatedAt = m_clock.now();
    if (!persist(marks))
        return;
    postBanner(BannerMessage::Kind::info,
        libraryStoreUserDataTitled(item)
            + (marks.disliked ? u" ne vous sera plus proposé."_s : u" revient dans les propositions."_s));
}

void LibraryStore::addToFavorites(const QStringList& mediaIDs)
{
    int added = 0;
    bool failed = false;
    for (const QString& mediaID : mediaIDs) {
        const std::optional<LibraryItem> found = item(mediaID);
        if (!found || found->userData.favorite)
            continue;
        UserData marks = found->userData;
        marks.favorite = true;
        marks.disliked = false;
        marks.updatedAt = m_clock.now();
        if (persist(marks))
            ++added;
        else
            failed = true;
    }
    if (failed)
        return; // the error banner of the failed save stays
    if (added == 0)
        postBanner(BannerMessage::Kind::info, u"Déjà dans vos favoris."_s);
    else if (added == 1)
        postBanner(BannerMessage::Kind::success, u"Ajouté aux favoris."_s);
    else
        postBanner(BannerMessage::Kind::success, QString::number(added) + u" titres ajoutés aux favoris."_s);
}
