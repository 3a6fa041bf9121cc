/*
 * Joins the friends' activity feed with the signed-in state to give the panel its rows. Nothing is
 * cached: `rows` and `shown` both go through `current`, so they agree, and a change in either
 * service emits `rowsChanged` to have them read again.
 */
#include "FriendsActivityModel.h"

#include "Components/SourceBinding.h"
#include "Models/Text.h"

using namespace Qt::StringLiterals;

FriendsActivityModel::FriendsActivityModel(QObject* parent)
    : QObject(parent)
{
}

void FriendsActivityModel::setActivity(ActivityService* activity)
{
    const bool moved = rebindSource(this, m_activity, activity, [this](ActivityService* source) {
        connect(source, &ActivityService::friendsChanged, this, &FriendsActivityModel::rowsChanged);
    });
    if (!moved)
        return;
    Q_EMIT activityChanged();
    Q_EMIT rowsChanged();
}

void FriendsActivityModel::setAccount(AccountService* account)
{
    const bool moved = rebindSource(this, m_account, account, [this](AccountService* source) {
        connect(source, &AccountService::sessionChanged, this, &FriendsActivityModel::rowsChanged);
    });
    if (!moved)
        return;
    Q_EMIT accountChanged();
    Q_EMIT rowsChanged();
}

QList<FriendsActivityModel::Row> FriendsActivityModel::rowsFor(bool signedIn, const QList<FriendActivity>& friends)
{
    if (!signedIn)
        return {};
    QList<Row> rows;
    // `first` requires a length within the list, hence the minimum: 2 friends give 2 rows, 9 give
    // 4.
    for (const FriendActivity& friendRow : friends.first(std::min<qsizetype>(friends.size(), ShownRows))) {
        // A blank name becomes "Un ami"; a missing title and a blank one both become empty, so the
        // view has one case to test.
        rows.append({ friendRow.userID, Text::nilIfEmpty(friendRow.displayName).value_or(u"Un ami"_s),
            friendRow.title ? Text::nilIfEmpty(*friendRow.title).value_or(QString()) : QString() });
    }
    return rows;
}

QList<FriendsActivityModel::Row> FriendsActivityModel::current() const
{
    // Without an account the signed-in state is unknown, so nothing is listed.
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
