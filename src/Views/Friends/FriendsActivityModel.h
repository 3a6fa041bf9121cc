#pragma once

#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The sidebar's "EN CE MOMENT" panel: which friends watch what right now, read from the activity
/// feed while the user is signed in. Rows carry no action.
class FriendsActivityModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ActivityService* activity READ activity WRITE setActivity NOTIFY activityChanged FINAL)
    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    /// Maps `userID`, `name` and `title` (empty for none), at most `ShownRows` of them.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY rowsChanged FINAL)

public:
    static constexpr int ShownRows = 4;

    struct Row
    {
        QString userID;
        QString name;
        QString title;
        bool operator==(const Row&) const = default;
    };

    explicit FriendsActivityModel(QObject* parent = nullptr);

    [[nodiscard]] ActivityService* activity() const { return m_activity; }
    void setActivity(ActivityService* activity);
    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] bool shown() const;

    /// The first rows of the feed as the panel lists them; none while signed out, whatever the
    /// feed still holds from before.
    [[nodiscard]] static QList<Row> rowsFor(bool signedIn, const QList<FriendActivity>& friends);

Q_SIGNALS:
    void activityChanged();
    void accountChanged();
    void rowsChanged();

private:
    [[nodiscard]] QList<Row> current() const;

    QPointer<ActivityService> m_activity;
    QPointer<AccountService> m_account;
};
