/*
 * Combines the session state of one service with the friends list of another into a short list of
 * display rows. Nothing is cached: a signal from either source emits `rowsChanged`, and `rows` and
 * `shown` each compute the list afresh through `current`.
 */
#include "FriendsActivityModel.h"

#include "Models/Text.h"

using namespace Qt::StringLiterals;

FriendsActivityModel::FriendsActivityModel(QObject* parent)
    : QObject(parent)
{
}

void FriendsActivityModel::setActivity(ActivityService* activity)
{
    if (m_activity == activity)
        return;
    if (m_activity)
        disconnect(m_activity, nullptr, this, nullptr);
    m_activity = activity;
    if (m_activity)
        connect(m_activity, &ActivityService::friendsChanged, this, &FriendsActivityModel::rowsChanged);
    Q_EMIT activityChanged();
    Q_EMIT rowsChanged();
}

void FriendsActivityModel::setAccount(AccountService* account)
{
    if (m_account == account)
        return;
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
    m_account = account;
    if (m_account)
        connect(m_account, &AccountService::sessionChanged, this, &FriendsActivityModel::rowsChanged);
    Q_EMIT accountChanged();
    Q_EMIT rowsChanged();
}

QList<FriendsActivityModel::Row> FriendsActivityModel::rowsFor(bool signedIn, const QList<FriendActivity>& friends)
{
    // Signing out empties the rows even if the activity service still holds friends.
    if (!signedIn)
        return {};
    QList<Row> rows;
    // `first` needs a count within the list's size, hence the minimum: two friends under a larger
    // `ShownRows` give two rows.
    for (const FriendActivity& friendRow : friends.first(std::min<qsizetype>(friends.size(), ShownRows))) {
        // A missing title and an empty one both end as an empty string, so the view has one case
        // to test.
        rows.append({ friendRow.userID, Text::nilIfEmpty(friendRow.displayName).value_or(u"Un ami"_s),
            friendRow.title ? Text::nilIfEmpty(*friendRow.title).value_or(QString()) : QString() });
    }
    return rows;
}

QList<FriendsActivityModel::Row> FriendsActivityModel::current() const
{
    if (!m_activity || !m_account)
        return {};
    return rowsFor(m_account->isSignedIn(), m_activity->friends());
}

QVariantList FriendsActivityModel::rows() const
{
    QVariantList maps;
    for (const Row& row : current())
        maps.append(QVariantMap { { u"userID"_s, row.userID }, { u"name"_s, row.name }, { u"title"_s, row.title } });
    return maps;
}

bool FriendsActivityModel::shown() const
{
    return !current().isEmpty();
}
