#pragma once

#include "FakeHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

/// The social tables of the backend, in memory, served on a fake server: `vimbo_profiles`,
/// `vimbo_friends`, `vimbo_activity` and the procedures `vimbo_profil`, `vimbo_friend_profiles` and
/// `vimbo_friend_favorites`, and `vimbo_shared_downloads` with `vimbo_agreed_shared_downloads` and
/// `vimbo_waiting_shared_downloads`; procedures answer at most the "limit" asked. The caller is
/// told by the bearer token (`signIn`). Reads follow the backend's rules where the tests rely on
/// them: profiles of everyone, one's own links, the activity and favourites of accounts linked both
/// ways. A handle or account already present is
/// refused with 409 and "23505". Other paths answer 404.
class FakeSocialBackend
{
public:
    explicit FakeSocialBackend(FakeHttpServer& server);

    /// Requests bearing this access token act for `userID`.
    void signIn(const QString& accessToken, const QString& userID);

    /// The next request of `method` on `path` ("/rest/v1/vimbo_profiles") gets `response`,
    /// untouched tables included; several calls queue their answers.
    void interpose(const QByteArray& method, const QString& path, FakeResponse response);
    /// Real time added to every answer.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }

    void addProfile(const QJsonObject& row) { m_profiles.append(row); }
    void link(const QString& userID, const QString& friendID, bool pinned = false);
    /// A favourite title of the account, as its marks would give it.
    void addFavorite(const QString& userID, const QString& mediaKey) { m_favorites[userID].append(mediaKey); }

    [[nodiscard]] const QList<QJsonObject>& profileRows() const { return m_profiles; }
    [[nodiscard]] const QList<QJsonObject>& linkRows() const { return m_links; }
    [[nodiscard]] const QList<QJsonObject>& activityRows() const { return m_activity; }
    void addActivity(const QJsonObject& row) { m_activity.append(row); }

    /// `vimbo_shared_downloads`: read by its two sides (a waiting proposal by its guest only while
    /// the host is a friend both ways), in the order and up to the limit asked (filters other than
    /// "eq." and "in.(…)" are not applied), inserted by its host for a friend linked both ways (the
    /// backend gives the id and the time), changed by either side but never in its magnet, sides or
    /// title, never deleted; a link removed declines what waited between the two, both ways, and
    /// cancels what they agreed.
    [[nodiscard]] const QList<QJsonObject>& sharedDownloadRows() const { return m_shared; }
    void plantSharedDownload(const QJsonObject& row) { m_shared.append(row); }
    void clearSharedDownloads() { m_shared.clear(); }
    /// A backend that answers every account every shared download, whoever its sides.
    bool leakSharedDownloads = false;

private:
    [[nodiscard]] FakeResponse answer(const RecordedRequest& request);
    [[nodiscard]] FakeResponse table(const RecordedRequest& request, const QString& name, const QString& caller);
    [[nodiscard]] FakeResponse procedure(const RecordedRequest& request, const QString& name, const QString& caller);
    [[nodiscard]] QList<QJsonObject>* rowsOf(const QString& name);
    [[nodiscard]] bool mutual(const QString& a, const QString& b) const;
    [[nodiscard]] bool readable(const QString& name, const QJsonObject& row, const QString& caller) const;
    [[nodiscard]] FakeResponse sharedDownloads(const RecordedRequest& request, const QString& caller);
    /// `vimbo_friend_profiles`: the profiles of the accounts the caller linked whose ids lie between
    /// the page's bounds, both included, by id, 100 at most.
    [[nodiscard]] QList<QJsonObject> friendProfiles(
        const QString& caller, const QString& firstID, const QString& lastID) const;
    /// `vimbo_agreed_shared_downloads`: the agreed rows the caller has not left, latest start
    /// first, 20 at most shared with any one other account, 100 in all.
    [[nodiscard]] QList<QJsonObject> agreedSharedDownloads(const QString& caller) const;
    /// `vimbo_waiting_shared_downloads`: the proposals waiting for the caller that neither side
    /// left, from friends both ways, newest first, 20 at most of one host and 50 in all, each host's
    /// newest before anyone's next ones.
    [[nodiscard]] QList<QJsonObject> waitingSharedDownloads(const QString& caller) const;
    void endFriendship(const QString& a, const QString& b);
    [[nodiscard]] FakeResponse write(const RecordedRequest& request, QList<QJsonObject>& rows, const QString& name,
        const QString& caller);

    QHash<QString, QString> m_users; ///< access token → user id
    QHash<QString, QList<FakeResponse>> m_interposed; ///< "METHOD path" → answers to give first
    std::chrono::milliseconds m_delay { 0 };
    QList<QJsonObject> m_profiles;
    QList<QJsonObject> m_links;
    QList<QJsonObject> m_activity;
    QHash<QString, QStringList> m_favorites;
    QList<QJsonObject> m_shared;
};
