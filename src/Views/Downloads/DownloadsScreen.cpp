/*
 * Gathers the state of the download engine, the shared downloads, the library, the network and the
 * seed rescue into the properties and two lists that the screen draws. `setServices` connects
 * their signals; most lead to `refreshLists`, which sorts the engine's transfers into the two
 * models and emits `stateChanged`. The texts are computed when read, from the services and from
 * what the last refresh stored. The set of shared hashes, the library names and the file cache
 * must therefore be up to date before the lists are rebuilt.
 */
#include "Views/Downloads/DownloadsScreen.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Design/Format.h"
#include "Persistence/AppSettings.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SeedRescue.h"
#include "Services/Download/SharedDownloadService.h"
#include "Store/LibraryStore.h"
#include "Views/Downloads/DownloadRowTexts.h"

#include <QFileInfo>

DownloadsScreen::DownloadsScreen(QObject* parent)
    : QObject(parent)
{
    // The network's state has no signal of its own: it is looked at again while the screen shows.
    m_networkLooks.setInterval(NetworkWatch::Freshness);
    // This only wires the timer; it does not start it.
    connect(&m_networkLooks, &QTimer::timeout, this, &DownloadsScreen::lookAtNetwork);
}

void DownloadsScreen::setApp(AppContainer* app)
{
    if (m_app == app)
        return;
    m_app = app;
    if (app) {
        Services services { app->downloads(), app->settings(), app->appState(), app->store() };
        services.seedRescue = app->seedRescue();
        services.network = app->networkWatch();
        if (SharedDownloadService* shared = app->sharedDownloads()) {
            services.shared = shared;
            // The lambda holds a `QPointer`, so once the shared service is destroyed it yields an
            // empty set instead of following a dangling pointer.
            services.sharedHashes
                = [shared = QPointer(shared)] { return shared ? shared->sharedHashes() : QSet<QString>(); };
        }
        setServices(std::move(services));
    }
    // Needed for a null `app`, where `setServices` is not called and would not announce the
    // change.
    Q_EMIT servicesChanged();
}

void DownloadsScreen::setServices(Services services)
{
    // The former services may outlive this call; without the disconnection they would go on
    // refreshing the screen, and a service set twice would trigger each slot twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = std::move(services);
    if (DownloadEngine* engine = m_services.engine) {
        // The signals share one signature, which lets their addresses sit in a single braced list.
        // All of them lead to a full refresh, because any of them can alter the lists, the main
        // block or the summary.
        for (const auto changed : { &DownloadEngine::torrentsChanged, &DownloadEngine::isRunningChanged,
                 &DownloadEngine::isBusyChanged, &DownloadEngine::lastErrorChanged, &DownloadEngine::labelsChanged,
                 &DownloadEngine::rescuedHashesChanged, &DownloadEngine::trackerHealthChanged,
                 &DownloadEngine::daemonFoundChanged, &DownloadEngine::peerPortChanged })
            m_connections.append(connect(engine, changed, this, &DownloadsScreen::refreshLists));
    }
    if (m_services.shared) {
        m_connections.append(connect(
            m_services.shared, &SharedDownloadService::liveChanged, this, &DownloadsScreen::refreshSharedDownloads));
    }
    if (SeedRescue* rescue = m_services.seedRescue) {
        for (const auto changed :
            { &SeedRescue::isRunningChanged, &SeedRescue::progressChanged, &SeedRescue::lastReportChanged })
            m_connections.append(connect(rescue, changed, this, &DownloadsScreen::rescueChanged));
    }
    if (NetworkWatch* network = m_services.network) {
        m_connections.append(connect(network, &NetworkWatch::placeChanged, this, [this] {
            // With no network service the computer counts as online. Only a change of the flag is
            // announced, so moving from one network to another redraws nothing.
            const bool offline = m_services.network && !m_services.network->isOnline();
            if (offline == m_offline)
                return;
            m_offline = offline;
            Q_EMIT stateChanged();
        }));
    }
    if (m_services.store) {
        // The names are reread and the file cache emptied before the lists are rebuilt, because
        // `rowFor` relies on both; the other order would draw rows from the old library.
        m_connections.append(connect(m_services.store, &LibraryStore::itemsChanged, this, [this] {
            refreshLibraryNames();
            m_filesPresent.clear();
            refreshLists();
        }));
    }
    refreshLibraryNames();
    m_filesPresent.clear();
    m_offline = false;
    // Asked only after the connections are made, so that a `placeChanged` emitted during the look
    // is heard.
    lookAtNetwork();
    refreshLists();
    Q_EMIT rescueChanged();
    Q_EMIT servicesChanged();
}

// The library's file names change with the library, not with each poll.
void DownloadsScreen::refreshLibraryNames()
{
    // Cached here because each row of each refresh consults it. Without an engine the set is
    // empty.
    m_libraryNames = m_services.engine ? m_services.engine->libraryFilenames() : QSet<QString>();
}

