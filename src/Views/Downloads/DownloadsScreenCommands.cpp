// The row commands, the removal confirmation, the ratio banner's catch-up pass and the screen's
// appearance.
#include "App/AppState.h"
#include "App/PendingDownload.h"
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Platform/FileManager.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SeedRescue.h"
#include "Services/Library/FilenameParser.h"
#include "Store/LibraryStore.h"
#include "Views/Downloads/DownloadsScreen.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// Chosen by removalMessage() for a pending torrent that counts as a library file, the same case in
// which confirmRemoval() refuses to delete data.
const QString LibraryFileMessage = QStringLiteral(
    "Ce fichier appartient à votre médiathèque : il a été remis en partage pour relever votre ratio. Le retirer "
    "arrête le partage, sans jamais toucher au film.");
const QString KeepFilesMessage
    = QStringLiteral("« Retirer de la liste » conserve ce qui a déjà été téléchargé sur le disque.");

} // namespace

// Pairs with disappeared(), which stops the looks and pauses the polling begun here. The engine
// work goes into a coroutine whose task is dropped, so showing the screen never waits for the
// engine.
void DownloadsScreen::appeared()
{
    // One look is made at once, before the repeated ones are started.
    lookAtNetwork();
    m_networkLooks.start();
    (void)runAppearance();
}

// Brings the engine up if needed, then makes sure it polls while the screen is shown.
QCoro::Task<> DownloadsScreen::runAppearance()
{
    // The engine may be destroyed while the coroutine is suspended; the QPointer then turns null
    // instead of dangling.
    QPointer<DownloadEngine> engine = m_services.engine;
    if (!engine)
        co_return;
    // With on-demand start set, start() is called even on a running engine; otherwise only a
    // stopped one is started. Missing settings count as not on demand.
    const bool onDemand = m_services.settings && m_services.settings->startEngineOnDemand();
    if (onDemand || !engine->isRunning()) {
        auto starting = engine->start();
        co_await starting;
    }
    // Tested again because the wait may have ended with no engine or a failed start. From here on
    // only the local pointer is read, no member, so the screen itself may be gone by now.
    if (engine && engine->isRunning() && !engine->isPolling())
        engine->resumePolling();
}

// Only the polling is paused: the engine is not stopped, and appeared() resumes the polling.
void DownloadsScreen::disappeared()
{
    m_networkLooks.stop();
    if (m_services.engine)
        m_services.engine->pausePolling();
}

void DownloadsScreen::startEngine()
{
    if (m_services.engine)
        (void)m_services.engine->start();
}

void DownloadsScreen::discover()
{
    if (m_services.appState)
        m_services.appState->selectSection(SidebarSection::discover);
}

// Looks through the incoming rows, then the sharing ones, and returns a copy of the torrent, which
// stays usable after the lists are refreshed. An id that no row holds gives nullopt, which the
// commands take as nothing to do.
std::optional<Torrent> DownloadsScreen::snapshot(qint64 torrentID) const
{
    for (const DownloadListModel* list : { &m_incoming, &m_sharing }) {
        if (const DownloadRowData* row = list->find(torrentID))
            return row->torrent;
    }
    return std::nullopt;
}

void DownloadsScreen::command(qint64 torrentID, const QString& method)
{
    if (const std::optional<Torrent> torrent = snapshot(torrentID); torrent && m_services.engine)
        (void)m_services.engine->simple(method, *torrent);
}

// The method name is worked out from the torrent's state as last listed, then command() looks the
// row up again before sending it.
void DownloadsScreen::togglePause(qint64 torrentID)
{
    if (const std::optional<Torrent> torrent = snapshot(torrentID))
        command(torrentID, DownloadEngine::pauseToggle(*torrent));
}

void DownloadsScreen::reveal(qint64 torrentID)
{
    for (const DownloadListModel* list : { &m_incoming, &m_sharing }) {
        // A row without a path to reveal is passed over, so nothing is opened for it.
        if (const DownloadRowData* row = list->find(torrentID); row && !row->revealPath.isEmpty())
            FileManager::showItem(row->revealPath);
    }
}

// The pass is the service's own: it runs on after the screen is left, and its report reaches the
// banner through the service.
void DownloadsScreen::rescue()
{
    // A pass already under way is left alone, so pressing again does not start a second one.
    if (m_services.seedRescue && !m_services.seedRescue->isRunning())
        (void)m_services.seedRescue->run();
}

