// A guest joining a shared viewing in the running program: the title starts from the library, or
// the program says it is missing and opens the release picker for it; the end of the séance is
// told in the main window's banner.
#include "App/AppState.h"
#include "AppContainerFixture.h"
#include "AppTestSupport.h"
#include "Models/MediaKey.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/BackendDate.h"
#include "Services/Account/WatchTogetherService.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the program's container against a fake backend that describes the shared viewing from a
// single field, seance. Each test fills it with hostOffers(), enters as the guest with join(),
// then looks for the result in the store's history and banner or in the app state's pending
// download. hostOffers() has to come before join(), since an empty field makes the backend answer
// that there is no séance. Emptying the field after joining plays the host leaving.
class WatchTogetherWiringTest : public AppContainerFixture
{
protected:
    void SetUp() override
    {
        useLibraryFolders();
        AppTest::writeVideo(sandbox.path(u"Bibliothèque/Films/Un.Film.2020.1080p.mkv"_s));
        prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoFetchMetadata(false); });
        // Expires an hour ahead, and its user u-1 differs from the host_id u-2 that hostOffers()
        // writes, so guest and host are two people.
        const AccountSession session { u"acces-1"_s, u"renouvellement-1"_s,
            QDateTime::currentDateTimeUtc().addSecs(3600), u"u-1"_s, u"a@example.org"_s };
        ASSERT_TRUE(
            SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
        // The handler captures the fixture and reads seance at each request, so a test changes the
        // answer just by assigning the field. Other GETs get an empty list, other methods a 201
        // without a body.
        metadata.fallback([this](const RecordedRequest& request) {
            if (request.path == u"/rest/v1/rpc/vimbo_seance"_s)
                return FakeResponse::json(seance.isEmpty() ? "[]" : QJsonDocument(QJsonArray { seance }).toJson());
            return request.method == "GET" ? FakeResponse::json("[]") : FakeResponse::json("", 201);
        });
        AppContainer& made = make();
        QCoro::waitFor(made.bootstrap());
        // The tests take items().first() as their film, which needs this one item to be there.
        ASSERT_EQ(made.store()->items().size(), 1);
    }

    /// The session Alice hosts, on a title of that key.
    void hostOffers(const QString& mediaKey, const QString& title)
    {
        // updated_at is the present moment, so the row reads as one the host has just refreshed.
        seance = QJsonObject { { u"id"_s, u"ABC234"_s }, { u"host_id"_s, u"u-2"_s }, { u"host_name"_s, u"Alice"_s },
            { u"media_key"_s, mediaKey }, { u"title"_s, title },
            { u"poster_url"_s, u"https://image.tmdb.org/t/p/w342/p.jpg"_s }, { u"position"_s, 600.0 },
            { u"duration"_s, 7200.0 }, { u"is_playing"_s, true },
            { u"updated_at"_s, BackendDate::text(QDateTime::currentDateTimeUtc()) } };
    }
    void join()
    {
        // Typed in lower case although the row's id is ABC234; the fake answers by path and does
        // not look at the code.
        QCoro::waitFor(container->watchTogether()->join(u"abc234"_s));
        ASSERT_EQ(container->watchTogether()->role(), WatchTogetherService::Role::guest);
    }

    QJsonObject seance;
};

TEST_F(WatchTogetherWiringTest, AJoinedTitleThatTheLibraryHoldsStartsFromIt)
{
    const LibraryItem film = container->store()->items().first();
    hostOffers(MediaKey::make(film.media.kind, film.media.tmdbID, film.media.title, film.media.year), film.media.title);
    join();
    // Polled, because playback may be recorded after join() has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QList<HistoryEntry>& history = container->store()->history();
        return std::any_of(history.cbegin(), history.cend(), [&film](const HistoryEntry& entry) {
            return entry.mediaID == film.id() && entry.event == HistoryEvent::started;
        });
    }));
    EXPECT_FALSE(container->appState()->pendingDownload());
}

TEST_F(WatchTogetherWiringTest, AJoinedTitleMissingFromTheLibraryIsAnnouncedAndOfferedForDownload)
{
    // The library holds one film and no series, so this key cannot match anything in it.
    hostOffers(u"series:tmdb:1399"_s, u"Le Trône"_s);
    join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return container->appState()->pendingDownload().has_value(); }));
    const std::optional<PendingDownload> request = container->appState()->pendingDownload();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->query.title, u"Le Trône"_s);
    EXPECT_EQ(request->query.kind, MediaKind::series);
    // The séance row carries no year, so the search must go out without one.
    EXPECT_FALSE(request->query.year);
    EXPECT_EQ(request->posterURL, u"https://image.tmdb.org/t/p/w342/p.jpg"_s);
    ASSERT_TRUE(container->store()->banner());
    EXPECT_EQ(container->store()->banner()->kind(), BannerMessage::Kind::info);
    EXPECT_EQ(container->store()->banner()->text(),
        u"« Le Trône » n'est pas dans votre médiathèque : téléchargez‑le pour rejoindre la séance."_s);
}

// The host ends the séance (its row is gone): the guest's main window says so.
TEST_F(WatchTogetherWiringTest, TheGuestIsToldWhenTheHostEndsTheSeance)
{
    // A title the library holds, so the banner checked below cannot be the one about a missing
    // title.
    const LibraryItem film = container->store()->items().first();
    hostOffers(MediaKey::make(film.media.kind, film.media.tmdbID, film.media.title, film.media.year), film.media.title);
    join();

    // From here the backend answers "[]". Nothing is pushed to the guest, who learns of it from a
    // later request.
    seance = {};

    ASSERT_TRUE(
        TestWait::until([&] { return container->watchTogether()->role() == WatchTogetherService::Role::none; }));
    // Not waited for: the banner must already be up when the role is seen to be none.
    ASSERT_TRUE(container->store()->banner());
    EXPECT_EQ(container->store()->banner()->text(), u"L'hôte a mis fin à la séance."_s);
    EXPECT_EQ(container->store()->banner()->kind(), BannerMessage::Kind::info);
}

} // namespace
