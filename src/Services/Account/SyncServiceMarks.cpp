// The sync of playback progress and of the user's marks.
#include "Persistence/LibraryStore.h"
#include "Platform/Clock.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/SyncUpload.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString ProgressTable = u"vimbo_progress"_s;
const QString UserDataTable = u"vimbo_user_data"_s;
const SupabaseClient::Query SyncServiceMarksEveryRow { { u"select"_s, u"*"_s } };
// The service went while a request ran: the run ends with it.
const AccountError SyncServiceMarksGone = AccountError::notSignedIn();

// A row counts only when it is more than a second newer than what this side holds: the wire
// drops the fraction of the times it carries.
bool newer(const QDateTime& remote, const std::optional<QDateTime>& local)
{
    return !local || remote > local->addSecs(1);
}

PlaybackProgress merged(PlaybackProgress local, const ProgressRow& row)
{
    local.position = row.position;
    if (row.duration > 1)
        local.duration = row.duration;
    local.watched = row.watched;
    local.playCount = std::max(local.playCount, row.playCount);
    local.lastPlayedAt = row.lastPlayedAt.value_or(row.updatedAt);
    return local;
}

UserData merged(UserData local, const UserDataRow& row)
{
    local.favorite = row.favorite;
    local.disliked = row.disliked.value_or(false);
    local.rating = row.rating;
    local.comment = row.comment;
    local.updatedAt = row.updatedAt;
    return local;
}

} // namespace

SyncService::Step SyncService::pushProgress(const AccountAccess& access, const Keys& keys)
{
    const QDateTime now = m_clock.now();
    QList<ProgressRow> rows;
    for (const LibraryItem& item : m_store.items()) {
        const auto key = keys.keysByMediaID.constFind(item.media.id);
        if (key == keys.keysByMediaID.cend())
            continue; // added since the run began
        for (const VideoFile& file : item.files) {
            const auto record = item.progress.constFind(file.id);
            if (record == item.progress.cend() || (!(record->position > 0) && !record->watched))
                continue;
            const auto [season, episode] = placeOf(file);
            rows.append(ProgressRow { access.session.userID, *key, season, episode, record->position, record->duration,
                record->watched, record->playCount, record->lastPlayedAt, record->lastPlayedAt.value_or(now) });
        }
    }
    // The files of a film all stand at 0/0: the furthest one goes up.
    rows = SyncRows::dedupliquer(
        rows,
        [](const ProgressRow& row) {
            return SyncRows::key({ row.mediaKey, QString::number(row.season), QString::number(row.episode) });
        },
        [](const ProgressRow& kept, const ProgressRow& later) { return kept.position >= later.position; });
    return upsertInChunks(access, std::move(rows), ProgressTable);
}

SyncService::Step SyncService::pullProgress(const AccountAccess& access, const Keys& keys)
{
    const QPointer self(this);
    auto selecting = access.client->select<ProgressRow>(ProgressTable, SyncServiceMarksEveryRow, access.session);
    const Result<QList<ProgressRow>, AccountError> rows = co_await selecting;
    if (!self)
        co_return SyncServiceMarksGone;
    if (!rows)
        co_return rows.error();
    // By file, so that of several rows landing on one file the last applied stays.
    QHash<QString, PlaybackProgress> applied;
    QStringList order;
    for (const ProgressRow& row : *rows) {
        const auto item = keys.itemsByKey.constFind(row.mediaKey);
        if (item == keys.itemsByKey.cend())
            continue;
        const std::optional<VideoFile> file = fileFor(*item, row.season, row.episode);
        if (!file)
            continue;
        const PlaybackProgress local = item->progressFor(*file);
        if (!newer(row.updatedAt, local.lastPlayedAt))
            continue;
        if (!applied.contains(file->id))
            order.append(file->id);
        applied.insert(file->id, merged(local, row));
    }
    QList<PlaybackProgress> records;
    for (const QString& fileID : std::as_const(order))
        records.append(applied.value(fileID));
    m_store.applyRemoteProgress(records);
    co_return Done {};
}

// A title whose marks were all cleared still goes up while its marks carry a change date: other
// computers would otherwise keep the old ones.
SyncService::Step SyncService::pushUserData(const AccountAccess& access, const Keys& keys)
{
    const QDateTime now = m_clock.now();
    QList<UserDataRow> rows;
    for (const LibraryItem& item : m_store.items()) {
        const UserData& marks = item.userData;
        const bool marked
            = marks.favorite || marks.disliked || marks.rating || (marks.comment && !marks.comment->isEmpty());
        if (!marked && !marks.updatedAt)
            continue;
        const auto key = keys.keysByMediaID.constFind(item.media.id);
        if (key == keys.keysByMediaID.cend())
            continue;
        rows.append(UserDataRow { access.session.userID, *key, marks.favorite, marks.disliked, marks.rating,
            marks.comment, marks.updatedAt.value_or(now) });
    }
    rows = SyncRows::dedupliquer(
        rows, [](const UserDataRow& row) { return row.mediaKey; },
        [](const UserDataRow& kept, const UserDataRow& later) { return kept.updatedAt >= later.updatedAt; });
    return upsertInChunks(access, std::move(rows), UserDataTable);
}

SyncService::Step SyncService::pullUserData(const AccountAccess& access, const Keys& keys)
{
    const QPointer self(this);
    auto selecting = access.client->select<UserDataRow>(UserDataTable, SyncServiceMarksEveryRow, access.session);
    const Result<QList<UserDataRow>, AccountError> rows = co_await selecting;
    if (!self)
        co_return SyncServiceMarksGone;
    if (!rows)
        co_return rows.error();
    QHash<QString, UserData> applied;
    QStringList order;
    for (const UserDataRow& row : *rows) {
        const auto item = keys.itemsByKey.constFind(row.mediaKey);
        if (item == keys.itemsByKey.cend() || !newer(row.updatedAt, item->userData.updatedAt))
            continue;
        if (!applied.contains(item->media.id))
            order.append(item->media.id);
        applied.insert(item->media.id, merged(item->userData, row));
    }
    QList<UserData> records;
    for (const QString& mediaID : std::as_const(order))
        records.append(applied.value(mediaID));
    m_store.applyRemoteUserData(records);
    co_return Done {};
}
