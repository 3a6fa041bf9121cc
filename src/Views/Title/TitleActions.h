#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class LibraryStore;
class PlaybackCoordinator;
struct LibraryItem;

/// The action row of a title page: which buttons show and are enabled, their help texts, and
/// what play, start over, favourite and dislike do.
class TitleActions final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the title page")
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool canStartOver READ canStartOver NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool hasTrailer READ hasTrailer NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool favorite READ isFavorite NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool disliked READ isDisliked NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString favoriteHelp READ favoriteHelp NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString dislikeHelp READ dislikeHelp NOTIFY itemChanged FINAL)

public:
    TitleActions(LibraryStore& store, PlaybackCoordinator& playback, QString mediaID, QObject* parent = nullptr);
    TitleActions(const TitleActions&) = delete;
    TitleActions& operator=(const TitleActions&) = delete;

    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] bool canStartOver() const;
    [[nodiscard]] bool hasTrailer() const;
    [[nodiscard]] bool isFavorite() const;
    [[nodiscard]] bool isDisliked() const;
    [[nodiscard]] QString favoriteHelp() const;
    [[nodiscard]] QString dislikeHelp() const;

    /// Plays the next file by the shared rule, resuming it when it is in progress.
    Q_INVOKABLE void play() const;
    /// Plays the next file from its beginning; its stored progress stays as it is.
    Q_INVOKABLE void startOver() const;
    Q_INVOKABLE void toggleFavorite() const;
    Q_INVOKABLE void toggleDisliked() const;

signals:
    void itemChanged();

private:
    [[nodiscard]] std::optional<LibraryItem> item() const;

    LibraryStore& m_store;
    PlaybackCoordinator& m_playback;
    QString m_mediaID;
};
