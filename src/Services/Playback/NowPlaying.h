#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

/// The playback the coordinator follows, as the now-playing bar and the activity feed show it.
struct NowPlaying
{
    Q_GADGET
    Q_PROPERTY(QString mediaID MEMBER mediaID)
    Q_PROPERTY(QString fileID MEMBER fileID)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle READ subtitleText)
    Q_PROPERTY(QString posterURL READ posterURLText)
    Q_PROPERTY(double position MEMBER position)
    Q_PROPERTY(double duration MEMBER duration)

public:
    QString mediaID;
    QString fileID;
    QString title;
    /// A series' episode label, a film's year; none for a film without year.
    std::optional<QString> subtitle;
    std::optional<QString> posterURL;
    double position = 0; ///< seconds: where playback started, then the last reported position
    double duration = 0; ///< seconds: stored or from the runtime, then the player's once above 1 s
    bool isTracked = true; ///< its progress is recorded
    QDateTime startedAt;

    [[nodiscard]] QString subtitleText() const { return subtitle.value_or(QString()); }
    [[nodiscard]] QString posterURLText() const { return posterURL.value_or(QString()); }

    bool operator==(const NowPlaying&) const = default;
};

Q_DECLARE_METATYPE(NowPlaying)
