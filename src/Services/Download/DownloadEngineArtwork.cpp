// Titles and posters for transfers that have none, looked up beside the refresh cycle, and the
// progress the Dock shows.
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SeasonPack.h"

namespace {

constexpr int LookupsPerRound = 4;

} // namespace

// A collection of films is a film, even when it carries a season-like code.
MediaKind DownloadEngine::artworkKind(const QString& name)
{
    return !SeasonPack::namesCollection(name) && SeasonPack::namesSeason(name) ? MediaKind::series : MediaKind::movie;
}

// Started after the completions have been reported and never awaited by the pass: a slow
// metadata service delays posters, not the transfers. One round at a time.
void DownloadEngine::resolveMissingArtworkLater()
{
    if (m_artworkResolver && !m_artworkRunning)
        resolveMissingArtwork();
}

QCoro::Task<> DownloadEngine::resolveMissingArtwork()
{
    QList<Torrent> chosen;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        const auto label = m_labels.constFind(torrent.hash);
        const bool lacksPoster = label == m_labels.cend() || !label->posterURL;
        if (lacksPoster && !m_artworkAttempted.contains(torrent.hash) && chosen.size() < LookupsPerRound)
            chosen.append(torrent);
    }
    if (chosen.isEmpty())
        co_return;
    m_artworkRunning = true;
    QPointer<DownloadEngine> self(this);
    for (const Torrent& torrent : std::as_const(chosen)) {
        m_artworkAttempted.insert(torrent.hash);
        const std::optional<Artwork> found = co_await m_artworkResolver(torrent.name, artworkKind(torrent.name));
        if (!self)
            co_return;
        if (!found)
            continue;
        // Read after the look-up: an add may have labelled the transfer meanwhile.
        DownloadInfo info = m_labels.value(torrent.hash, DownloadInfo { found->title });
        info.posterURL = found->posterURL;
        m_labels.insert(torrent.hash, std::move(info));
        Q_EMIT labelsChanged();
    }
    saveLabels(m_labels);
    m_artworkRunning = false;
}

// Everything incomplete counts, paused and queued transfers included, weighted by size.
void DownloadEngine::updateDockProgress()
{
    double total = 0;
    double done = 0;
    bool incomplete = false;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        if (torrent.percentDone >= 1.0)
            continue;
        incomplete = true;
        total += double(torrent.totalBytes);
        done += torrent.percentDone * double(torrent.totalBytes);
    }
    if (!incomplete)
        setDockProgress(std::nullopt);
    else
        setDockProgress(total > 0 ? done / total : 0.0);
}

void DownloadEngine::setDockProgress(std::optional<double> progress)
{
    if (m_dockProgress == progress)
        return;
    m_dockProgress = progress;
    Q_EMIT dockProgressChanged();
}