void DownloadsScreen::noteTransfers(const QList<Torrent>& torrents)
{
    QSet<QString> hashes;
    hashes.reserve(torrents.size());
    for (const Torrent& torrent : torrents)
        hashes.insert(torrent.hash);
    // Compares sets of hashes, so progress or a new order keeps the cached looks, while a transfer
    // added or removed drops them all.
    if (hashes == m_transferHashes)
        return;
    m_transferHashes = std::move(hashes);
    m_filesPresent.clear();
}

bool DownloadsScreen::fileIsPresent(const QString& path)
{
    auto found = m_filesPresent.constFind(path);
    // A negative answer is cached like a positive one: a file that appears later is seen only
    // after the cache is next emptied.
    if (found == m_filesPresent.cend())
        found = m_filesPresent.insert(path, QFileInfo::exists(path));
    return *found;
}

bool DownloadsScreen::isShared(const Torrent& torrent) const
{
    // The set holds lower-case hashes, so the transfer's own is lowered before the lookup.
    return m_sharedHashes.contains(torrent.hash.toLower());
}

void DownloadsScreen::refreshLists()
{
    QList<Torrent> incoming;
    QList<Torrent> sharing;
    // Read before the loop, since `isShared` consults this copy; `block` also uses it until the
    // next refresh. An unset function counts as no shared download.
    m_sharedHashes = m_services.sharedHashes ? m_services.sharedHashes() : QSet<QString>();
    if (m_services.engine) {
        // Must come before the models are updated, because their rows read the file cache through
        // `fileIsPresent`.
        noteTransfers(m_services.engine->torrents());
        for (const Torrent& torrent : m_services.engine->torrents()) {
            // A shared transfer goes in neither list, so it is absent from their counts and totals
            // too. The rest are split by completion: one at 0.999 is still incoming.
            if (isShared(torrent))
                continue;
            (DownloadRowTexts::isComplete(torrent) ? sharing : incoming).append(torrent);
        }
    }
    // Holds bare pointers to this object's members and to the engine, which is fine for the two
    // synchronous updates below but not for keeping.
    const DownloadRowSources sources { m_services.engine, &m_libraryNames,
        [this](const QString& path) { return fileIsPresent(path); } };
    // `rowFor` dereferences the engine, so the models are not updated without one.
    if (m_services.engine) {
        m_incoming.update(incoming, sources);
        m_sharing.update(sharing, sources);
    }
    // Emitted even if no row changed, since the rates, the summary and the block can differ while
    // the rows stay equal.
    Q_EMIT stateChanged();
}

DownloadsScreen::Block DownloadsScreen::block() const
{
    const DownloadEngine* engine = m_services.engine;
    // The order of the tests is the precedence: a missing daemon hides a stopped engine, which
    // hides a busy one.
    if (!engine || !engine->daemonFound())
        return Block::engineMissing;
    if (!engine->isRunning())
        return Block::engineStopped;
    // A busy engine takes over the screen only when there is no transfer to show; otherwise the
    // lists stay visible.
    if (engine->isBusy() && engine->torrents().isEmpty())
        return Block::engineBusy;
    // A download shared with a friend shows in its own section above: the screen is not empty.
    if (engine->torrents().isEmpty() && !hasSharedDownloads())
        return Block::empty;
    return Block::lists;
}

bool DownloadsScreen::hasSharedDownloads() const
{
    // Either source is enough: the hashes copied at the last refresh, or the service's live list
    // as it stands now.
    return !m_sharedHashes.isEmpty() || (m_services.shared && !m_services.shared->live().isEmpty());
}

void DownloadsScreen::lookAtNetwork()
{
    // `m_offline` is not set here: the `placeChanged` handler made in `setServices` does it.
    if (m_services.network)
        m_services.network->refresh(true);
}

QString DownloadsScreen::summary() const
{
    const DownloadEngine* engine = m_services.engine;
    QString said;
    // Tested in this order so that the transfers are summed up only for an engine that runs and is
    // not busy.
    if (!engine || !engine->isRunning())
        said = QStringLiteral("Moteur arrêté");
    else if (engine->isBusy())
        said = QStringLiteral("Moteur occupé — le disque se réveille");
    else if (engine->torrents().isEmpty())
        said = QStringLiteral("Moteur prêt");
    else
        said = transfersSummary();
    // Bytes coming or going show a network the routes missed (a peer on the local network): the
    // summary then tells the engine alone.
    if (!m_offline || (engine && (engine->totalDownloadRate() > 0 || engine->totalUploadRate() > 0)))
        return said;
    // `transfersSummary` is empty when every transfer is a shared one, and the offline note then
    // stands alone, without a separator. Otherwise it is appended, as in "Moteur prêt · hors
    // ligne".
    return said.isEmpty() ? QStringLiteral("Hors ligne") : said + QStringLiteral(" · hors ligne");
}

QString DownloadsScreen::emptySymbol() const
{
    return m_offline ? QStringLiteral("wifi.exclamationmark") : QStringLiteral("arrow.down.circle");
}

