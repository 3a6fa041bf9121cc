#include "Detail/EpisodeRow.h"

#include "Persistence/LibraryStore.h"
#include "Platform/FileManager.h"
#include "Services/Library/SignatureVideo.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlaybackCoordinator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

EpisodeRow::EpisodeRow(QObject* parent)
    : QObject(parent)
{
}

void EpisodeRow::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    disconnect(m_storeConnection);
    m_store = store;
    if (m_store)
        m_storeConnection = connect(m_store, &LibraryStore::itemsChanged, this, &EpisodeRow::refresh);
    emit servicesChanged();
    refresh();
}

void EpisodeRow::setPlayback(PlaybackCoordinator* playback)
{
    if (m_playback == playback)
        return;
    m_playback = playback;
    emit servicesChanged();
}

void EpisodeRow::setMediaID(const QString& mediaID)
{
    if (m_mediaID == mediaID)
        return;
    m_mediaID = mediaID;
    emit fileChanged();
    refresh();
}

void EpisodeRow::setFileID(const QString& fileID)
{
    if (m_fileID == fileID)
        return;
    m_fileID = fileID;
    // The last verdict was about another file.
    m_hollow = false;
    emit fileChanged();
    refresh();
}

void EpisodeRow::refresh()
{
    m_item = m_store ? m_store->item(m_mediaID) : std::nullopt;
    m_file.reset();
    if (m_item) {
        const auto found = std::find_if(
            m_item->files.begin(), m_item->files.end(), [this](const VideoFile& file) { return file.id == m_fileID; });
        if (found != m_item->files.end())
            m_file = *found;
    }
    m_state = loaded() ? EpisodeRowState::of(*m_item, *m_file) : EpisodeRowState {};
    // Presence is looked up at every redraw: a file moved away shows at the next store change.
    m_badge = loaded() ? EpisodeBadge::text(QFileInfo::exists(m_file->path), m_hollow) : std::nullopt;
    emit stateChanged();
}

void EpisodeRow::play()
{
    startPlayback(m_state.inProgress);
}

void EpisodeRow::playFromStart()
{
    startPlayback(false);
}

void EpisodeRow::startPlayback(bool resume)
{
    if (!loaded() || !m_store || !m_playback)
        return;
    // The history keeps the start before the coordinator opens the file.
    m_store->markPlaybackStart(*m_item, *m_file);
    m_playback->play(*m_item, *m_file, resume);
}

void EpisodeRow::toggleWatched()
{
    if (loaded() && m_store)
        m_store->setWatched(!m_state.watched, *m_item, *m_file);
}

void EpisodeRow::markWatchedUpToHere()
{
    if (loaded() && m_store)
        m_store->markWatchedUpTo(*m_file, *m_item);
}

void EpisodeRow::reveal() const
{
    if (m_file)
        FileManager::showItem(m_file->path);
}

void EpisodeRow::checkHollow()
{
    m_hollow = false;
    refresh();
    if (!m_file || !QFileInfo::exists(m_file->path))
        return;
    QThreadPool::globalInstance()->start([self = QPointer(this), fileID = m_file->id, path = m_file->path] {
        const bool hollow = SignatureVideo::examiner(path) == SignatureVideo::Verdict::Vide;
        // The application object outlives the row; whether the row is still there is asked on the
        // interface thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, fileID, hollow] {
                if (self)
                    self->applyHollow(fileID, hollow);
            },
            Qt::QueuedConnection);
    });
}

void EpisodeRow::applyHollow(const QString& fileID, bool hollow)
{
    // A verdict about a file the row no longer shows is dropped.
    if (fileID != m_fileID)
        return;
    m_hollow = hollow;
    refresh();
    emit hollowChecked();
}
