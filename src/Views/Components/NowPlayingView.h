#pragma once

#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/NowPlaying.h"
#include "Services/Playback/PlaybackCoordinator.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// What the now-playing bar shows of the playback the coordinator follows: present while one is
/// followed, its texts, the stripe's fraction and the time label ("12:05 / 1:52:00", or the
/// position alone while the duration is unknown). Its stop button stops the film where the player
/// holds it.
class NowPlayingView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaybackCoordinator* playback READ playback WRITE setPlayback NOTIFY changed FINAL)
    /// The player the followed file plays in.
    Q_PROPERTY(NativePlayer* player READ player WRITE setPlayer NOTIFY changed FINAL)
    Q_PROPERTY(bool active READ active NOTIFY changed FINAL)
    Q_PROPERTY(QString mediaID READ mediaID NOTIFY changed FINAL)
    Q_PROPERTY(QString fileID READ fileID NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(QString posterURL READ posterURL NOTIFY changed FINAL)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed FINAL)
    Q_PROPERTY(QString timeLabel READ timeLabel NOTIFY changed FINAL)

public:
    explicit NowPlayingView(QObject* parent = nullptr);

    [[nodiscard]] PlaybackCoordinator* playback() const { return m_playback; }
    void setPlayback(PlaybackCoordinator* playback);
    [[nodiscard]] NativePlayer* player() const { return m_player; }
    void setPlayer(NativePlayer* player);

    [[nodiscard]] bool active() const { return m_now.has_value(); }
    [[nodiscard]] QString mediaID() const { return m_now ? m_now->mediaID : QString(); }
    [[nodiscard]] QString fileID() const { return m_now ? m_now->fileID : QString(); }
    [[nodiscard]] QString title() const { return m_now ? m_now->title : QString(); }
    [[nodiscard]] QString subtitle() const { return m_now ? m_now->subtitleText() : QString(); }
    [[nodiscard]] QString posterURL() const { return m_now ? m_now->posterURLText() : QString(); }
    [[nodiscard]] double fraction() const { return m_now ? fractionOf(*m_now) : 0; }
    [[nodiscard]] QString timeLabel() const { return m_now ? timeLabelOf(*m_now) : QString(); }

    [[nodiscard]] static double fractionOf(const NowPlaying& now);
    [[nodiscard]] static QString timeLabelOf(const NowPlaying& now);

    /// Stops the film the player plays, which keeps its position and ends the following; a
    /// playback the player does not hold is only no longer followed, its last position kept.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<PlaybackCoordinator> m_playback;
    QPointer<NativePlayer> m_player;
    std::optional<NowPlaying> m_now;
};
