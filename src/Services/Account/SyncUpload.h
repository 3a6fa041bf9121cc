#pragma once

// The upload shared by the sync service's pushes; not for other users.

#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncRows.h"
#include "Services/Account/SyncService.h"

#include <QPointer>

/// Upserts the rows in requests of at most `SyncRows::ChunkSize`, one after the other; the first
/// failure ends it, the requests before it stay on the backend. No rows, no request. Once another
/// account is signed in, nothing more is sent.
template <typename Row>
SyncService::Step SyncService::upload(const Run& run, QList<Row> rows, QString table, QStringList onConflict)
{
    const QPointer self(this);
    const QList<QList<Row>> chunks = SyncRows::chunked(rows, SyncRows::ChunkSize);
    for (const QList<Row>& chunk : chunks) {
        if (!self || !current(run))
            co_return AccountError::notSignedIn();
        auto sending = run.access.client->upsert(chunk, table, run.access.session, onConflict);
        const Result<Done, AccountError> sent = co_await sending;
        if (!sent)
            co_return sent.error();
    }
    co_return Done {};
}
