#pragma once

#include "Models/MediaKind.h"
#include "Models/MetadataCandidate.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class AppState;
class LibraryStore;

/// What a catalogue card does: open the title's page (the library's when it holds the title, else
/// the catalogue's, with the card's own kind), put it on or take it off the wish list, and ask the
/// release picker for it. The wish mark follows the store.
class DiscoverCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY changed FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY changed FINAL)
    Q_PROPERTY(qint64 tmdbID READ tmdbID WRITE setTmdbID NOTIFY changed FINAL)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed FINAL)
    Q_PROPERTY(QString originalTitle MEMBER m_originalTitle NOTIFY changed FINAL)
    /// 0 when unknown.
    Q_PROPERTY(int year MEMBER m_year NOTIFY changed FINAL)
    Q_PROPERTY(QString posterURL MEMBER m_posterURL NOTIFY changed FINAL)
    /// "movie" or "series".
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY changed FINAL)
    /// The library title's media id; empty when the library does not hold it.
    Q_PROPERTY(QString localID MEMBER m_localID NOTIFY changed FINAL)
    Q_PROPERTY(bool wished READ wished NOTIFY changed FINAL)
    Q_PROPERTY(QString wishToolTip READ wishToolTip NOTIFY changed FINAL)

public:
    explicit DiscoverCardModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state);
    [[nodiscard]] qint64 tmdbID() const { return m_tmdbID; }
    void setTmdbID(qint64 id);
    [[nodiscard]] MediaKind kind() const { return m_kind; }
    void setKind(MediaKind kind);

    [[nodiscard]] bool wished() const;
    [[nodiscard]] QString wishToolTip() const;
    /// The title as the wish list and the release picker take it.
    [[nodiscard]] MetadataCandidate candidate() const;

    Q_INVOKABLE void open() const;
    Q_INVOKABLE void toggleWish() const;
    /// Asks the main window for the release picker, for the title without season or episode.
    Q_INVOKABLE void download() const;

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] QString kindText() const { return rawValue(m_kind); }
    void setKindText(const QString& kind);

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QMetaObject::Connection m_wishlistConnection;
    qint64 m_tmdbID = 0;
    QString m_title;
    QString m_originalTitle;
    int m_year = 0;
    QString m_posterURL;
    MediaKind m_kind = MediaKind::movie;
    QString m_localID;
};
