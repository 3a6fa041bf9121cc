/*
 * Builds the sidebar's rows from the store, the app state and the download engine, works out the
 * footer's texts, and carries out clicks, collection edits and drops. The source setters go
 * through follow(), and connect what the rows show to refresh() and what the footer shows to
 * footerChanged. refresh() rebuilds the whole list with build() and leaves the comparison with the
 * old one to publish(). Actions change the store or the app state, never the rows, which catch up
 * through the signals of those sources. An entry's key, a section's raw text or a collection's id,
 * is what activate() turns back into a selection.
 */
#include "SidebarModel.h"

#include "App/AppState.h"
#include "App/AppVersion.h"
#include "App/ProfileTexts.h"
#include "Components/SourceBinding.h"
#include "Design/Format.h"
#include "Home/HomeRules.h"
#include "Models/EnumText.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/BackendRow.h"
#include "Services/Account/SocialService.h"
#include "Services/Download/DownloadEngine.h"
#include "Store/LibraryStore.h"

#include <QTimer>
#include <algorithm>

namespace {

using SidebarModelS = SidebarSection;

// Array order is row order. The categories section is in neither array, because build() adds it
// only once there are genres.
constexpr SidebarModelS MainSections[] = { SidebarModelS::home, SidebarModelS::movies, SidebarModelS::series,
    SidebarModelS::discover, SidebarModelS::downloads, SidebarModelS::envies, SidebarModelS::seance };
constexpr SidebarModelS LibrarySections[] = { SidebarModelS::continueWatching, SidebarModelS::recentlyAdded,
    SidebarModelS::favorites, SidebarModelS::history, SidebarModelS::statistics };

QString rawValue(SidebarSection section)
{
    return EnumText::rawValue(section);
}

SidebarModel::Entry heading(const QString& title)
{
    return { .kind = SidebarModel::EntryKind::heading, .title = title };
}

// A line of the folder tooltip: the label and the folder's path, or "aucun dossier".
QString folderLine(const QString& label, const QUrl& folder)
{
    return label + QStringLiteral(" : ") + (folder.isEmpty() ? QStringLiteral("aucun dossier") : folder.toLocalFile());
}

} // namespace

