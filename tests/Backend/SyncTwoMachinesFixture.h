#pragma once

#include "PeerFixture.h"
#include "Platform/UserDefaults.h"
#include "SyncMachine.h"
#include "TestSandbox.h"
#include "TitleFixtures.h"

#include <QCoroTask>
#include <memory>

/// Two computers of one account, each with its own library database, signed in at the test peer.
class SyncTwoMachinesFixture : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        m_settings.setAutoFetchMetadata(false);
        m_settings.setRenameAfterMatch(false);
        a = std::make_unique<SyncMachine>(
            m_sandbox.path(QStringLiteral("a/vimbo.sqlite")), *m_client, *m_machinesClock, m_settings);
        b = std::make_unique<SyncMachine>(
            m_sandbox.path(QStringLiteral("b/vimbo.sqlite")), *m_client, *m_machinesClock, m_settings);
        QCoro::waitFor(a->account->signUp(QStringLiteral("anne@example.org"), QStringLiteral("motdepasse")));
        QCoro::waitFor(b->account->signIn(QStringLiteral("anne@example.org"), QStringLiteral("motdepasse")));
        ASSERT_TRUE(a->account->isSignedIn() && b->account->isSignedIn());
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
    }
    /// The same title as another computer holds it: other local ids, the same portable key.
    static LibraryItem elsewhere(LibraryItem item)
    {
        const auto renamed = [](const QString& id) { return id + QStringLiteral("-b"); };
        item.media.id = renamed(item.media.id);
        item.media.libraryKey = QStringLiteral("/ailleurs/") + item.media.title;
        for (VideoFile& file : item.files) {
            file.id = renamed(file.id);
            file.mediaID = item.media.id;
            file.path = QStringLiteral("/ailleurs/") + item.media.title + QLatin1Char('/') + file.filename;
        }
        item.progress.clear();
        item.userData = UserData { .mediaID = item.media.id };
        return item;
    }
    /// A film identified on TMDB, of `files` files, as a scan and an identification leave it.
    static LibraryItem film(const QString& title, qint64 tmdbID, int files = 1)
    {
        const QDateTime added = QDateTime::currentDateTimeUtc().addDays(-1);
        LibraryItem item = TitleFixtures::film(title, 2001);
        item.media.tmdbID = tmdbID;
        item.media.libraryKey = QStringLiteral("/ici/") + title;
        item.media.sortTitle = Media::sortKey(title);
        item.media.addedAt = added;
        item.media.updatedAt = added;
        for (int index = 0; index < files; ++index)
            (void)TitleFixtures::addFile(item);
        for (VideoFile& file : item.files) {
            file.path = QStringLiteral("/ici/") + title + QLatin1Char('/') + file.filename;
            file.size = 1'000'000;
            file.addedAt = added;
        }
        return item;
    }
    /// The same titles on both computers.
    void plantBoth(const LibraryItem& item)
    {
        a->plant(item);
        b->plant(elsewhere(item));
    }
    static void expectSynced(const SyncMachine& machine)
    {
        EXPECT_EQ(machine.sync->state(), SyncService::State::idle) << machine.sync->failure().toStdString();
    }

    Clock* m_machinesClock = &Clock::system(); ///< a suite may give the computers its own
    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    std::unique_ptr<SyncMachine> a;
    std::unique_ptr<SyncMachine> b;
};
