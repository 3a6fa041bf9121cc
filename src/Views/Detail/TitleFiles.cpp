/*
 * Feeds the file rows of a title page from one held title version and fills in their disk state
 * later. show() stores the title, rebuilds or refreshes the rows and starts a check, whose answer
 * comes back through dataChanged and checked. A generation counter ties each answer to the show()
 * call that asked for it. Row actions look the file up by id and go out to the store or the
 * player.
 */
#include "TitleFiles.h"

#include "Platform/Background.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Playback/PlayFromLibrary.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace {

/// "Partie 2 · " before the size of a film's part.
QString partNamed(const LibraryItem& item, const VideoFile& file)
{
    // Parts count from 1, so the second entry gives "Partie 2 · "; a file that is not among the
    // parts gets no prefix.
    const QList<VideoFile> parts = item.parts();
    for (qsizetype rank = 0; rank < parts.size(); ++rank) {
        if (parts[rank].id == file.id)
            return QStringLiteral("Partie %1 · ").arg(rank + 1);
    }
    return {};
}

} // namespace

TitleFiles::TitleFiles(LibraryStore& store, PlaybackCoordinator& playback, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_playback(playback)
{
}

int TitleFiles::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TitleFiles::data(const QModelIndex& index, int role) const
{
    // Stale or foreign indexes stop here, which keeps the row lookup below within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const VideoFile& file = m_rows.at(index.row());
    // Answers from the previous check keep serving a known path until the next one lands; only a
    // path never asked about defaults to present.
    const bool exists = m_exists.value(file.path, true);
    switch (role) {
    case FileIDRole:
        return file.id;
    case FilenameRole:
        return file.filename;
    case DetailRole:
        if (!exists)
            return MissingText;
        return partNamed(m_item, file) + DownloadEngine::frenchFileSize(file.size) + QStringLiteral(" · ")
            + QFileInfo(file.path).path();
    case ExistsRole:
        return exists;
    case WatchedRole:
        return m_item.progressFor(file).watched;
    default:
        return {};
    }
}

QHash<int, QByteArray> TitleFiles::roleNames() const
{
    return { { FileIDRole, "fileID" }, { FilenameRole, "filename" }, { DetailRole, "detail" }, { ExistsRole, "exists" },
        { WatchedRole, "watched" } };
}

void TitleFiles::show(const LibraryItem& item)
{
    m_item = item;
    const QList<VideoFile> rows = item.media.kind == MediaKind::series ? QList<VideoFile> {} : item.sortedFiles();
    // Equal rows avoid a reset, which would make views rebuild their delegates. They are still
    // announced as changed, since the watched state lives in the title and not in the rows.
    if (rows != m_rows) {
        // Going from 1 file to 2 changes the heading; going from 2 to 3 does not.
        const bool headingMoves = (rows.size() > 1) != (m_rows.size() > 1);
        beginResetModel();
        m_rows = rows;
        endResetModel();
        if (headingMoves)
            emit headingChanged();
    } else if (!m_rows.isEmpty()) {
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
    ++m_generation; // an older check still running ends unused
    if (m_rows.isEmpty())
        return;
    QStringList paths;
    for (const VideoFile& file : m_rows)
        paths << file.path;
    (void)check(paths, m_generation); // runs on its own
}

QString TitleFiles::heading() const
{
    return m_rows.size() > 1 ? QStringLiteral("Fichiers") : QStringLiteral("Fichier");
}

void TitleFiles::setWatched(const QString& fileID, bool watched) const
{
    const LibraryItem title = m_item; // the store republishes the title while it works with it
    if (const auto found = file(fileID))
        m_store.setWatched(watched, title, *found);
}

void TitleFiles::play(const QString& fileID) const
{
    const LibraryItem title = m_item; // the store republishes the title while it works with it
    if (const auto found = file(fileID))
        playFromLibrary(m_store, m_playback, title, *found);
}

std::optional<VideoFile> TitleFiles::file(const QString& fileID) const
{
    // Returns a copy, because the store's work can lead back to show() and replace the rows while
    // the caller still uses the file.
    const auto found = std::find_if(
        m_rows.begin(), m_rows.end(), [&](const VideoFile& candidate) { return candidate.id == fileID; });
    return found == m_rows.end() ? std::nullopt : std::optional<VideoFile>(*found);
}

// The paths are taken by value: the coroutine outlives the caller's local list.
QCoro::Task<> TitleFiles::check(QStringList paths, quint64 generation)
{
    QPointer<TitleFiles> self(this);
    // The worker sees only its own copy of the paths and touches no member.
    auto answers = Background::run([paths] {
        QHash<QString, bool> exists;
        for (const QString& path : paths)
            exists.insert(path, QFileInfo::exists(path));
        return exists;
    });
    const QHash<QString, bool> exists = co_await answers;
    // The pointer is tested first, as reading m_generation needs a living model. An answer asked
    // at generation 4 is dropped once show() has moved to 5.
    if (!self || generation != m_generation)
        co_return; // the page went away, or the title changed meanwhile
    m_exists = exists;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), { DetailRole, ExistsRole });
    emit checked();
}
