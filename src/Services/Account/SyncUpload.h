#pragma once

// The upload shared by the sync service's pushes; not for other users.

#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncRows.h"

/// Upserts the rows in requests of at most `SyncRows::ChunkSize`, one after the other; the first
/// failure ends it, the requests before it stay on the backend. No rows, no request.
template <typename Row>
QCoro::Task<Result<Done, AccountError>> upsertInChunks(
    AccountAccess access, QList<Row> rows, QString table, QStringList onConflict = {})
{
    const QList<QList<Row>> chunks = SyncRows::chunked(rows, SyncRows::ChunkSize);
    for (const QList<Row>& chunk : chunks) {
        auto sending = access.client->upsert(chunk, table, access.session, onConflict);
        const Result<Done, AccountError> sent = co_await sending;
        if (!sent)
            co_return sent.error();
    }
    co_return Done {};
}

/// Where a title's file stands in the rows: season and episode, 0 when it has none.
inline std::pair<qint64, qint64> placeOf(const VideoFile& file)
{
    return { file.season.value_or(0), file.episode.value_or(0) };
}

/// The file a row of (season, episode) lands on: a film's primary file whatever the row says, the
/// series' first file of that season and episode, or none.
inline std::optional<VideoFile> fileFor(const LibraryItem& item, qint64 season, qint64 episode)
{
    if (item.media.kind == MediaKind::movie)
        return item.primaryFile();
    for (const VideoFile& file : item.files) {
        if (placeOf(file) == std::pair(season, episode))
            return file;
    }
    return std::nullopt;
}