SidebarModel::SidebarModel(QObject* parent)
    : RowListModel(parent)
{
    // "Analysé il y a 5 minutes" ages with the clock.
    auto* ageing = new QTimer(this);
    // The footer's texts are worked out when read, so the tick has only to announce them. The
    // timer is a child of the model and goes with it.
    ageing->setInterval(StatusRefresh);
    connect(ageing, &QTimer::timeout, this, &SidebarModel::footerChanged);
    ageing->start();
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const Entry* found = rowAt(index);
    if (!found)
        return {};
    const Entry& entry = *found;
    switch (role) {
    case KindRole:
        return EnumText::rawValue(entry.kind);
    case TitleRole:
        return entry.title;
    case SymbolRole:
        return entry.symbol;
    case BadgeRole:
        return int(entry.badge);
    case SelectedRole:
        return entry.selected;
    case DimmedRole:
        return entry.dimmed;
    case KeyRole:
        return entry.key;
    case DropKeyRole:
        return entry.dropKey;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return { { KindRole, "kind" }, { TitleRole, "title" }, { SymbolRole, "symbol" }, { BadgeRole, "badge" },
        { SelectedRole, "selected" }, { DimmedRole, "dimmed" }, { KeyRole, "key" }, { DropKeyRole, "dropKey" } };
}

// The shared body of the source setters; when rebindSource() reports no change, nothing is rebuilt
// or announced. The rows are refreshed before sourcesChanged, so whoever listens to it finds them
// already built from the new source.
template <typename T, typename Follow> void SidebarModel::follow(QPointer<T>& field, T* source, Follow connectTo)
{
    if (!rebindSource(this, field, source, connectTo))
        return;
    refresh();
    Q_EMIT sourcesChanged();
    Q_EMIT footerChanged();
}

void SidebarModel::setStore(LibraryStore* store)
{
    follow(m_store, store, [this](LibraryStore* source) {
        // Items move the badges, collections add, rename or remove rows, and the genres decide
        // whether the categories entry exists.
        for (auto signal :
            { &LibraryStore::itemsChanged, &LibraryStore::collectionsChanged, &LibraryStore::tmdbGenresChanged })
            connect(source, signal, this, &SidebarModel::refresh);
        connect(source, &LibraryStore::itemChanged, this, &SidebarModel::refresh); // the badges count marks
        // The scan date and the loaded state appear in scanStatus() alone, so the rows need no
        // rebuilding for them.
        for (auto signal : { &LibraryStore::lastScanDateChanged, &LibraryStore::hasLoadedChanged })
            connect(source, signal, this, &SidebarModel::footerChanged);
    });
}
void SidebarModel::setAppState(AppState* appState)
{
    // The selected mark is stored in the entries, so a click comes back through this signal: one
    // row loses the mark and another gains it.
    follow(m_appState, appState,
        [this](AppState* source) { connect(source, &AppState::selectionChanged, this, &SidebarModel::refresh); });
}
void SidebarModel::setSettings(AppSettings* settings)
{
    follow(m_settings, settings, [this](AppSettings* source) {
        for (auto signal : { &AppSettings::moviesFolderPathChanged, &AppSettings::seriesFolderPathChanged,
                 &AppSettings::libraryRootPathChanged })
            connect(source, signal, this, &SidebarModel::footerChanged);
    });
}
void SidebarModel::setDownloads(DownloadEngine* downloads)
{
    follow(m_downloads, downloads, [this](DownloadEngine* source) {
        // The engine feeds a single badge, that of the downloads section.
        connect(source, &DownloadEngine::torrentsChanged, this, &SidebarModel::refresh);
    });
}
SocialService* SidebarModel::social() const
{
    return m_social;
}
void SidebarModel::setSocial(SocialService* social)
{
    follow(m_social, social, [this](SocialService* source) {
        connect(source, &SocialService::profileChanged, this, &SidebarModel::footerChanged);
    });
}

// Same entries in the same places: only the changed rows are announced. A collection or the genre
// entry that comes or goes resets the list, which holds a few dozen rows at most.
void SidebarModel::refresh()
{
    // Kind and key make an entry's identity, so a new title, badge or selected mark leaves it the
    // same row. Headings have no key and match one another.
    publish(build(), [](const Entry& a, const Entry& b) { return a.kind == b.kind && a.key == b.key; });
}

QList<SidebarModel::Entry> SidebarModel::build() const
{
    QList<Entry> entries;
    for (const SidebarModelS section : MainSections)
        entries.append(sectionEntry(section));
    entries.append(heading(QStringLiteral("Ma médiathèque")));
    for (const SidebarModelS section : LibrarySections)
        entries.append(sectionEntry(section));
    if (m_store && !m_store->tmdbGenres().isEmpty()) {
        const SidebarSelection selection = m_appState ? m_appState->selection() : SidebarSelection();
        // A genre has no row of its own here, so a selected genre lights the categories entry too.
        const bool selected = selection == SidebarSelection::ofSection(SidebarModelS::categories)
            || selection.kind() == SidebarSelection::Kind::genre;
        entries.append({ .kind = EntryKind::categories,
            .title = Sidebar::title(SidebarModelS::categories),
            .symbol = Sidebar::symbol(SidebarModelS::categories),
            .selected = selected,
            .key = rawValue(SidebarModelS::categories) });
    }
    entries.append(heading(QStringLiteral("Collections")));
    entries.append(collectionEntries());
    // activate() does nothing on this row; a collection is made by createCollection(), which needs
    // a name.
    entries.append({ .kind = EntryKind::newCollection,
        .title = QStringLiteral("Nouvelle collection"),
        .symbol = QStringLiteral("plus"),
        .dimmed = true });
    return entries;
}

SidebarModel::Entry SidebarModel::sectionEntry(SidebarSection section) const
{
    const bool selected = m_appState && m_appState->selection() == SidebarSelection::ofSection(section);
    // Among the sections only the favourites accept dropped titles; the others carry an empty
    // dropKey.
    return { .kind = EntryKind::section,
        .title = Sidebar::title(section),
        .symbol = Sidebar::symbol(section),
        .badge = badgeCount(section),
        .selected = selected,
        .key = rawValue(section),
        .dropKey = section == SidebarModelS::favorites ? FavoritesDropKey : QString() };
}

qsizetype SidebarModel::badgeCount(SidebarSection section) const
{
    // Answered before the store is tested, because this count comes from the engine and must not
    // depend on a store being set.
    if (section == SidebarModelS::downloads)
        return m_downloads ? m_downloads->activeCount() : 0;
    if (!m_store)
        return 0;
    switch (section) {
    case SidebarModelS::movies:
        return HomeRules::titlesOfKind(m_store->items(), MediaKind::movie);
    case SidebarModelS::series:
        return HomeRules::titlesOfKind(m_store->items(), MediaKind::series);
    case SidebarModelS::continueWatching:
        return m_store->continueWatching().size();
    case SidebarModelS::favorites:
        return m_store->favorites().size();
    // Sections without a count, such as the history, give 0 just as an empty list does.
    default:
        return 0;
    }
}

QList<SidebarModel::Entry> SidebarModel::collectionEntries() const
{
    QList<Entry> entries;
    if (!m_store)
        return entries;
    for (const MediaCollection& collection : m_store->collections()) {
        const bool selected = m_appState && m_appState->selection() == SidebarSelection::ofCollection(collection.id);
        // The id serves as key and dropKey, so two collections of the same name stay apart and a
        // renamed one keeps its row.
        entries.append({ .kind = EntryKind::collection,
            .title = collection.name,
            .symbol = QStringLiteral("rectangle.stack"),
            .badge = m_store->itemsIn(collection).size(),
            .selected = selected,
            .key = collection.id,
            .dropKey = collection.id });
    }
    return entries;
}

QString SidebarModel::profileTitle() const
{
    // Without a social service, or with one that has no profile yet, the text is asked for with no
    // handle.
    return ProfileTexts::sidebarEntry(
        m_social && m_social->hasProfile() ? std::optional<QString>(m_social->handle()) : std::nullopt);
}

QString SidebarModel::scanStatus() const
{
    // Tested before the date, so that a library still loading is not described as never scanned.
    // Without a store the text is "Jamais analysé".
    if (m_store && !m_store->hasLoaded())
        return QStringLiteral("Chargement de la médiathèque…");
    const std::optional<QDateTime> last = m_store ? m_store->lastScanDate() : std::nullopt;
    if (!last)
        return QStringLiteral("Jamais analysé");
    // A scan that ended a moment ago is never told as being in the future.
    const QDateTime now = std::max(QDateTime::currentDateTimeUtc(), *last);
    // With a scan dated 10:00:05 and a clock at 10:00:03, `now` is 10:00:05 and the age told is
    // zero.
    return QStringLiteral("Analysé ") + Format::relative(*last, now);
}

QString SidebarModel::folderSummary() const
{
    if (!m_settings)
        return {};
    return folderLine(QStringLiteral("Films"), m_settings->moviesFolderURL()) + QLatin1Char('\n')
        + folderLine(QStringLiteral("Séries"), m_settings->seriesFolderURL());
}

QString SidebarModel::betaLabel()
{
    return AppVersion::betaLabel();
}

void SidebarModel::activate(int row)
{
    // The row number comes from outside the model and is checked against the current list; without
    // an app state there is nothing to select in.
    if (row < 0 || row >= rows().size() || !m_appState)
        return;
    const Entry& entry = rows()[row];
    switch (entry.kind) {
    case EntryKind::section:
    case EntryKind::categories: {
        // The key was written by rawValue() when the entry was built; one that names no section is
        // ignored.
        if (const auto section = EnumText::fromRawValue<SidebarSection>(entry.key))
            m_appState->showList(SidebarSelection::ofSection(*section));
        return;
    }
    case EntryKind::collection:
        m_appState->showList(SidebarSelection::ofCollection(entry.key));
        return;
    // Named rather than left to a default, so that a compiler checking enum switches can point out
    // a kind added later.
    case EntryKind::heading:
    case EntryKind::newCollection:
        return;
    }
}

int SidebarModel::nameLength()
{
    // The same limit to which createCollection() and renameCollection() cut, so that a text field
    // can stop where they do.
    return int(BackendRow::CollectionNameLength);
}

bool SidebarModel::createCollection(const QString& name)
{
    // Trimmed before the cut, so that leading spaces do not use up the permitted length.
    const QString trimmed = BackendRow::cut(name.trimmed(), BackendRow::CollectionNameLength);
    if (trimmed.isEmpty() || !m_store)
        return false;
    const MediaCollection created = m_store->createCollection(trimmed, std::nullopt);
    // Done after the creation, since the id to select comes from the store. Without an app state
    // the collection is still made and the result is true.
    if (m_appState)
        m_appState->setSelection(SidebarSelection::ofCollection(created.id));
    return true;
}

void SidebarModel::renameCollection(const QString& collectionID, const QString& name)
{
    // An empty name counts as blank too, as all_of() is true on an empty range. The name is
    // otherwise kept as typed: " Noir" keeps its leading space.
    const bool blank = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
    // A collection is found only when there is a store, which is why m_store is used here without
    // a test of its own.
    if (const auto found = collection(collectionID); found && !blank)
        m_store->renameCollection(*found, BackendRow::cut(name, BackendRow::CollectionNameLength));
}

void SidebarModel::deleteCollection(const QString& collectionID)
{
    // An id that matches no collection, or the lack of a store, makes this a no-op.
    if (const auto found = collection(collectionID))
        m_store->deleteCollection(*found);
}

void SidebarModel::dropTitles(const QString& dropKey, const QStringList& mediaIDs)
{
    if (!m_store || mediaIDs.isEmpty())
        return;
    // The favourites' key is compared first; any other key is looked up as a collection's id, and
    // an unknown one drops nothing.
    if (dropKey == FavoritesDropKey)
        m_store->addToFavorites(mediaIDs);
    else if (const auto found = collection(dropKey))
        m_store->addToCollection(mediaIDs, *found);
}

std::optional<MediaCollection> SidebarModel::collection(const QString& collectionID) const
{
    if (!m_store)
        return std::nullopt;
    const QList<MediaCollection>& all = m_store->collections();
    const auto found
        = std::find_if(all.cbegin(), all.cend(), [&](const MediaCollection& each) { return each.id == collectionID; });
    // Returns a copy, so what the caller holds stays valid when the store's list changes during
    // the rename, deletion or addition it is passed to.
    return found == all.cend() ? std::nullopt : std::optional(*found);
}

void SidebarModel::loadGenres()
{
    if (m_store)
        (void)m_store->loadGenres(); // the entry appears when the store publishes the genres
}

void SidebarModel::showProfile()
{
    // Only the app state's flag is set; the model keeps no record of whether the profile is shown.
    if (m_appState)
        m_appState->setShowsProfile(true);
}
