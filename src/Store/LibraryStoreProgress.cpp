// Playback progress, watched marks and the viewing history.
#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Persistence/LibraryRows.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Library/SyncPlace.h"
#include "Store/LibraryStore.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// Durations at or below this are unknown: players report 0 or 1 before they know the length.
constexpr double LibraryStoreProgressUnknownDurationLimit = 1.0;

QString titled(const LibraryItem& item)
{
    return FrenchText::quoted(item.media.title);
}

/// Where a watched file whose length was never reported ends: its runtime in seconds.
double runtimeSeconds(const LibraryItem& item, const VideoFile& file)
{
    const std::optional<qint64> minutes = file.runtime ? file.runtime : item.media.runtime;
    return static_cast<double>(minutes.value_or(0)) * 60.0;
}

} // namespace

void LibraryStore::recordProgress(const QString& fileID, double position, double duration, bool finished, bool settled)
{
    if (!std::isfinite(position) || !std::isfinite(duration)) {
        qCWarning(lcLibrary).noquote() << "Progression refusée pour" << fileID << ": valeur non finie";
        return;
    }
    const std::optional<LibraryItem> item = itemForFileID(fileID);
    if (!item)
        return;
    const auto file = std::find_if(item->files.cbegin(), item->files.cend(),
        [&fileID](const VideoFile& candidate) { return candidate.id == fileID; });
    PlaybackProgress record = item->progressFor(*file);
    const bool wasWatched = record.watched;
    if (duration > LibraryStoreProgressUnknownDurationLimit)
        record.duration = duration;
    // A report past the end or before the start says the player is at the end or the start.
    position = std::max(position, 0.0);
    if (record.duration > LibraryStoreProgressUnknownDurationLimit)
        position = std::min(position, record.duration);
    record.position = position;
    record.lastPlayedAt = m_clock.now();

    // The play count counts viewings that reached the end: a report that only starts or continues
    // one adds nothing, so one viewing is one play.
    const bool firstFinish = finished && !wasWatched;
    if (firstFinish) {
        record.watched = true;
        record.playCount += 1;
        record.position = record.duration;
    }
    persist(record, !firstFinish && !settled);
    if (firstFinish)
        addHistory(*item, *file, HistoryEvent::finished, position, std::max(duration, 0.0));
}

void LibraryStore::persist(const PlaybackProgress& progress, bool quietly)
{
    const auto save = [this, progress] {
        const auto saved = m_database.save(progress);
        if (!saved)
            qCWarning(lcLibrary).noquote() << "Progression non enregistrée:" << saved.error().description();
        return saved.ok();
    };
    if (!savedOrHeld(save))
        return;
    const std::chrono::milliseconds now = m_clock.monotonic();
    const bool due = !m_lastProgressPublish || now - *m_lastProgressPublish >= ProgressPublishInterval;
    if (!quietly || due)
        publishProgress(progress);
    else
        m_heldProgress.insert(progress.fileID, progress);
    notifyUserDataChanged(quietly ? UserDataChange::playback : UserDataChange::mark);
}

void LibraryStore::publishProgress(const PlaybackProgress& progress)
{
    m_heldProgress.remove(progress.fileID);
    if (const qsizetype index = indexOfMedia(progress.mediaID); index >= 0) {
        m_lastProgressPublish = m_clock.monotonic();
        LibraryItem changed = m_items.at(index);
        changed.progress.insert(progress.fileID, progress);
        publishItem(index, std::move(changed));
    }
}

void LibraryStore::publishHeldProgress()
{
    const QList<PlaybackProgress> held = m_heldProgress.values();
    for (const PlaybackProgress& progress : held)
        publishProgress(progress);
}

PlaybackProgress LibraryStore::progressOf(const LibraryItem& item, const VideoFile& file) const
{
    const qsizetype index = indexOfMedia(item.media.id);
    return (index >= 0 ? m_items.at(index) : item).progressFor(file);
}

void LibraryStore::markPlaybackStart(const LibraryItem& item, const VideoFile& file)
{
    const PlaybackProgress record = item.progressFor(file);
    addHistory(item, file, HistoryEvent::started, record.position, record.duration);
}

void LibraryStore::setWatched(bool watched, const LibraryItem& item, const VideoFile& file)
{
    PlaybackProgress record = item.progressFor(file);
    record.watched = watched;
    record.lastPlayedAt = m_clock.now();
    if (watched) {
        if (record.duration <= LibraryStoreProgressUnknownDurationLimit)
            record.duration = runtimeSeconds(item, file);
        record.position = record.duration;
        record.playCount = std::max<qint64>(record.playCount, 1);
    } else {
        record.position = 0;
    }
    persist(record, false);
    addHistory(item, file, watched ? HistoryEvent::finished : HistoryEvent::progress, record.position, record.duration);
}

void LibraryStore::setWatchedAll(bool watched, const LibraryItem& item)
{
    for (const VideoFile& file : item.files)
        setWatched(watched, item, file);
    postBanner(
        BannerMessage::Kind::success, titled(item) + (watched ? u" marqué comme vu."_s : u" marqué comme non vu."_s));
}

