#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// A title's progress reset: what was played of it until `at` is forgotten, on every computer of
/// the account, and a mark made since stays. Moments are told apart to the whole second, as the
/// account's rows carry them, the reset taking its own second: a record of that second is forgotten.
struct ProgressReset
{
    QString mediaID;
    QDateTime at;

    /// Whether the reset forgets what happened at `moment` (a record without one, always).
    [[nodiscard]] bool covers(const std::optional<QDateTime>& moment) const
    {
        return !moment || moment->toSecsSinceEpoch() <= at.toSecsSinceEpoch();
    }
    /// The first moment the reset leaves alone: the second after its own.
    [[nodiscard]] QDateTime endOfCover() const
    {
        return QDateTime::fromSecsSinceEpoch(at.toSecsSinceEpoch() + 1, Qt::UTC);
    }

    bool operator==(const ProgressReset&) const = default;
};