// Compares whole titles, ignoring case, and returns the id of the first match in store order; a
// title that merely contains the label does not match.
std::optional<QString> DownloadsScreen::libraryMatch(const QString& label, const LibraryStore& store)
{
    // Removes only a four-digit year in brackets at the very end, with the spaces before it: "Dune
    // (2021)" becomes "Dune", while "1917" stays whole. Static, so the pattern is built once.
    static const QRegularExpression trailingYear(QStringLiteral("\\s*\\(\\d{4}\\)$"));
    QString title = label;
    title.remove(trailingYear);
    for (const LibraryItem& item : store.items()) {
        if (item.media.title.compare(title, Qt::CaseInsensitive) == 0)
            return item.media.id;
    }
    return std::nullopt;
}

void DownloadsScreen::openDetail(qint64 torrentID)
{
    const std::optional<Torrent> torrent = snapshot(torrentID);
    if (!torrent || !m_services.engine || !m_services.appState)
        return;
    // Without a store there is no match, and the code below falls back to selecting the downloads
    // section.
    const std::optional<QString> mediaID
        = m_services.store ? libraryMatch(m_services.engine->label(*torrent), *m_services.store) : std::nullopt;
    if (mediaID)
        m_services.appState->push(AppRoute::media(*mediaID));
    else
        m_services.appState->setSelection(SidebarSelection::ofSection(SidebarSection::downloads));
}

// Starts a new release search for the same content and, alongside it, asks whether the current
// torrent should go.
void DownloadsScreen::retryElsewhere(qint64 torrentID)
{
    const std::optional<Torrent> torrent = snapshot(torrentID);
    if (!torrent || !m_services.engine)
        return;
    const ParsedName parsed = FilenameParser::parse(torrent->name);
    // A season alone is enough to make it a series: a pack with season 2 and no episode is
    // searched as series, season 2, episode left empty.
    const bool isFilm = !parsed.season && !parsed.episode;
    // A series uses the bare parsed title because its season and episode travel in their own
    // fields.
    ReleaseQuery query { .title = isFilm ? m_services.engine->label(*torrent) : parsed.title,
        .year = parsed.year,
        .season = parsed.season,
        .episode = parsed.episode,
        .kind = isFilm ? MediaKind::movie : MediaKind::series };
    // This only opens the confirmation. The torrent stays until confirmRemoval(), and the search
    // below is posted whatever the answer.
    requestRemoval(torrentID);
    if (m_services.appState) {
        m_services.appState->setPendingDownload(
            PendingDownload::make(std::move(query), std::nullopt, m_services.engine->posterURL(*torrent)));
    }
}

void DownloadsScreen::requestRemoval(qint64 torrentID)
{
    // Keeps a copy rather than the id, so the dialog goes on describing the same torrent if its
    // row leaves the lists. An unknown id leaves nothing pending.
    m_confirmRemoval = snapshot(torrentID);
    Q_EMIT removalChanged();
}

void DownloadsScreen::cancelRemoval()
{
    m_confirmRemoval.reset();
    Q_EMIT removalChanged();
}

void DownloadsScreen::confirmRemoval(bool deletingData)
{
    // A second confirmation finds nothing pending and does nothing, since the first one cleared
    // it.
    if (!m_confirmRemoval)
        return;
    // The dialog's guard holds whatever the caller asks: a library file is never deleted.
    const bool deleting = deletingData && !pendingIsLibraryFile();
    if (m_services.engine)
        (void)m_services.engine->remove(*m_confirmRemoval, deleting);
    // Cleared last, because both the library check and the removal read the pending torrent.
    cancelRemoval();
}

// Either sign is enough: the hash is among those the engine reports as rescued, or the name is
// among the known library names.
bool DownloadsScreen::pendingIsLibraryFile() const
{
    // Without an engine the answer is false, but confirmRemoval() then has nothing to call either.
    if (!m_confirmRemoval || !m_services.engine)
        return false;
    return m_services.engine->rescuedHashes().contains(m_confirmRemoval->hash)
        || m_libraryNames.contains(m_confirmRemoval->name);
}

QString DownloadsScreen::removalTitle() const
{
    if (!m_confirmRemoval || !m_services.engine)
        return {};
    return QStringLiteral("Retirer ") + FrenchText::quoted(m_services.engine->label(*m_confirmRemoval))
        + QStringLiteral(" ?");
}

QString DownloadsScreen::removalMessage() const
{
    return pendingIsLibraryFile() ? LibraryFileMessage : KeepFilesMessage;
}

// Uses the same test as confirmRemoval(), so deletion is not offered where it would be refused.
bool DownloadsScreen::removalOffersDeletion() const
{
    return m_confirmRemoval && !pendingIsLibraryFile();
}
