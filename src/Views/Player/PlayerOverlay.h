#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class NativePlayer;
class PlayerChrome;

/// The player view's texts and the one state it keeps: the time under the pointer while the user
/// drags the timeline, which both time labels and the bar follow until release, when the player is
/// asked to seek once. Everything else reads the player and the chrome.
class PlayerOverlay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NativePlayer* player READ player WRITE setPlayer NOTIFY changed FINAL)
    Q_PROPERTY(PlayerChrome* chrome READ chrome WRITE setChrome NOTIFY changed FINAL)
    Q_PROPERTY(bool isScrubbing READ isScrubbing NOTIFY changed FINAL)
    /// Seconds shown as played: the drag time during a drag, else the player's position.
    Q_PROPERTY(double shownPosition READ shownPosition NOTIFY changed FINAL)
    /// The timeline's length: the player's duration, at least 1.
    Q_PROPERTY(double timelineDuration READ timelineDuration NOTIFY changed FINAL)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed FINAL)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed FINAL)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY changed FINAL)
    Q_PROPERTY(QString speakerSymbol READ speakerSymbol NOTIFY changed FINAL)
    Q_PROPERTY(QString fullScreenSymbol READ fullScreenSymbol NOTIFY changed FINAL)
    Q_PROPERTY(bool hasUpNext READ hasUpNext NOTIFY changed FINAL)
    Q_PROPERTY(QString upNextTitle READ upNextTitle NOTIFY changed FINAL)
    /// "Épisode suivant", or "Partie suivante" for the next part of a film.
    Q_PROPERTY(QString upNextHeading READ upNextHeading NOTIFY changed FINAL)
    /// "Lire · 8 s".
    Q_PROPERTY(QString upNextPlayText READ upNextPlayText NOTIFY changed FINAL)

public:
    explicit PlayerOverlay(QObject* parent = nullptr);

    [[nodiscard]] NativePlayer* player() const;
    void setPlayer(NativePlayer* player);
    [[nodiscard]] PlayerChrome* chrome() const;
    void setChrome(PlayerChrome* chrome);

    [[nodiscard]] bool isScrubbing() const { return m_scrubbing.has_value(); }
    [[nodiscard]] double shownPosition() const;
    [[nodiscard]] double timelineDuration() const;
    [[nodiscard]] QString elapsedText() const;
    [[nodiscard]] QString remainingText() const;
    [[nodiscard]] QString playSymbol() const;
    [[nodiscard]] QString speakerSymbol() const;
    [[nodiscard]] QString fullScreenSymbol() const;
    [[nodiscard]] bool hasUpNext() const;
    [[nodiscard]] QString upNextTitle() const;
    [[nodiscard]] QString upNextHeading() const;
    [[nodiscard]] QString upNextPlayText() const;

    /// The timeline's three moments.
    Q_INVOKABLE void holdTimeline();
    Q_INVOKABLE void scrub(double seconds);
    Q_INVOKABLE void commit(double seconds);

    /// The slider's value, truncated to a whole volume.
    Q_INVOKABLE void setVolume(double value);
    Q_INVOKABLE void close();

    /// The speaker symbol of a volume.
    [[nodiscard]] static QString speakerSymbolFor(int volume, bool muted);

Q_SIGNALS:
    void changed();

private:
    void follow();

    QPointer<NativePlayer> m_player;
    QPointer<PlayerChrome> m_chrome;
    QList<QMetaObject::Connection> m_connections;
    std::optional<double> m_scrubbing;
};
