#include "Detail/EpisodeRowModel.h"

#include "Platform/Background.h"
#include "Platform/FileManager.h"
#include "Services/Library/SignatureVideo.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlayFromLibrary.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

EpisodeRowModel::EpisodeRowModel(QObject* parent)
    : QObject(parent)
{
}

void EpisodeRowModel::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    for (const QMetaObject::Connection& connection : m_storeConnections)
        disconnect(connection);
    m_store = store;
    if (m_store)
        m_storeConnections = { connect(m_store, &LibraryStore::itemsChanged, this, &EpisodeRowModel::refresh),
            connect(m_store, &LibraryStore::itemChanged, this, &EpisodeRowModel::refresh) };
    emit servicesChanged();
    refresh();
}

void EpisodeRowModel::setPlayback(PlaybackCoordinator* playback)
{
    if (m_playback == playback)
        return;
    m_playback = playback;
    emit servicesChanged();
}

void EpisodeRowModel::setMediaID(const QString& mediaID)
{
    if (m_mediaID == mediaID)
        return;
    m_mediaID = mediaID;
    emit fileChanged();
    refresh();
}

void EpisodeRowModel::setFileID(const QString& fileID)
{
    if (m_fileID == fileID)
        return;
    m_fileID = fileID;
    // What the disk said was about another file.
    setDiskState(true, false);
    emit fileChanged();
    refresh();
    if (m_checksHollow)
        checkHollow();
}

void EpisodeRowModel::refresh()
{
    m_item = m_store ? m_store->item(m_mediaID) : std::nullopt;
    m_file.reset();
    if (m_item) {
        const auto found = std::find_if(
            m_item->files.begin(), m_item->files.end(), [this](const VideoFile& file) { return file.id == m_fileID; });
        if (found != m_item->files.end())
            m_file = *found;
    }
    EpisodeRowState state = loaded() ? EpisodeRowState::of(*m_item, *m_file) : EpisodeRowState {};
    if (state != m_state) {
        m_state = std::move(state);
        emit stateChanged();
    }
    // A file moved away or put back shows at the next republication.
    if (loaded())
        (void)askPresence(m_file->path, ++m_presenceGeneration);
}

QCoro::Task<> EpisodeRowModel::askPresence(QString path, quint64 generation)
{
    const QPointer self(this);
    auto asking = Background::run([path] { return QFileInfo::exists(path); });
    const bool present = co_await asking;
    if (!self || generation != m_presenceGeneration)
        co_return;
    setDiskState(present, m_hollow);
    emit presenceChecked();
}

void EpisodeRowModel::setDiskState(bool present, bool hollow)
{
    if (present == m_present && hollow == m_hollow)
        return;
    m_present = present;
    m_hollow = hollow;
    emit stateChanged();
}

void EpisodeRowModel::play()
{
    startPlayback(false);
}

void EpisodeRowModel::playFromStart()
{
    startPlayback(true);
}

// The library's play rule: it resumes an episode in progress, and the history keeps the start of
// what the coordinator takes, which refuses a missing or hollow file and says why.
void EpisodeRowModel::startPlayback(bool fromStart)
{
    if (loaded() && m_store && m_playback)
        playFromLibrary(*m_store, *m_playback, *m_item, *m_file, fromStart);
}

void EpisodeRowModel::toggleWatched()
{
    if (loaded() && m_store)
        m_store->setWatched(!m_state.watched, *m_item, *m_file);
}

void EpisodeRowModel::markWatchedUpToHere()
{
    if (loaded() && m_store)
        m_store->markWatchedUpTo(*m_file, *m_item);
}

void EpisodeRowModel::reveal() const
{
    if (m_file)
        FileManager::showItem(m_file->path);
}

void EpisodeRowModel::checkHollow()
{
    m_checksHollow = true;
    // The last verdict about this same file stays until the new one lands, so that a row scrolled
    // back into view does not blink.
    if (loaded())
        (void)examine(m_file->id, m_file->path);
}

QCoro::Task<> EpisodeRowModel::examine(QString fileID, QString path)
{
    const QPointer self(this);
    // A missing file is not examined: the missing-file badge speaks for it.
    auto examining = Background::run([path] {
        const bool present = QFileInfo::exists(path);
        return std::pair(present, present && SignatureVideo::examiner(path) == SignatureVideo::Verdict::Vide);
    });
    // Awaited into a plain variable: g++ 12 mishandles a structured binding of a co_await.
    const std::pair<bool, bool> verdict = co_await examining;
    // A verdict about a file the row no longer shows, or a row that went away, is dropped.
    if (!self || fileID != m_fileID)
        co_return;
    setDiskState(verdict.first, verdict.second);
    emit hollowChecked();
}
