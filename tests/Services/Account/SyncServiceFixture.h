/*
 * Sets up one computer in front of a fake HTTP server, so that a test can plant titles, choose the
 * rows a table's reads return and stop a run halfway. machine() comes first: planting and signing
 * in go through the object it makes. holdNext(), waitForHold() and release() are called in that
 * order and share the armed match, the held request and its reply. Writes are answered 201 and can
 * be looked up with requestsTo(), but they do not change what later reads return.
 */
#pragma once

#include "Models/MediaKey.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/BackendDate.h"
#include "SupabaseClientFixture.h"
#include "SyncMachine.h"
#include "TestSandbox.h"
#include "TitleFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

/// One computer against the fake server, which takes every write and answers a table's reads with
/// the rows the test gave it (none by default). One request can be held, its answer sent when the
/// test says.
class SyncServiceFixture : public SupabaseClientFixture
{
protected:
    static inline const QString OtherUser = QStringLiteral("utilisateur-b");

    SyncServiceFixture()
    {
        m_settings.setAutoFetchMetadata(false);
        m_settings.setRenameAfterMatch(false);
        m_server.fallbackDeferred([this](const RecordedRequest& request, FakeHttpServer::Reply reply) {
            // The match is cleared at its first hit, so the same request sent again while this one
            // waits is answered at once.
            if (m_hold && request.method == m_hold->first && request.path == m_hold->second) {
                m_hold.reset();
                m_heldRequest = request;
                m_held = std::move(reply);
                return;
            }
            reply(answerTo(request));
        });
    }

    SyncMachine& machine(bool signedIn = true)
    {
        if (signedIn) {
            EXPECT_TRUE(
                SecretStore::set(QString::fromUtf8(AccountService::encoded(session())), AccountService::SessionSecret));
        }
        // A second call replaces the machine, and references returned by the first are then
        // dangling.
        m_machine = std::make_unique<SyncMachine>(
            m_sandbox.path(QStringLiteral("vimbo.sqlite")), *m_client, m_clock, m_settings);
        return *m_machine;
    }

    /// A film of the library, with one file.
    LibraryItem plantFilm(const QString& title)
    {
        LibraryItem film = TitleFixtures::film(title, 2011);
        (void)TitleFixtures::addFile(film);
        m_machine->plant(film);
        // Read back from the machine, so the caller gets the item as the library holds it, not the
        // local one built above.
        return m_machine->item(title);
    }

    [[nodiscard]] static QString keyOf(const LibraryItem& item)
    {
        return MediaKey::make(item.media.kind, item.media.tmdbID, item.media.title, item.media.year);
    }

    /// What reads of `table` answer from now on.
    void answerRows(const QString& table, const QList<QJsonObject>& rows)
    {
        QJsonArray array;
        for (const QJsonObject& row : rows)
            array.append(row);
        // Replaces the table's earlier rows instead of adding to them. The key is the full request
        // path, as answerTo() looks it up.
        m_rows.insert(QStringLiteral("/rest/v1/") + table, QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    [[nodiscard]] QJsonObject progressRow(const LibraryItem& film, double position, const QDateTime& updatedAt) const
    {
        return { { "user_id", session().userID }, { "media_key", keyOf(film) }, { "season", 0 }, { "episode", 0 },
            { "position", position }, { "duration", 7200 }, { "watched", false }, { "play_count", 0 },
            { "last_played_at", BackendDate::text(updatedAt) }, { "updated_at", BackendDate::text(updatedAt) } };
    }

    // The flags and the comment are fixed: a test tells this row from local marks by favorite
    // being true and by the rating it chose.
    [[nodiscard]] QJsonObject marksRow(const LibraryItem& film, qint64 rating, const QDateTime& updatedAt) const
    {
        return { { "user_id", session().userID }, { "media_key", keyOf(film) }, { "favorite", true },
            { "disliked", false }, { "rating", rating }, { "comment", "Revu avec plaisir" },
            { "updated_at", BackendDate::text(updatedAt) } };
    }

    /// The next `method` request on the table waits for `release()`.
    void holdNext(const QByteArray& method, const QString& table)
    {
        m_hold = { method, QStringLiteral("/rest/v1/") + table };
    }
    void waitForHold()
    {
        // There is no time limit: if the run never sends the armed request, the test hangs here.
        while (!m_held)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    /// Sends the held request the answer any other would have had.
    void release()
    {
        // Emptied before the reply goes out, so that a later waitForHold() waits for a new
        // request. The rows are looked up now, which means answerRows() still counts while the
        // request is held.
        const FakeHttpServer::Reply reply = std::exchange(m_held, {});
        reply(answerTo(*m_heldRequest));
    }

    /// Signs the machine's account service in as `userID`, as the user would from the account page.
    void signInAs(const QString& userID)
    {
        // The ID goes into the JSON as it is, so it must hold no character that needs escaping.
        // The access token becomes "jeton-" plus the ID, by which tests tell whose run sent a
        // request.
        m_server.route("POST", QStringLiteral("/auth/v1/token"),
            FakeResponse::json(R"({"access_token":"jeton-)" + userID.toUtf8() + R"(","refresh_token":"r-)"
                + userID.toUtf8() + R"(","expires_in":3600,"token_type":"bearer","user":{"id":")" + userID.toUtf8()
                + R"(","email":"b@example.org"}})"));
        QCoro::waitFor(m_machine->account->signIn(QStringLiteral("b@example.org"), QStringLiteral("motdepasse")));
        ASSERT_EQ(m_machine->account->session()->userID, userID);
        QCoro::waitFor(m_machine->store->waitForLoad());
    }

    // The path must match whole: asking for vimbo_progress does not count requests to
    // vimbo_progress_parts.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& table) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_server.requests()) {
            if (request.method == method && request.path == QStringLiteral("/rest/v1/") + table)
                found.append(request);
        }
        return found;
    }

    void drive(QCoro::Task<> task) { TestTasks::drive(std::move(task), m_clock); }
    /// Lets the run under way end without moving the clock.
    void settle(const SyncService& sync)
    {
        while (sync.state() == SyncService::State::syncing)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    // Built from m_defaults, so it must stay declared after it.
    AppSettings m_settings { m_defaults };
    // Declared after the sandbox and the settings it uses, so it is destroyed before them.
    std::unique_ptr<SyncMachine> m_machine;

private:
    [[nodiscard]] FakeResponse answerTo(const RecordedRequest& request) const
    {
        if (request.method != "GET")
            return FakeResponse::json("", 201);
        return FakeResponse::json(m_rows.value(request.path, "[]"));
    }

    QHash<QString, QByteArray> m_rows;
    std::optional<std::pair<QByteArray, QString>> m_hold;
    std::optional<RecordedRequest> m_heldRequest;
    FakeHttpServer::Reply m_held;
};