QString DownloadsScreen::emptyMessage() const
{
    return m_offline ? QStringLiteral("Cet ordinateur n'est relié à aucun réseau : rien ne peut se télécharger avant "
                                      "son retour.")
                     : QStringLiteral("Cherchez un film ou une série dans « Découvrir », ou ouvrez la fiche d'une "
                                      "série pour récupérer les épisodes manquants.");
}

QString DownloadsScreen::transfersSummary() const
{
    // An empty list adds no part, so two incoming transfers and no sharing give just "2 en cours",
    // and two empty lists give an empty string.
    QStringList parts;
    if (m_incoming.count() > 0)
        parts.append(QString::number(m_incoming.count()) + QStringLiteral(" en cours"));
    if (m_sharing.count() > 0) {
        parts.append(QString::number(m_sharing.count()) + QStringLiteral(" en partage (")
            + DownloadEngine::frenchFileSize(sharingTotal(&Torrent::totalBytes)) + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral(" · "));
}

QString DownloadsScreen::stoppedMessage() const
{
    // The engine's last error takes the place of the general explanation whenever there is one.
    const QString error = m_services.engine ? m_services.engine->lastErrorText() : QString();
    return error.isEmpty() ? QStringLiteral("Le moteur démarre à la demande et n'écoute que sur votre machine.")
                           : error;
}

bool DownloadsScreen::ratesShown() const
{
    const DownloadEngine* engine = m_services.engine;
    // Either direction is enough to show the rates; the direction that is idle then reads as a
    // dash.
    return engine && engine->isRunning() && (engine->totalDownloadRate() >= 1 || engine->totalUploadRate() >= 1);
}

QString DownloadsScreen::downloadRateText() const
{
    const qint64 rate = m_services.engine ? m_services.engine->totalDownloadRate() : 0;
    return rate < 1 ? QStringLiteral("—") : DownloadEngine::frenchRate(rate);
}

bool DownloadsScreen::showsUploadRate() const
{
    return m_services.engine && m_services.engine->totalUploadRate() > 0;
}

QString DownloadsScreen::uploadRateText() const
{
    const qint64 rate = m_services.engine ? m_services.engine->totalUploadRate() : 0;
    return rate < 1 ? QStringLiteral("—") : DownloadEngine::frenchRate(rate);
}

QString DownloadsScreen::incomingDetail() const
{
    // Unlike `downloadRateText`, a zero rate is formatted as a rate here and not replaced by a
    // dash.
    const qint64 rate = m_services.engine ? m_services.engine->totalDownloadRate() : 0;
    return DownloadEngine::frenchRate(rate) + QStringLiteral(" au total");
}

qint64 DownloadsScreen::sharingTotal(qint64 Torrent::*field) const
{
    // The member pointer chooses the field to add up, so one loop serves both sizes and bytes
    // sent. It reads the rows of `m_sharing`, hence the snapshots of the last refresh.
    qint64 total = 0;
    for (const DownloadRowData& row : m_sharing.rows())
        total += row.torrent.*field;
    return total;
}

QString DownloadsScreen::sharingDetail() const
{
    return DownloadEngine::frenchFileSize(sharingTotal(&Torrent::totalBytes)) + QStringLiteral(" offerts · ")
        + DownloadEngine::frenchFileSize(sharingTotal(&Torrent::uploadedBytes)) + QStringLiteral(" envoyés");
}

bool DownloadsScreen::hasRatioAlert() const
{
    return m_services.engine && m_services.engine->ratioAlert().has_value();
}

QString DownloadsScreen::ratioLine() const
{
    // This guard is what allows the optional to be dereferenced below: it covers both a missing
    // engine and an engine without an alert.
    if (!hasRatioAlert())
        return {};
    const RatioAlert alert = *m_services.engine->ratioAlert();
    return QStringLiteral("Votre ratio est de ") + Format::decimal(alert.current, 2)
        + QStringLiteral(", le tracker en exige ") + Format::decimal(alert.required, 2);
}

bool DownloadsScreen::rescueRunning() const
{
    return m_services.seedRescue && m_services.seedRescue->isRunning();
}

QString DownloadsScreen::rescueButtonTitle() const
{
    return rescueRunning() ? QStringLiteral("Recherche…") : QStringLiteral("Remettre en partage");
}

QString DownloadsScreen::rescueReport() const
{
    // Without a service, or before a first report, the optional is empty and so is the text. With
    // 3 restored out of 25 examined it reads "3 sur 25 remis".
    const std::optional<SeedRescue::Report> report
        = m_services.seedRescue ? m_services.seedRescue->lastReport() : std::nullopt;
    return report ? QStringLiteral("%1 sur %2 remis").arg(report->restored).arg(report->examined) : QString();
}

QString DownloadsScreen::rescueProgress() const
{
    return m_services.seedRescue ? m_services.seedRescue->progress().value_or(QString()) : QString();
}
