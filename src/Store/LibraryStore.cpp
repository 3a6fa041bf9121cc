// The store's state, publishing, account switch and the settings it follows.
#include "Store/LibraryStore.h"

#include "Persistence/AppSettings.h"
#include "Persistence/LibraryItemModel.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Library/FolderWatcher.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Network/HTTPClient.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

LibraryStore::LibraryStore(VimboDatabase& database, AppSettings& settings, Clock& clock,
    MetadataEndpoints metadataEndpoints, FirstLoad firstLoad, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_settings(settings)
    , m_clock(clock)
    , m_watcher(std::make_unique<FolderWatcher>())
    , m_http(std::make_unique<HTTPClient>(clock, HTTPClient::DefaultMinimumInterval))
    , m_tmdbRelaySwitch(metadataEndpoints.tmdbRelaySwitch)
    , m_metadata(
          std::make_unique<MetadataService>(*m_http, clock, metadataConfiguration(), std::move(metadataEndpoints)))
    , m_itemModel(std::make_unique<LibraryItemModel>(m_items))
{
    if (firstLoad == FirstLoad::atOnce)
        (void)reloadFromDatabase(); // runs on its own; `waitForLoad()` tells when it is done
    observeSettings();
    if (!m_settings.hasLibraryFolders())
        setPhase(LibraryPhase::needsFolder());
    m_watcher->setOnChange([self = QPointer(this)] {
        // Never scan inside the watcher's delivery: start the reaction afresh from the event loop.
        if (self)
            QMetaObject::invokeMethod(self, &LibraryStore::handleFolderChange, Qt::QueuedConnection);
    });
}

LibraryStore::~LibraryStore()
{
    // The HTTP client, destroyed after the lists, ends its requests by resuming their callers: an
    // enrichment resumed then must not write into a store already half gone.
    cancelRefresh();
    // A load, scan or write still running on the pool holds the database, which goes after the store.
    for (QFuture<void>& work : m_databaseWork)
        work.waitForFinished();
}

void LibraryStore::keepDatabaseWork(QFuture<void> work)
{
    m_databaseWork.removeIf([](const QFuture<void>& kept) { return kept.isFinished(); });
    m_databaseWork.append(std::move(work));
}

void LibraryStore::setPhase(const LibraryPhase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    // A change seen while the titles were being identified is scanned once they are.
    if (!m_phase.isBusy() && std::exchange(m_changeSeenWhileBusy, false))
        QMetaObject::invokeMethod(this, &LibraryStore::handleFolderChange, Qt::QueuedConnection);
}

void LibraryStore::postBanner(BannerMessage::Kind kind, const QString& text)
{
    postBanner(BannerMessage(kind, text));
}

void LibraryStore::postBanner(BannerMessage message)
{
    if (message.waitsForUser())
        m_standingBanner.reset(); // the newer one to mend replaces it
    else if (m_banner && m_banner->waitsForUser())
        m_standingBanner = m_banner;
    m_banner = std::move(message);
    Q_EMIT bannerChanged();
}

bool LibraryStore::hasMetadataRelay() const
{
    return m_metadata->endpoints().relay.isConfigured();
}

void LibraryStore::clearBanner()
{
    if (!m_banner)
        return;
    m_banner.reset();
    Q_EMIT bannerChanged();
}

void LibraryStore::clearStandingBanner()
{
    if (!m_standingBanner)
        return;
    m_standingBanner.reset();
    Q_EMIT bannerChanged();
}

void LibraryStore::withdrawBanner(const QUuid& id)
{
    const auto isIt = [&id](const std::optional<BannerMessage>& banner) { return banner && banner->id() == id; };
    if (isIt(m_banner))
        m_banner.reset();
    else if (isIt(m_standingBanner))
        m_standingBanner.reset();
    else
        return;
    Q_EMIT bannerChanged();
}

void LibraryStore::publishItems(QList<LibraryItem> items)
{
    dropDerived();
    if (items == m_items)
        return;
    m_itemModel->beginReset();
    m_items = std::move(items);
    dropDerived(); // a receiver of the reset's notice may have derived from the list going
    m_itemModel->endReset();
    Q_EMIT itemsChanged();
}

void LibraryStore::publishItem(qsizetype index, LibraryItem item)
{
    const LibraryItem before = m_items.at(index);
    ++m_itemPatches;
    m_items[index] = std::move(item);
    const LibraryItem after = m_items.at(index); // a copy: a receiver may patch `items` again
    patchDerived(index, before, after);
    m_itemModel->updated(index);
    Q_EMIT itemChanged(before, after);
}

void LibraryStore::dropDerived()
{
    m_derived = Derived {};
    m_cachedTaste.reset();
    m_tasteSamples.reset();
}

void LibraryStore::setCollections(QList<MediaCollection> collections)
{
    if (collections == m_collections)
        return;
    m_collections = std::move(collections);
    Q_EMIT collectionsChanged();
}

void LibraryStore::setHistory(QList<HistoryEntry> history)
{
    if (history == m_history)
        return;
    m_history = std::move(history);
    Q_EMIT historyChanged();
}

void LibraryStore::setWishlist(QList<WishlistEntry> wishlist)
{
    if (wishlist == m_wishlist)
        return;
    m_wishlist = std::move(wishlist);
    Q_EMIT wishlistChanged();
}

void LibraryStore::setLastScanDate(const std::optional<QDateTime>& date)
{
    if (date == m_lastScanDate)
        return;
    m_lastScanDate = date;
    Q_EMIT lastScanDateChanged();
}

void LibraryStore::setScanWarnings(const QStringList& warnings)
{
    if (warnings == m_scanWarnings)
        return;
    m_scanWarnings = warnings;
    Q_EMIT scanWarningsChanged();
}

void LibraryStore::notifyUserDataChanged(UserDataChange change) const
{
    if (m_onUserDataChanged)
        m_onUserDataChanged(change);
}

QCoro::Task<> LibraryStore::useAccount(std::optional<QString> account)
{
    const QString wanted = account.value_or(QString());
    if (wanted == m_database.account())
        co_return;
    m_database.setAccount(wanted);
    // A first load not asked for yet reads this account's marks anyway: loading now would read the
    // whole library twice at launch, the first time beside the services still being made.
    if (m_loadRequests == 0)
        co_return;
    co_await reloadFromDatabase();
}

void LibraryStore::observeSettings()
{
    for (auto changed :
        { &AppSettings::tmdbKeyChanged, &AppSettings::omdbKeyChanged, &AppSettings::metadataLanguageChanged })
        connect(&m_settings, changed, this, &LibraryStore::scheduleMetadataConfiguration);
    connect(&m_settings, &AppSettings::watchForChangesChanged, this, &LibraryStore::followWatchSetting);
    scheduleMetadataConfiguration();
    followWatchSetting();
}

void LibraryStore::scheduleMetadataConfiguration()
{
    (void)configureMetadataAfterQuiet(++m_metadataSettingsGeneration);
}

QCoro::Task<> LibraryStore::configureMetadataAfterQuiet(quint64 generation)
{
    const QPointer self(this);
    co_await m_clock.sleep(MetadataSettingsDebounce);
    // A later change restarted the wait; only the last of a burst reconfigures.
    if (!self || generation != m_metadataSettingsGeneration)
        co_return;
    const bool newKey = m_metadata->configuration().tmdbKey != m_settings.tmdbKey();
    m_metadata->update(metadataConfiguration());
    if (newKey)
        co_await identifyWithNewKey(generation);
}

// A key typed in the settings serves the titles that waited for one at once, as the next scan
// would: not a key TMDB refuses, nor while a scan runs, whose own refresh follows it.
QCoro::Task<> LibraryStore::identifyWithNewKey(quint64 generation)
{
    const auto waiting = [](const LibraryItem& item) {
        return item.media.metadataState == MetadataState::pending || item.media.metadataState == MetadataState::failed;
    };
    if (!m_settings.autoFetchMetadata() || m_settings.tmdbKey().isEmpty()
        || std::none_of(m_items.cbegin(), m_items.cend(), waiting))
        co_return;
    const QPointer self(this);
    auto asking = m_metadata->checkTmdbKey();
    const Result<bool, HTTPError> answer = co_await asking;
    if (!self || generation != m_metadataSettingsGeneration || !answer || !answer.value()
        || m_phase.kind() == LibraryPhase::Kind::scanning)
        co_return;
    qCInfo(lcLibrary, "Nouvelle clé TMDB acceptée : identification des titres en attente.");
    co_await refreshMetadata(MetadataScope::missingOrStale());
}

MetadataConfiguration LibraryStore::metadataConfiguration() const
{
    return MetadataConfiguration { m_settings.tmdbKey(), m_settings.omdbKey(), m_settings.metadataLanguage() };
}

void LibraryStore::followWatchSetting()
{
    if (m_settings.watchForChanges())
        startWatching();
    else
        m_watcher->stop();
}

void LibraryStore::startWatching()
{
    if (!m_settings.watchForChanges())
        return;
    QStringList paths;
    for (const QUrl& folder : { m_settings.moviesFolderURL(), m_settings.seriesFolderURL() }) {
        if (folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir())
            paths.append(QDir::cleanPath(folder.toLocalFile()));
    }
    if (!paths.isEmpty())
        m_watcher->start(paths);
}
