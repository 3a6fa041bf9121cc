#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPError.h"

#include <QCoro/QCoroTask>
#include <QString>

class Clock;
class LibraryStore;

/// Asks TMDB itself whether it accepts `key`, through a short-lived client on the store's
/// addresses. The client lives in the task, so the asker may go away before the answer.
[[nodiscard]] QCoro::Task<Result<bool, HTTPError>> checkTmdbKey(
    const LibraryStore& store, Clock& clock, QString key, QString language);