void LibraryStore::markWatchedUpTo(const VideoFile& file, const LibraryItem& item)
{
    const QList<VideoFile> ordered = item.sortedFiles();
    const auto last = std::find_if(
        ordered.cbegin(), ordered.cend(), [&file](const VideoFile& candidate) { return candidate.id == file.id; });
    if (last == ordered.cend())
        return;
    for (auto current = ordered.cbegin(); current != std::next(last); ++current) {
        if (!progressOf(item, *current).watched)
            setWatched(true, item, *current);
    }
    const qsizetype count = std::distance(ordered.cbegin(), last) + 1;
    const QString plural = FrenchCount::pluralS(count);
    postBanner(BannerMessage::Kind::success,
        FrenchCount::counted(count, u"épisode") + u" marqué"_s + plural + u" comme vu"_s + plural + u"."_s);
}

// The reset is dated, so that it travels to the account's other computers and forgets there too
// what was played until now, whichever of them syncs first.
void LibraryStore::resetProgress(const LibraryItem& item)
{
    const ProgressReset reset { item.media.id, m_clock.now() };
    const auto erase = [this, reset] {
        const auto stored = m_database.applyReset(reset);
        if (!stored)
            postBanner(BannerMessage::Kind::error, stored.error().description());
        return stored.ok();
    };
    if (!savedOrHeld(erase))
        return;
    keepResets({ { reset.mediaID, reset.at } });
    forgetCovered(reset);
    if (m_onProgressReset)
        m_onProgressReset(item, reset);
    notifyUserDataChanged();
    postBanner(BannerMessage::Kind::info, u"Progression réinitialisée pour "_s + titled(item) + u"."_s);
}

void LibraryStore::clearHistory()
{
    // The list shown stays until the rows are gone: emptied on a failure, it would come back at
    // the next reload. During a compaction the outcome is told once the held delete has run.
    whenWritable([this] {
        const auto deleted = m_database.db().run(u"DELETE FROM history;"_s);
        if (!deleted) {
            qCWarning(lcLibrary).noquote() << "Historique non effacé:" << deleted.error().description();
            postBanner(BannerMessage::Kind::error,
                u"L'historique n'a pas pu être effacé : "_s + deleted.error().message + u"."_s);
            return;
        }
        setHistory({});
        postBanner(BannerMessage::Kind::info, u"Historique effacé."_s);
    });
}

void LibraryStore::keepResets(const QHash<QString, QDateTime>& resets)
{
    for (auto reset = resets.cbegin(); reset != resets.cend(); ++reset) {
        QDateTime& known = m_progressResets[reset.key()];
        if (!known.isValid() || known < reset.value())
            known = reset.value();
    }
}

void LibraryStore::forgetCovered(const ProgressReset& reset)
{
    m_heldProgress.removeIf([&reset](const std::pair<const QString&, PlaybackProgress&>& held) {
        return held.second.mediaID == reset.mediaID && reset.covers(held.second.lastPlayedAt);
    });
    const qsizetype index = indexOfMedia(reset.mediaID);
    if (index < 0)
        return;
    LibraryItem changed = m_items.at(index);
    const qsizetype forgotten
        = changed.progress.removeIf([&reset](const std::pair<const QString&, PlaybackProgress&>& record) {
              return reset.covers(record.second.lastPlayedAt);
          });
    if (forgotten > 0)
        publishItem(index, std::move(changed));
}

void LibraryStore::addHistory(
    const LibraryItem& item, const VideoFile& file, HistoryEvent event, double position, double duration)
{
    // A history row is a courtesy to the user; a failure to write it stops nothing. The row comes
    // back as stored and joins the list shown: reading the newest events again after each one
    // cost a query and a whole new list.
    const SyncPlace::Place place = SyncPlace::of(item.media.kind, file);
    const QList<SQLValue> row { SQLValue::text(item.media.id), SQLValue::text(file.id), SQLValue::from(m_clock.now()),
        SQLValue::real(position), SQLValue::real(duration), SQLValue::text(rawValue(event)),
        SQLValue::integer(place.first), SQLValue::integer(place.second) };
    whenWritable([this, row] {
        const auto stored = m_database.db().query(u"INSERT INTO history (media_id, file_id, played_at, position, "
                                                  u"duration, event, sync_season, sync_episode) "
                                                  u"VALUES (?,?,?,?,?,?,?,?) RETURNING *;"_s,
            row);
        if (!stored || stored->isEmpty())
            return;
        if (const std::optional<HistoryEntry> entry = LibraryRows::history(stored->first(), m_clock.now()))
            showHistoryEntry(*entry);
    });
}

void LibraryStore::showHistoryEntry(const HistoryEntry& entry)
{
    // In the order the database reads the history: newest first, and events of one moment in the
    // order written (the date index keeps row order), so a new row follows those of its moment.
    const auto place = std::find_if(m_history.cbegin(), m_history.cend(),
        [&entry](const HistoryEntry& shown) { return shown.playedAt < entry.playedAt; });
    const qsizetype row = std::distance(m_history.cbegin(), place);
    if (row >= HistoryLimit)
        return;
    m_history.insert(row, entry);
    if (m_history.size() > HistoryLimit)
        m_history.resize(HistoryLimit);
    Q_EMIT historyChanged();
}
