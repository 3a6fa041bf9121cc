// What the program writes for other accounts to read, with texts far past the backend's bounds: the
// rows are cut before they leave, so the backend takes them, and keeps each text at its bound.
#include "PeerFixture.h"
#include "Services/Account/BackendDate.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/FriendActivity.h"
#include "Services/Account/WatchRows.h"
#include "Services/Download/SharedDownload.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Pushes rows with overlong texts through the client and checks what the backend stored. SetUp
// prepares two accounts that are friends of each other. The one test then walks a table of cases,
// each holding a write, the table it goes to, the session that reads it back and the length
// expected for each column. A write must succeed before its row is read, and a case without a
// reader ends at the write.
class BoundedRowsPeerTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        // A fatal failure inside startPeer() leaves only that call, so SetUp has to look for it
        // before using the client.
        if (HasFatalFailure())
            return;
        m_anne = account(u"anne@example.org"_s);
        m_bruno = account(u"bruno@example.org"_s);
        for (const auto& [session, handle] : { std::pair { &m_anne, u"anne"_s }, std::pair { &m_bruno, u"bruno"_s } }) {
            ASSERT_TRUE(run(m_client->insertRows(QJsonArray { QJsonObject {
                                                     { u"user_id"_s, session->userID }, { u"handle"_s, handle } } },
                                u"vimbo_profiles"_s, *session))
                            .ok());
        }
        // A friendship takes one row per direction, each inserted by the account named in its
        // user_id: anne to bruno, then bruno to anne.
        for (const auto& [from, to] : { std::pair { &m_anne, &m_bruno }, std::pair { &m_bruno, &m_anne } }) {
            ASSERT_TRUE(run(m_client->insertRows(QJsonArray { QJsonObject {
                                                     { u"user_id"_s, from->userID }, { u"friend_id"_s, to->userID } } },
                                u"vimbo_friends"_s, *from))
                            .ok());
        }
    }

    /// The first row of `table` as the session reads it.
    QJsonObject readBack(const QString& table, const AccountSession& session)
    {
        const Result<QJsonArray, AccountError> rows = run(m_client->selectRows(table, {}, session));
        // EXPECT, not ASSERT, because the method returns a value. If the read gave no row, the
        // caller gets an empty object and its column checks fail in turn.
        EXPECT_TRUE(rows.ok() && !rows->isEmpty()) << table.toStdString();
        return rows.ok() ? rows->first().toObject() : QJsonObject();
    }

    AccountSession m_anne;
    AccountSession m_bruno;
};

// 5000 characters but 10000 bytes in UTF-8, so a cut counted in bytes would not give the lengths
// expected below.
const QString Long = QString(5000, u'é');
const QString LongAddress = u"https://image.tmdb.org/t/p/w500/"_s + QString(3000, u'a') + u".jpg"_s;

TEST_F(BoundedRowsPeerTest, TextsPastTheBoundsAreCutAndTheRowsAreTaken)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    using Write = std::function<QCoro::Task<Result<Done, AccountError>>()>;
    struct Case
    {
        const char* name;
        Write write;
        QString table;
        // Null when nobody reads the row back: the accepted write is then the whole check.
        const AccountSession* reader;
        QList<std::pair<QString, qsizetype>> lengths; ///< each column's length once stored; -1: left out
    };
    const QList<Case> cases {
        { "activity",
            [&] {
                return m_client->upsert(
                    QList { FriendActivity { m_anne.userID, Long, Long, Long, LongAddress, Long, true, now } },
                    u"vimbo_activity"_s, m_anne);
            },
            u"vimbo_activity"_s, &m_anne,
            { { u"display_name"_s, 100 }, { u"media_key"_s, 200 }, { u"title"_s, 500 }, { u"detail"_s, 500 },
                { u"poster_url"_s, -1 } } },
        { "viewing",
            [&] {
                return m_client->upsert(QList { WatchSession { u"ABC234"_s, m_anne.userID, Long, Long, Long,
                                            LongAddress, 0, 0, false, now } },
                    u"vimbo_watch_sessions"_s, m_anne);
            },
            u"vimbo_watch_sessions"_s, &m_anne,
            { { u"host_name"_s, 100 }, { u"media_key"_s, 200 }, { u"title"_s, 500 }, { u"poster_url"_s, -1 } } },
        { "presence",
            [&] {
                // Bruno writes his own presence, under the code ABC234 that the viewing case has
                // just stored for anne.
                return m_client->upsert(QList { WatchParticipant { u"ABC234"_s, m_bruno.userID, Long, now } },
                    u"vimbo_watch_participants"_s, m_bruno);
            },
            u"vimbo_watch_participants"_s, &m_bruno, { { u"display_name"_s, 100 } } },
        { "shared download",
            [&] {
                // Written by the host and read by the guest, so the check covers what the other
                // account really receives.
                SharedDownload row;
                row.hostID = m_anne.userID;
                row.guestID = m_bruno.userID;
                row.mediaKey = Long;
                row.title = Long;
                row.posterURL = LongAddress;
                row.magnet = u"magnet:?xt=urn:btih:0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c"_s;
                row.source = Long;
                row.startsAt = now;
                row.state = u"pending"_s;
                return m_client->insert(QList { row }, u"vimbo_shared_downloads"_s, m_anne);
            },
            u"vimbo_shared_downloads"_s, &m_bruno,
            { { u"media_key"_s, 200 }, { u"title"_s, 500 }, { u"source"_s, 200 }, { u"poster_url"_s, -1 } } },
        { "crash digest",
            [&] {
                const CrashDigest digest { Long, Long, Long, Long, Long, u"main"_s, now };
                return m_client->insertRows(
                    QJsonArray { CrashReportService::row(m_anne.userID, digest) }, u"vimbo_crashes"_s, m_anne);
            },
            {}, nullptr, {} },
    };
    for (const Case& c : cases) {
        // The write is started here and not when the table is built, so the cases reach the
        // backend in their listed order.
        const Result<Done, AccountError> written = run(c.write());

        ASSERT_TRUE(written.ok()) << c.name << ": " << written.error().message.toStdString();
        if (!c.reader)
            continue; // digests are never read back
        const QJsonObject stored = readBack(c.table, *c.reader);
        for (const auto& [column, length] : c.lengths) {
            // isNull() holds for a JSON null alone: a column missing from the answer would be
            // undefined and fail. Other columns are compared by content, so 100 means exactly the
            // first 100 characters of the long text.
            if (length < 0)
                EXPECT_TRUE(stored.value(column).isNull()) << c.name << " " << column.toStdString();
            else
                EXPECT_EQ(stored.value(column).toString(), Long.left(length)) << c.name << " " << column.toStdString();
        }
    }
}

} // namespace
