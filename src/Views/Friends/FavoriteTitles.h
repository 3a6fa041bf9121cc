#pragma once

#include "App/AppState.h"
#include "Models/Media.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The titles that friends' favourite tiles show, for one page: the library's own record when it
/// holds the title, otherwise TMDB's, asked once per kind and id for as long as the page lives and
/// only when a tile comes on screen. A click opens the library's page or the remote one.
class FavoriteTitles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged FINAL)
    /// Grows each time a title arrives: the tiles read `title()` again.
    Q_PROPERTY(int revision READ revision NOTIFY titlesChanged FINAL)

public:
    explicit FavoriteTitles(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] int revision() const { return m_revision; }

    /// `title` ("…" until known) and `posterURL` of the favourite (a map of `FriendFaces`); asks
    /// TMDB the first time a title outside the library is shown.
    Q_INVOKABLE QVariantMap title(const QVariantMap& favorite);
    /// Pushes the library's page of the title, or the page of a title outside it; false, and
    /// nothing pushed, for a favourite without TMDB id.
    Q_INVOKABLE bool open(const QVariantMap& favorite) const;

Q_SIGNALS:
    void storeChanged();
    void appStateChanged();
    void titlesChanged();

private:
    struct Key
    {
        MediaKind kind;
        qint64 tmdbID;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.kind, key.tmdbID); }

    [[nodiscard]] static std::optional<Key> keyOf(const QVariantMap& favorite);
    QCoro::Task<> fetch(Key key);

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    /// TMDB's answers; none for a title TMDB did not give (it is not asked again).
    QHash<Key, std::optional<Media>> m_remote;
    int m_revision = 0;
};
