// The account's collections and the wish list.
#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Models/MetadataCandidate.h"
#include "Models/Text.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Store/LibraryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// persistWishlist writes the whole wish list under this single key, as one JSON text.
const QString WishlistKey = u"wishlist"_s;

} // namespace

// The collection methods below write to the database and then call this, so the published list is
// what the database reads back, not an in-place edit of m_collections.
void LibraryStore::reloadCollections()
{
    // A failed read leaves the published collections as they were. After the changes a compaction
    // holds back.
    whenWritable([this] {
        if (auto collections = m_database.allCollections(); collections)
            setCollections(std::move(collections).value());
    });
}

// Neither reloads nor notifies, which lets a caller link several titles and then refresh once. The
// caller must do both itself.
void LibraryStore::linkToCollection(const QString& collectionID, const QString& mediaID)
{
    // A title the database no longer knows is refused by its constraints; nothing to report.
    const QList<SQLValue> link { SQLValue::text(collectionID), SQLValue::text(mediaID), SQLValue::from(m_clock.now()) };
    // The bound values are copied into the block, so a write that has to wait still records the
    // time the link was asked for.
    whenWritable([this, link] {
        (void)m_database.db().run(
            u"INSERT OR IGNORE INTO collection_items (collection_id, media_id, added_at) VALUES (?,?,?);"_s, link);
    });
}

MediaCollection LibraryStore::createCollection(const QString& name, const std::optional<QString>& note)
{
    MediaCollection collection;
    // Identifiers are compared as plain, case-sensitive strings, as in applyRemoteCollection, so a
    // new one must keep this single form: upper case, without braces.
    collection.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    collection.name = name;
    collection.note = note;
    collection.createdAt = m_clock.now();
    // Taken from the list as published before the reload: with three collections, the new one gets
    // 3.
    collection.sortIndex = m_collections.size();
    whenWritableForAccount(
        [this, collection](const QString& account) { (void)m_database.save(collection, account); });
    reloadCollections();
    notifyUserDataChanged();
    return collection;
}

void LibraryStore::renameCollection(const MediaCollection& collection, const QString& name)
{
    // The whole record is saved again under the same id, so every field but the name goes back as
    // the caller held it.
    MediaCollection renamed = collection;
    renamed.name = name;
    whenWritableForAccount([this, renamed](const QString& account) { (void)m_database.save(renamed, account); });
    reloadCollections();
}

void LibraryStore::deleteCollection(const MediaCollection& collection)
{
    // Before the reload, which replaces the published list the caller's collection may belong to.
    if (m_onCollectionDeleted)
        m_onCollectionDeleted(collection);
    // Only the id is needed, and it is copied because the block may run after the caller's
    // collection is gone.
    whenWritable([this, id = collection.id] {
        (void)m_database.db().run(u"DELETE FROM collections WHERE id = ?;"_s, { SQLValue::text(id) });
    });
    reloadCollections();
    notifyUserDataChanged();
}

void LibraryStore::add(const LibraryItem& item, const MediaCollection& collection)
{
    // Callers pass an element of the published list, which the reload replaces: keep what is used after.
    const QString name = collection.name;
    const QString title = item.media.title;
    // Both ids are copied at capture, so a delayed block does not depend on the references passed
    // in.
    whenWritable([this, collectionID = collection.id, mediaID = item.media.id] {
        (void)m_database.addToCollection(collectionID, mediaID);
    });
    reloadCollections();
    notifyUserDataChanged();
    postBanner(BannerMessage::Kind::success, FrenchText::quoted(title) + u" ajouté à "_s + name + u"."_s);
}

// Links only the titles not yet in the collection. With A already a member, a request for A, B, B,
// C links B and C, and the banner counts two titles.
void LibraryStore::addToCollection(const QStringList& mediaIDs, const MediaCollection& collection)
{
    // Callers pass an element of the published list, which the reload replaces: keep what is used after.
    const QString name = collection.name;
    QSet<QString> present;
    for (const LibraryItem& member : itemsIn(collection))
        present.insert(member.media.id);
    QStringList added;
    for (const QString& mediaID : mediaIDs) {
        // The second test drops repeats within the request itself, which would otherwise inflate
        // the count in the banner.
        if (!present.contains(mediaID) && !added.contains(mediaID))
            added.append(mediaID);
    }
    // Nothing is written, reloaded or notified on this path, so the collection is still intact and
    // its name can be read directly. The wording follows the number of titles requested.
    if (added.isEmpty()) {
        postBanner(BannerMessage::Kind::info,
            (FrenchCount::isPlural(mediaIDs.size()) ? u"Ces titres sont déjà dans "_s : u"Ce titre est déjà dans "_s)
                + collection.name + u"."_s);
        return;
    }
    // The collection's id is read here for the last time; after the reload below, only the copied
    // name may be used.
    for (const QString& mediaID : std::as_const(added))
        linkToCollection(collection.id, mediaID);
    reloadCollections();
    notifyUserDataChanged();

    QString subject = FrenchCount::counted(added.size(), u"titre");
    // A single title is named in the banner; if it cannot be looked up, the text falls back to a
    // bare count.
    if (added.size() == 1) {
        const std::optional<LibraryItem> only = item(added.first());
        subject = only ? FrenchText::quoted(only->media.title) : u"1 titre"_s;
    }
    postBanner(BannerMessage::Kind::success,
        subject + (FrenchCount::isPlural(added.size()) ? u" ajoutés à "_s : u" ajouté à "_s) + name + u"."_s);
}

