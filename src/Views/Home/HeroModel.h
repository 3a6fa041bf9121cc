#pragma once

#include "HeroTexts.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("Store/LibraryStore.h")
Q_MOC_INCLUDE("Services/Playback/NativePlayer.h")

class LibraryStore;
class NativePlayer;

/// The spotlight banner of one library title. It reads the title from the store by its media id at
/// every change, so the favourite label and the resume label follow the store, and follows the
/// player for the label and symbol of a title that is playing.
class HeroModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(NativePlayer* player READ player WRITE setPlayer NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString mediaID READ mediaID WRITE setMediaID NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool exists READ exists NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString overview READ overview NOTIFY changed FINAL)
    Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY changed FINAL)
    /// The backdrop, else the poster; empty for neither.
    Q_PROPERTY(QString imageURL READ imageURL NOTIFY changed FINAL)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed FINAL)
    Q_PROPERTY(QString certification READ certification NOTIFY changed FINAL)
    /// The metadata line: its pieces joined with " · ".
    Q_PROPERTY(QString metaText READ metaText NOTIFY changed FINAL)
    Q_PROPERTY(bool isPlayingHere READ isPlayingHere NOTIFY changed FINAL)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY changed FINAL)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed FINAL)
    Q_PROPERTY(QString favoriteLabel READ favoriteLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString favoriteSymbol READ favoriteSymbol NOTIFY changed FINAL)

public:
    explicit HeroModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] NativePlayer* player() const { return m_player; }
    void setPlayer(NativePlayer* player);
    [[nodiscard]] const QString& mediaID() const { return m_mediaID; }
    void setMediaID(const QString& mediaID);

    [[nodiscard]] bool exists() const { return m_item.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString overview() const;
    [[nodiscard]] bool hasOverview() const;
    [[nodiscard]] QString imageURL() const;
    [[nodiscard]] QString symbol() const;
    [[nodiscard]] QString certification() const;
    [[nodiscard]] QString metaText() const;
    [[nodiscard]] bool isPlayingHere() const;
    [[nodiscard]] QString playLabel() const;
    [[nodiscard]] QString playSymbol() const;
    [[nodiscard]] bool favorite() const;
    [[nodiscard]] QString favoriteLabel() const { return HeroTexts::favoriteLabel(favorite()); }
    [[nodiscard]] QString favoriteSymbol() const { return HeroTexts::favoriteSymbol(favorite()); }

    /// The play button of a title that is playing: the player's window comes forward.
    Q_INVOKABLE void bringPlayerForward() const;

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    void reconnect();
    void reload();
    [[nodiscard]] PlayerState playerState() const;

    QPointer<LibraryStore> m_store;
    QPointer<NativePlayer> m_player;
    QString m_mediaID;
    std::optional<LibraryItem> m_item;
    QList<QMetaObject::Connection> m_connections;
};
