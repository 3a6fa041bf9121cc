#pragma once

#include "Models/StrictJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// The rows of a shared viewing on the backend. Dates travel as whole seconds out, any fraction in;
// texts are cut to the backend's bounds (`BackendRow`), a poster address past its bound left out.

/// `vimbo_watch_sessions`: the host's row, found by its code. `position` is the host's at `updated_at`.
struct WatchSession
{
    QString id; ///< the code
    QString hostID;
    QString hostName;
    QString mediaKey;
    QString title;
    std::optional<QString> posterURL;
    double position = 0; ///< seconds
    double duration = 0; ///< seconds; 0 until the first heartbeat
    bool isPlaying = false;
    QDateTime updatedAt; ///< by the host's clock

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const WatchSession&) const = default;
};
void readFields(StrictJson::FieldReader& in, WatchSession& out);

/// `vimbo_watch_participants`: a guest's presence in a session.
struct WatchParticipant
{
    QString sessionID;
    QString userID;
    QString displayName;
    QDateTime lastSeen; ///< by the guest's clock

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const WatchParticipant&) const = default;
};
void readFields(StrictJson::FieldReader& in, WatchParticipant& out);