// Keeps the order of the collection's mediaIDs and leaves out any id that item() cannot resolve,
// so the result may be shorter than that list.
QList<LibraryItem> LibraryStore::itemsIn(const MediaCollection& collection) const
{
    QList<LibraryItem> members;
    for (const QString& mediaID : collection.mediaIDs) {
        if (const std::optional<LibraryItem> member = item(mediaID))
            members.append(*member);
    }
    return members;
}

// Merges by union: links are added, and none is removed here. If the stored collection holds A and
// B and the remote one B and C, only C is linked.
void LibraryStore::applyRemoteCollection(const MediaCollection& remote)
{
    // The merge reads back its own save: all of it waits for a compaction.
    whenWritableForAccount([this, remote](const QString& account) {
        (void)m_database.save(remote, account);
        // Stays empty when the read fails or the id is not found. Every remote title is then
        // linked, and INSERT OR IGNORE is what tolerates those already there.
        QStringList local;
        if (const auto stored = m_database.allCollections(); stored) {
            for (const MediaCollection& collection : *stored) {
                if (collection.id == remote.id)
                    local = collection.mediaIDs;
            }
        }
        for (const QString& mediaID : remote.mediaIDs) {
            if (!local.contains(mediaID))
                linkToCollection(remote.id, mediaID);
        }
        reloadCollections();
    });
}

// The kind is part of the identity because TMDB numbers films and series separately, so one number
// can stand for both.
bool LibraryStore::isWished(qint64 tmdbID, MediaKind kind) const
{
    return std::any_of(m_wishlist.cbegin(), m_wishlist.cend(),
        [&](const WishlistEntry& entry) { return entry.tmdbID == tmdbID && entry.kind == kind; });
}

void LibraryStore::toggleWishlist(const MetadataCandidate& candidate, MediaKind kind)
{
    // Edits a copy and publishes it through setWishlist. That must precede persistWishlist, which
    // serialises m_wishlist.
    QList<WishlistEntry> wishlist = m_wishlist;
    const auto found = std::find_if(wishlist.begin(), wishlist.end(),
        [&](const WishlistEntry& entry) { return entry.tmdbID == candidate.id && entry.kind == kind; });
    if (found != wishlist.end()) {
        wishlist.erase(found);
        setWishlist(std::move(wishlist));
        postBanner(BannerMessage::Kind::info, FrenchText::quoted(candidate.title) + u" retiré des favoris."_s);
    } else {
        wishlist.append(WishlistEntry { candidate.id, kind, candidate.title, Text::nilIfEmpty(candidate.originalTitle),
            candidate.year, candidate.posterURL, m_clock.now() });
        setWishlist(std::move(wishlist));
        postBanner(BannerMessage::Kind::success, FrenchText::quoted(candidate.title) + u" ajouté aux favoris."_s);
    }
    persistWishlist();
}

// Drops the entries for which localItem finds a title in the library.
void LibraryStore::pruneWishlist()
{
    QList<WishlistEntry> kept;
    for (const WishlistEntry& entry : std::as_const(m_wishlist)) {
        if (!localItem(entry.tmdbID, entry.kind))
            kept.append(entry);
    }
    // Filtering can only shorten the list, so equal sizes mean nothing was dropped, and the write
    // and the notification are both skipped.
    if (kept.size() == m_wishlist.size())
        return;
    setWishlist(std::move(kept));
    persistWishlist();
}

void LibraryStore::persistWishlist()
{
    QJsonArray entries;
    for (const WishlistEntry& entry : std::as_const(m_wishlist))
        entries.append(entry.toJson());
    const QString text = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    // The text is built before any wait, so a delayed write stores the list as it stood at the
    // call.
    whenWritable([this, text] { m_database.setValue(text, WishlistKey); });
    notifyUserDataChanged();
}

// Reads back the array persistWishlist writes, in the same order. Absent text gives an empty list,
// and so does malformed JSON, since the null document it parses to has an empty array.
QList<WishlistEntry> LibraryStore::decodeWishlist(const std::optional<QString>& text)
{
    if (!text)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    QList<WishlistEntry> entries;
    // An entry that no longer reads is skipped rather than losing the whole list with it.
    for (const QJsonValue& value : document.array()) {
        if (auto entry = WishlistEntry::fromJson(value); entry)
            entries.append(std::move(entry).value());
    }
    return entries;
}
