#pragma once

#include "Services/Playback/PlaybackCoordinator.h"

/// The plays asked of a coordinator that has no player: it refuses each one and says so.
class RefusedPlays
{
public:
    explicit RefusedPlays(PlaybackCoordinator& playback)
        : m_told(QObject::connect(&playback, &PlaybackCoordinator::lastErrorChanged, &playback, [this, &playback] {
            if (playback.lastError())
                ++m_count;
        }))
    {
    }
    ~RefusedPlays() { QObject::disconnect(m_told); }
    RefusedPlays(const RefusedPlays&) = delete;
    RefusedPlays& operator=(const RefusedPlays&) = delete;

    [[nodiscard]] qint64 count() const { return m_count; }

private:
    qint64 m_count = 0;
    QMetaObject::Connection m_told;
};
