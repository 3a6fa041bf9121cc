#pragma once

#include "Services/Playback/NowPlaying.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class Clock;

/// Turns what plays into the activity feed's calls: a change of file (or to nothing) that holds for
/// 3 s gives one announce of the file playing then, or one withdrawal when nothing plays. Changes
/// of position within a file are not changes.
class ActivityAnnouncer : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds Settle { 3 };

    struct Calls
    {
        std::function<void(const NowPlaying&)> announce;
        std::function<void()> withdraw;
    };

    ActivityAnnouncer(Clock& clock, Calls calls, QObject* parent = nullptr);

    /// The coordinator's current value, at each of its changes.
    void observe(const std::optional<NowPlaying>& playing);

private:
    [[nodiscard]] QCoro::Task<> settle(quint64 change);

    Clock& m_clock;
    Calls m_calls;
    std::optional<QString> m_fileID; ///< the last value's file; none when nothing played
    bool m_seen = false; ///< a first value arrived
    std::optional<NowPlaying> m_latest;
    quint64 m_change = 0;
};
