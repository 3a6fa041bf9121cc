#pragma once

#include "Services/Account/SocialService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct Friend;

/// A friend's page, by the handle its route carries: the friend's picture, names and count line,
/// and their favourite titles. A handle that is no friend still gives a whole page, under "@handle".
class FriendProfilePage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY socialChanged FINAL)
    Q_PROPERTY(QString handle READ handle WRITE setHandle NOTIFY handleChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString initial READ initial NOTIFY pageChanged FINAL)
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool owner READ owner NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString countLine READ countLine NOTIFY pageChanged FINAL)
    /// The friend's favourites in the service's order, as `FavoriteTitles` takes them.
    Q_PROPERTY(QVariantList favorites READ favorites NOTIFY pageChanged FINAL)
    /// What the empty favourites block says.
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY pageChanged FINAL)

public:
    explicit FriendProfilePage(QObject* parent = nullptr);

    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] QString handle() const { return m_handle; }
    void setHandle(const QString& handle);

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString initial() const;
    [[nodiscard]] QUrl avatarSource() const;
    [[nodiscard]] bool owner() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QVariantList favorites() const;
    [[nodiscard]] QString emptyMessage() const;

    /// "1 coup de cœur", "n coups de cœur", "Chargement…" while busy, else none yet.
    [[nodiscard]] static QString countLine(qsizetype count, bool working);

    /// Refreshes the social state, then the friends' favourites (after a failed refresh too).
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void socialChanged();
    void handleChanged();
    void pageChanged();

private:
    [[nodiscard]] const Friend* person() const;
    [[nodiscard]] qsizetype favoriteCount() const;

    QPointer<SocialService> m_social;
    QString m_handle;
};
