#pragma once

#include "Models/LibraryItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class LibraryStore;
class NativePlayer;
class PlaybackCoordinator;

/// The action row of a title page and the hero's play state: the play button's text and icon,
/// whether the player holds this title, the resume stripe, which buttons show and are enabled,
/// their help texts, and what play, start over, favourite and dislike do. Holds the store's version
/// of the title, taken again when the store changes; a player tick only moves the play label.
class TitleActions final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the title page")
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY playLabelChanged FINAL)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY playStateChanged FINAL)
    Q_PROPERTY(bool isPlayingHere READ isPlayingHere NOTIFY playStateChanged FINAL)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY itemChanged FINAL)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool canStartOver READ canStartOver NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool hasTrailer READ hasTrailer NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString trailerURL READ trailerURL NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool favorite READ isFavorite NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool disliked READ isDisliked NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString favoriteHelp READ favoriteHelp NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString dislikeHelp READ dislikeHelp NOTIFY itemChanged FINAL)

public:
    /// Brings the player window forward for the player.
    using PresentPlayer = std::function<void(NativePlayer&)>;

    TitleActions(LibraryStore& store, PlaybackCoordinator& playback, QString mediaID, QObject* parent = nullptr);
    TitleActions(const TitleActions&) = delete;
    TitleActions& operator=(const TitleActions&) = delete;

    /// The player whose file and position the play button follows, and how its window comes forward.
    void followPlayer(NativePlayer* player, PresentPlayer present);

    /// The play button's text: "En cours · 12:04" with `playingPosition` while the player holds the
    /// title, else "Reprendre à …", "Commencer la série", "Lire S02E05", "Revoir" or "Lire".
    [[nodiscard]] static QString playLabel(const LibraryItem& item, std::optional<double> playingPosition);

    [[nodiscard]] QString playLabel() const;
    [[nodiscard]] QString playSymbol() const;
    /// The player has a file of this title loaded, playing or paused.
    [[nodiscard]] bool isPlayingHere() const;
    [[nodiscard]] bool showsProgress() const;
    [[nodiscard]] double progressFraction() const;
    [[nodiscard]] QString remainingText() const;
    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] bool canStartOver() const;
    [[nodiscard]] bool hasTrailer() const;
    [[nodiscard]] QString trailerURL() const;
    [[nodiscard]] bool isFavorite() const;
    [[nodiscard]] bool isDisliked() const;
    [[nodiscard]] QString favoriteHelp() const;
    [[nodiscard]] QString dislikeHelp() const;

    /// Brings the player forward while it holds this title; otherwise plays the next file by the
    /// shared rule, resuming it when it is in progress.
    Q_INVOKABLE void play() const;
    /// Plays the next file from its beginning; its stored progress stays as it is.
    Q_INVOKABLE void startOver() const;
    Q_INVOKABLE void toggleFavorite() const;
    Q_INVOKABLE void toggleDisliked() const;

signals:
    void itemChanged();
    void playStateChanged();
    void playLabelChanged();

private:
    /// Takes the store's version of the title; signals only when it differs from the one held.
    void followStore();
    void followPlayerState();
    void followPosition();

    LibraryStore& m_store;
    PlaybackCoordinator& m_playback;
    QString m_mediaID;
    /// None while the store lacks the title. The actions hand the store a copy: it republishes the
    /// title while it works with it.
    std::optional<LibraryItem> m_item;
    QPointer<NativePlayer> m_player;
    PresentPlayer m_present;
};
