#pragma once

#include "App/AppState.h"
#include "Models/FriendFavorite.h"
#include "Services/Account/SocialService.h"
#include "Store/LibraryStore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The profile sheet's tabs: the own favourite titles ("mine"), the friends' favourites grouped
/// by friend ("friends", loaded each time the tab is chosen) and the friend list ("add").
class ProfileSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY socialChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged FINAL)
    /// "mine", "friends" or "add"; starts at "mine".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged FINAL)
    /// The own favourites: `mediaID`, `title`, `posterURL`, `symbol`.
    Q_PROPERTY(QVariantList mine READ mine NOTIFY mineChanged FINAL)
    /// One map per friend with favourites, in order of first appearance: `handle`, `avatarSource`
    /// (empty when there is no picture to show), `favorites`.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY friendsTabChanged FINAL)
    /// What the friends' tab says in place of the groups; empty while the groups show.
    Q_PROPERTY(QString friendsHint READ friendsHint NOTIFY friendsTabChanged FINAL)

public:
    struct Group
    {
        QString handle;
        QList<FriendFavorite> items;
    };

    explicit ProfileSheet(QObject* parent = nullptr);

    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] QString tab() const { return m_tab; }
    void setTab(const QString& tab);

    [[nodiscard]] QVariantList mine() const;
    [[nodiscard]] QVariantList groups() const;
    [[nodiscard]] QString friendsHint() const;

    /// One group per handle, at its first favourite's place, each in the order its favourites came.
    [[nodiscard]] static QList<Group> grouped(const QList<FriendFavorite>& favorites);

    /// Pushes the page of one of the own favourites.
    Q_INVOKABLE void open(const QString& mediaID) const;
    /// Takes the favourite mark off the title.
    Q_INVOKABLE void unfavorite(const QString& mediaID) const;

Q_SIGNALS:
    void socialChanged();
    void storeChanged();
    void appStateChanged();
    void tabChanged();
    void mineChanged();
    void friendsTabChanged();

private:
    QPointer<SocialService> m_social;
    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QString m_tab = QStringLiteral("mine");
};
