/*
 * Cleans the code being typed, picks the library titles that can host a session, and passes
 * joining and hosting on to the watch service. The code and the search text are its own state;
 * candidates and the playing title are rebuilt from the services on each read. Those two have
 * their own signals, so a session event that raises `changed` doesn't rebuild the strip of tiles.
 */
#include "SeancePage.h"

#include "Models/Text.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"
#include "WatchScreen.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Flattens an item for QML: a missing poster becomes an empty string, and any kind but a series
// gets the film symbol.
QVariantMap tileOf(const LibraryItem& item)
{
    const Media& media = item.media;
    return { { u"mediaID"_s, media.id }, { u"title"_s, media.title },
        { u"posterURL"_s, media.posterURL.value_or(QString()) },
        { u"symbol"_s, media.kind == MediaKind::series ? u"tv"_s : u"film"_s } };
}

} // namespace

SeancePage::SeancePage(QObject* parent)
    : WatchScreenModel(parent)
{
}

void SeancePage::servicesSet()
{
    if (LibraryStore* store = services().store) {
        connect(store, &LibraryStore::itemsChanged, this, &SeancePage::candidatesChanged);
        connect(store, &LibraryStore::itemChanged, this, &SeancePage::candidatesChanged);
        // The playing title's map comes from the library too, so it must be read again when the
        // list changes.
        connect(store, &LibraryStore::itemsChanged, this, &SeancePage::nowPlayingChanged);
    }
    if (PlaybackCoordinator* playback = services().playback)
        connect(playback, &PlaybackCoordinator::nowPlayingChanged, this, &SeancePage::nowPlayingChanged);
    // The base class emits just `changed` after this, which notifies neither property; without
    // these two, bindings read before the services came would stay empty.
    emit candidatesChanged();
    emit nowPlayingChanged();
}

QString SeancePage::cleanedCode(const QString& typed)
{
    QString cleaned;
    qsizetype kept = 0;
    // Upper-casing comes before counting because it can lengthen the text ("ß" becomes "SS").
    // Walking code points keeps a surrogate pair whole and counts it once. "ab-12 cd9" becomes
    // "AB-12 CD9", keeps A, B, 1, 2, C, D and stops before the 9, giving "AB12CD".
    for (const char32_t point : typed.toUpper().toUcs4()) {
        if (kept == 6)
            break;
        if (QChar::isLetterOrNumber(point)) {
            cleaned.append(QString::fromUcs4(&point, 1));
            ++kept;
        }
    }
    return cleaned;
}

void SeancePage::setCode(const QString& typed)
{
    const QString cleaned = cleanedCode(typed);
    if (cleaned == m_code)
        return;
    m_code = cleaned;
    emit codeChanged();
    // canJoin is notified by `changed`, not by codeChanged, so both are needed.
    emit changed();
}

bool SeancePage::canJoin() const
{
    return !isWorking() && WatchScreen::graphemeCount(m_code) >= ShortestCode;
}

void SeancePage::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
    // Refreshes the empty text as well as the tiles, since both depend on the search.
    emit candidatesChanged();
}

QList<LibraryItem> SeancePage::candidatesOf(const QList<LibraryItem>& items, const QString& search)
{
    QList<LibraryItem> found;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(found),
        [](const LibraryItem& item) { return !item.files.isEmpty(); });
    const QString wanted = Text::trimmedOfBlanks(search).toString();
    if (wanted.isEmpty()) {
        // The stable sort leaves titles added at the same moment in the library's order.
        std::stable_sort(found.begin(), found.end(),
            [](const LibraryItem& a, const LibraryItem& b) { return a.media.addedAt > b.media.addedAt; });
    } else {
        found.removeIf([&wanted](const LibraryItem& item) {
            return !item.media.title.contains(wanted, Qt::CaseInsensitive);
        });
    }
    // Cut last, so the limit applies to the newest or matching titles and not to the library's
    // first fourteen; a shorter list comes back whole.
    return found.mid(0, MostCandidates);
}

QVariantList SeancePage::candidates() const
{
    QVariantList tiles;
    if (const LibraryStore* store = services().store) {
        for (const LibraryItem& item : candidatesOf(store->items(), m_search))
            tiles.append(tileOf(item));
    }
    return tiles;
}

QString SeancePage::emptyText() const
{
    return m_search.isEmpty() ? u"Votre médiathèque est vide : téléchargez un titre pour ouvrir une séance."_s
                              : u"Aucun titre ne correspond."_s;
}

QVariantMap SeancePage::nowPlaying() const
{
    const LibraryStore* store = services().store;
    const PlaybackCoordinator* playback = services().playback;
    if (!store || !playback || !playback->nowPlaying())
        return {};
    const std::optional<LibraryItem> item = store->item(playback->nowPlaying()->mediaID);
    // Something playing that the library doesn't hold gives an empty map, as when nothing plays.
    return item ? tileOf(*item) : QVariantMap();
}

void SeancePage::join()
{
    if (watch())
        (void)watch()->join(m_code);
}

void SeancePage::host(const QString& mediaID)
{
    hostTitle(mediaID);
}
