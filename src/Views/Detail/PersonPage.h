#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Detail/RoleList.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class AppState;
class LibraryStore;
class RoleFilter;
class RoleList;
struct PersonRole;

/// The page of one person known to TMDB: the portrait, the biography, the summary line and the
/// acting roles, split between the titles the library holds and the rest. The split, the summary
/// and the tiles' marks follow every change of the library without asking TMDB again.
///
/// A load is not given up when the page is left: its answer is kept for when the page shows again,
/// and a page shown again while its load runs waits for that load. Each later showing asks TMDB
/// again without emptying the page first; only an answer replaces what it shows, so a failed
/// refresh leaves the roles in place.
class PersonPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY servicesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY servicesChanged FINAL)
    Q_PROPERTY(qint64 personID READ personID WRITE setPersonID NOTIFY personIDChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString biography READ biography NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString photo READ photo NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString othersTitle READ othersTitle NOTIFY contentChanged FINAL)
    /// The load ended with no role at all.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged FINAL)
    Q_PROPERTY(RoleFilter* owned READ owned CONSTANT FINAL)
    Q_PROPERTY(RoleFilter* others READ others CONSTANT FINAL)

public:
    explicit PersonPage(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] qint64 personID() const { return m_personID; }
    /// Another person: what was shown and any load under way are dropped, and the new person loads
    /// at once when the page has been shown.
    void setPersonID(qint64 personID);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] QString biography() const { return m_biography.value_or(QString()); }
    [[nodiscard]] QString photo() const { return m_photo.value_or(QString()); }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString othersTitle() const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] RoleList* roles() const { return m_roles; }
    [[nodiscard]] RoleFilter* owned() const { return m_owned; }
    [[nodiscard]] RoleFilter* others() const { return m_others; }

    /// Each time the page shows.
    Q_INVOKABLE void appeared();
    /// Opens the role's title: its library page when the library holds that title (same TMDB id
    /// and kind), else the page of a title outside the library.
    Q_INVOKABLE void open(const QString& roleID) const;

signals:
    void servicesChanged();
    void personIDChanged();
    void loadingChanged();
    void contentChanged();
    /// A load's answer (or its failure) reached the page.
    void loaded();

private:
    void load();
    QCoro::Task<> fetch(qint64 personID, quint64 generation, bool quietly);
    void clear();
    void setLoading(bool loading);
    void followLibrary();
    [[nodiscard]] bool inLibrary(const PersonRole& role) const;

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    std::array<QMetaObject::Connection, 2> m_libraryConnections;
    qint64 m_personID = 0;
    std::optional<QString> m_biography;
    std::optional<QString> m_photo;
    RoleList* m_roles;
    RoleFilter* m_owned;
    RoleFilter* m_others;
    bool m_isLoading = true;
    bool m_shown = false;
    bool m_fetching = false;
    quint64 m_generation = 0; ///< only the newest load may write
};
