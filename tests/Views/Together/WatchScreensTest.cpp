// The watch-together page, its running-session card, the title page's sheet and the bar through
// their view models, on the watch-together service over the in-process backend tables.
#include "App/AppState.h"
#include "App/PendingDownload.h"
#include "Services/Account/BackendDate.h"
#include "ServicesFixture.h"
#include "Together/SeanceCard.h"
#include "Together/SeancePage.h"
#include "Together/WatchTogetherBarModel.h"
#include "Together/WatchTogetherSheetModel.h"
#include "WatchStage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Situation = WatchScreen::Situation;

// Exercises the screen models directly, without loading any QML. The first tests check rules that
// need no services: cleaning a code, enabling the join and choosing candidates. The others attach
// several models to one person's service, act through one of them and check that the rest follow,
// since the session lives in the service and not in a model. Starting something is followed by
// waiting for the answer, and the clock is run on when one side has to learn what the other did.
LibraryItem seanceItem(const QString& title, int day, bool withFile = true)
{
    LibraryItem item;
    item.media.id = u"id-"_s + title;
    item.media.title = title;
    item.media.addedAt = QDateTime(QDate(2026, 1, 1).addDays(day), QTime(12, 0), Qt::UTC);
    // A title without a file is kept out of the candidates, which the candidates test relies on.
    if (withFile)
        item.files.append(VideoFile { .id = u"file-"_s + title });
    return item;
}

// Keeps the order of the items, so one comparison checks both which titles were chosen and how
// they were sorted.
QStringList seanceTitles(const QList<LibraryItem>& items)
{
    QStringList titles;
    for (const LibraryItem& item : items)
        titles.append(item.media.title);
    return titles;
}

TEST(WatchScreenRules, TheCodeFieldKeepsAtMostSixUpperCaseLettersAndDigits)
{
    // Cleaning drops what is neither letter nor digit, raises the case and cuts to six, so
    // "k7m2qx9p" becomes K7M2QX.
    const struct
    {
        QString typed;
        QString kept;
    } cases[] = {
        { u"ab-c 2d"_s, u"ABC2D"_s }, // lower case, a dash and a space
        { u"k7m2qx9p"_s, u"K7M2QX"_s }, // eight pasted: the first six
        { u"ABCDEFGH"_s, u"ABCDEF"_s }, // already clean, cut to six
        { u"  ab.c—d!\n"_s, u"ABCD"_s }, // punctuation and line breaks go
        { u"été"_s, u"ÉTÉ"_s }, // accented letters stay
        { QString(), QString() },
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(SeancePage::cleanedCode(typed), kept) << typed.toStdString();

    // The setter cleans as well, so the page never holds the raw "a-b c".
    SeancePage page;
    page.setCode(u"a-b c"_s);
    EXPECT_EQ(page.code(), u"ABC"_s);
}

TEST(WatchScreenRules, JoiningEnablesFromFourCharactersCountedAsTheyAreSeen)
{
    SeancePage page;
    page.setCode(u"ABC"_s);
    EXPECT_FALSE(page.canJoin());
    page.setCode(u"ABCD"_s);
    EXPECT_TRUE(page.canJoin());

    // The sheet trims spaces and tabs, then counts visible characters. "abe" plus a combining
    // accent is four code units but three characters, so it stays disabled; with one more letter
    // it reaches four.
    const struct
    {
        QString typed;
        bool enabled;
    } cases[] = {
        { u"abc"_s, false },
        { u"abcd"_s, true },
        { u"  abc\t "_s, false }, // spaces and tabs around do not count
        { u" ab3k "_s, true },
        { u"abe\u0301"_s, false }, // four code units, three characters
        { u"abce\u0301"_s, true },
        { u"abc\n"_s, true }, // a line break is not trimmed by this test
    };
    // No services are given here: the length of the code alone decides.
    WatchTogetherSheetModel sheet;
    for (const auto& [typed, enabled] : cases) {
        sheet.setEnteredCode(typed);
        EXPECT_EQ(sheet.canJoin(), enabled) << typed.toStdString();
        EXPECT_EQ(sheet.enteredCode(), typed) << "the sheet keeps the code as typed";
    }
}

TEST(WatchScreenRules, CandidatesAreTitlesWithFilesNewestFirstOrSearchedInLibraryOrderFourteenAtMost)
{
    // Day 40 makes this the most recent title of all, so it would come first if titles without
    // files were not dropped.
    QList<LibraryItem> library { seanceItem(u"Sans fichier"_s, 40, false) };
    for (int i = 0; i < 20; ++i)
        library.append(seanceItem(u"Film %1"_s.arg(i), i));
    // Both share day 5 with "Film 5", just beyond the cut: Film 19 down to Film 6 already fill the
    // fourteen places.
    library.append(seanceItem(u"Jumeau A"_s, 5));
    library.append(seanceItem(u"Jumeau B"_s, 5));

    const QStringList newest = seanceTitles(SeancePage::candidatesOf(library, QString()));
    EXPECT_EQ(newest.size(), 14);
    EXPECT_EQ(newest.first(), u"Film 19"_s);
    EXPECT_FALSE(newest.contains(u"Sans fichier"_s)) << "a title without files cannot host";
    // The fourteenth and last entry, index 13: 19 - 13 = 6.
    EXPECT_EQ(newest.mid(13), QStringList { u"Film 6"_s });

    // Equal dates need a stable sort: "Après", a day newer, moves to the front while the twins
    // keep their order.
    QList<LibraryItem> twins { seanceItem(u"Jumeau A"_s, 5), seanceItem(u"Jumeau B"_s, 5), seanceItem(u"Après"_s, 6) };
    EXPECT_EQ(seanceTitles(SeancePage::candidatesOf(twins, QString())),
        (QStringList { u"Après"_s, u"Jumeau A"_s, u"Jumeau B"_s }))
        << "titles added together keep the library's order";

    // The search is trimmed and ignores case. "film 1" matches Film 1 and Film 10 to Film 19,
    // eleven titles.
    const QStringList searched = seanceTitles(SeancePage::candidatesOf(library, u" \tfilm 1"_s));
    EXPECT_EQ(searched.size(), 11);
    EXPECT_EQ(searched.mid(0, 2), (QStringList { u"Film 1"_s, u"Film 10"_s })) << "the library's order, no sorting";
    EXPECT_EQ(seanceTitles(SeancePage::candidatesOf(library, u"film"_s)).first(), u"Film 0"_s);
    // Twenty titles match, so the limit of fourteen applies to searches too.
    EXPECT_EQ(SeancePage::candidatesOf(library, u"film"_s).size(), 14);
    EXPECT_EQ(SeancePage::candidatesOf(library, u"   "_s).size(), 14) << "spaces only search nothing";
    EXPECT_TRUE(SeancePage::candidatesOf(library, u"dune"_s).isEmpty());

    SeancePage page;
    EXPECT_EQ(page.emptyText(), u"Votre médiathèque est vide : téléchargez un titre pour ouvrir une séance."_s);
    // The message depends on the raw field, while candidatesOf treats the same spaces as no
    // search.
    page.setSearch(u"  "_s);
    EXPECT_EQ(page.emptyText(), u"Aucun titre ne correspond."_s) << "a field of spaces is not empty";
}

/// Alice and Bruno, each with the watch-together screens over their own service, on one library
/// that holds "Matrix" with a file.
class WatchScreensTest : public ServicesFixture
{
protected:
    using Side = WatchStage::Side;

    void SetUp() override
    {
        // Film 603 gives the media key movie:tmdb:603, by which the tests expect a session to find
        // this copy again.
        matrix = addMedia(u"Matrix"_s, MediaKind::movie, 603);
        addFile(matrix, u"Matrix.mkv"_s);
        open();
        alice.watch->setOwnName([] { return OwnName { u"Alice"_s, u"alice"_s }; });
        // Bruno's display name is left empty; only his username is set.
        bruno.watch->setOwnName([] { return OwnName { QString(), u"bruno"_s }; });
    }

    // The service and the account must come from the same side, or a model would show one person's
    // session under another's sign-in.
    template <typename Model> void give(Model& model, Side& side)
    {
        LibraryActions::Services given = services();
        given.watchTogether = side.watch.get();
        given.account = side.account.get();
        model.setServices(given);
    }

    /// Runs what a screen started on `side` until the service has answered.
    template <typename Call> void act(Side& side, Call call)
    {
        // Sleepers are dropped only when this side is in no session; during one, its loop still
        // needs its own sleeper to be woken.
        if (side.watch->role() == WatchTogetherService::Role::none)
            side.clock.forgetSleepers(); // only a loop that ended can be sleeping
        call();
        // Returns once the service is idle, so the assertions that follow read the outcome and not
        // the request in progress.
        stage.until([&] { return !side.watch->isWorking(); });
    }

    /// A session of a title this library lacks, hosted by someone without a name.
    void plantForeignSession()
    {
        // The row is written straight into the backend tables, so no service here holds the host
        // role. Its time comes from the fixture's clock, which keeps it current for the services.
        // The key series:tmdb:1399 matches nothing in a library that holds only film 603.
        stage.tables.plantSession(QJsonObject { { u"id"_s, u"GOT234"_s }, { u"host_id"_s, u"utilisateur-alice"_s },
            { u"host_name"_s, QString() }, { u"media_key"_s, u"series:tmdb:1399"_s },
            { u"title"_s, u"Game of Thrones"_s }, { u"position"_s, 0.0 }, { u"duration"_s, 0.0 },
            { u"is_playing"_s, false }, { u"updated_at"_s, BackendDate::text(clock.now()) } });
    }

    Media matrix;
    FakeHttpServer server;
    // Built on the server above it and the source of the two references below, so this order must
    // be kept.
    WatchStage stage { clock, server };
    Side& alice = stage.add(u"alice"_s);
    Side& bruno = stage.add(u"bruno"_s);
};

TEST_F(WatchScreensTest, HostingFromATileShowsTheCardWithItsCodeAndTheInvitationCopiesExactly)
{
    SeancePage page;
    SeanceCard card;
    WatchTogetherBarModel bar;
    give(page, alice);
    give(card, alice);
    give(bar, alice);
    ASSERT_EQ(page.situation(), Situation::Choosing);
    ASSERT_EQ(page.candidates().size(), 1);
    EXPECT_FALSE(bar.hasSession()) << "no bar outside a session";

    // Takes the identifier from the candidate's map, as a tile does, instead of using matrix.id.
    act(alice, [&] { page.host(page.candidates().first().toMap().value(u"mediaID"_s).toString()); });

    ASSERT_EQ(page.situation(), Situation::InSession);
    const QString code = card.sessionCode();
    EXPECT_EQ(code.size(), 6);
    EXPECT_EQ(stage.tables.session(code)->value(u"media_key"_s).toString(), u"movie:tmdb:603"_s);
    EXPECT_EQ(card.title(), u"Matrix"_s);
    EXPECT_TRUE(card.isHost());
    EXPECT_EQ(card.roleLine(), u"Vous menez la séance."_s);
    EXPECT_EQ(card.present(), QString());
    EXPECT_EQ(card.nobodyText(), u"Personne n'a encore rejoint."_s);
    EXPECT_EQ(card.leaveLabel(), u"Mettre fin à la séance"_s);
    EXPECT_TRUE(card.hasLocalCopy()) << "found by the key hosting sent";
    EXPECT_EQ(bar.title(), u"Matrix"_s);
    EXPECT_EQ(bar.detail(), u"Vous menez · code "_s + code + u" · aucun invité"_s);

    // Puts other text on the clipboard first, so the comparison cannot pass on something left
    // there earlier.
    QGuiApplication::clipboard()->setText(u"autre chose"_s);
    EXPECT_FALSE(card.copied());
    card.copyInvitation();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *alice.watch->invitation());
    EXPECT_TRUE(card.copied());

    act(alice, [&] { card.leave(); });
    // Hosting again must give a different code; the copied mark belongs to one session and must
    // not carry over.
    act(alice, [&] { page.host(matrix.id); });
    ASSERT_NE(card.sessionCode(), code);
    EXPECT_FALSE(card.copied()) << "a new session has its invitation still to copy";
}

TEST_F(WatchScreensTest, AGuestFollowsTheHostOnEveryScreenAndLeavingFromTheBarBringsBackTheChoices)
{
    SeancePage hostPage;
    give(hostPage, alice);
    act(alice, [&] { hostPage.host(matrix.id); });
    const QString code = alice.watch->code();

    SeancePage page;
    SeanceCard card;
    WatchTogetherSheetModel sheet;
    WatchTogetherBarModel bar;
    // The four models share Bruno's service and differ in type, so they are reached through their
    // common base.
    for (WatchScreenModel* model : std::initializer_list<WatchScreenModel*> { &page, &card, &sheet, &bar })
        give(*model, bruno);
    sheet.setMediaID(matrix.id);
    EXPECT_EQ(sheet.entryLabel(), u"Regarder à deux"_s);
    EXPECT_EQ(sheet.entrySymbol(), u"person.2"_s);
    // Sent in lower case: the page raises it again, which is why its code can equal the original
    // after leaving.
    page.setCode(code.toLower());
    ASSERT_TRUE(page.canJoin());
    // Only the page acts; the sheet, card and bar must pick up the session from the shared
    // service.
    act(bruno, [&] { page.join(); });

    ASSERT_EQ(page.situation(), Situation::InSession);
    EXPECT_EQ(sheet.situation(), Situation::InSession) << "a session joined on the page shows on the sheet";
    EXPECT_EQ(sheet.entryLabel(), u"Séance en cours"_s);
    EXPECT_EQ(sheet.entrySymbol(), u"person.2.fill"_s);
    EXPECT_EQ(card.roleLine(), u"Vous suivez Alice."_s);
    EXPECT_EQ(card.leaveLabel(), u"Quitter"_s);
    EXPECT_EQ(sheet.leadLine(), u"Séance de Alice"_s);
    EXPECT_EQ(sheet.leaveLabel(), u"Quitter la séance"_s);
    EXPECT_EQ(bar.detail(), u"Aligné sur Alice"_s);

    // Participants are known only once the loops on both sides have run, so the guest count and
    // the names are checked after this.
    stage.runFor(4s);
    WatchTogetherBarModel hostBar;
    give(hostBar, alice);
    EXPECT_EQ(hostBar.detail(), u"Vous menez · code "_s + code + u" · 1 invité"_s);
    EXPECT_EQ(card.present(), u"Alice"_s) << "the guest's card lists the host, not the guest itself";
    EXPECT_EQ(sheet.participants(), QStringList { u"Alice"_s });

    // Leaves a title page on the path, so that open() has to both select the section and clear the
    // path.
    appState.push(AppRoute::media(matrix.id));
    bar.open();
    EXPECT_EQ(appState.selection(), SidebarSelection::ofSection(SidebarSection::seance));
    EXPECT_TRUE(appState.path().isEmpty());

    // Called without act() on purpose: the checks below must hold before the backend has answered.
    bar.leave();
    EXPECT_EQ(page.situation(), Situation::Choosing) << "at once, before the backend answers";
    EXPECT_EQ(sheet.situation(), Situation::Choosing);
    EXPECT_FALSE(bar.hasSession());
    EXPECT_EQ(page.code(), code) << "the typed code stays";
    // Runs the clock on so that Alice's loop can notice the departure before her role is read.
    stage.runFor(4s);
    EXPECT_EQ(alice.watch->role(), WatchTogetherService::Role::host) << "a guest leaving ends nothing for the host";
}

TEST_F(WatchScreensTest, ASessionWithoutNamesOrALocalCopyReadsItsDefaultsAndAsksForTheDownload)
{
    plantForeignSession();
    // Last seen is set 60 seconds ahead of the clock, so this nameless participant still counts as
    // present after the three seconds run below.
    stage.tables.plantPresence(QJsonObject { { u"session_id"_s, u"GOT234"_s }, { u"user_id"_s, u"u-sans-nom"_s },
        { u"display_name"_s, QString() }, { u"last_seen"_s, BackendDate::text(clock.now().addSecs(60)) } });
    SeanceCard card;
    WatchTogetherSheetModel sheet;
    WatchTogetherBarModel bar;
    give(card, bruno);
    give(sheet, bruno);
    give(bar, bruno);
    // The field keeps the spaces and lower case, so the join itself has to turn this into GOT234.
    sheet.setEnteredCode(u" got234 "_s);
    act(bruno, [&] { sheet.join(); });
    ASSERT_EQ(sheet.situation(), Situation::InSession);

    EXPECT_EQ(card.roleLine(), u"Vous suivez votre invitant."_s);
    EXPECT_EQ(sheet.leadLine(), u"Séance de votre invitant"_s);
    EXPECT_EQ(bar.detail(), u"Aligné sur votre invitant"_s);
    stage.runFor(3s);
    EXPECT_TRUE(sheet.participants().contains(u"Invité"_s)) << "a participant without a name";

    EXPECT_FALSE(card.hasLocalCopy());
    card.playOrDownload();
    // An assertion rather than an expectation, because the next lines dereference the pending
    // download.
    ASSERT_TRUE(appState.pendingDownload());
    EXPECT_EQ(appState.pendingDownload()->query.title, u"Game of Thrones"_s);
    EXPECT_EQ(appState.pendingDownload()->query.kind, MediaKind::series);
    EXPECT_EQ(sheet.situation(), Situation::InSession) << "asking for the download leaves the session going";
}

TEST_F(WatchScreensTest, AnUntitledSessionIsNamedAndTheLocalCopyPlaysByTheSharedRule)
{
    (void)stage.settle(alice, alice.watch->host(u"movie:tmdb:603"_s, QString(), std::nullopt));
    SeanceCard card;
    WatchTogetherBarModel bar;
    give(card, alice);
    give(bar, alice);
    EXPECT_EQ(card.title(), u"Séance en cours"_s);
    EXPECT_EQ(bar.title(), u"Séance en cours"_s);

    // The title is empty, so the copy can only have been found by the key movie:tmdb:603.
    ASSERT_TRUE(card.hasLocalCopy());
    // In this fixture a play request ends up among the refused ones, so one more refusal proves
    // that the card asked to play.
    const qint64 asked = refusedPlays.count();
    card.playOrDownload();
    EXPECT_EQ(refusedPlays.count(), asked + 1) << "played as any library play";
    EXPECT_FALSE(appState.pendingDownload());
}

TEST_F(WatchScreensTest, WhileAJoinRunsNeitherJoinButtonCanBePressed)
{
    plantForeignSession();
    SeancePage page;
    WatchTogetherSheetModel sheet;
    give(page, bruno);
    give(sheet, bruno);
    page.setCode(u"GOT234"_s);
    sheet.setEnteredCode(u"GOT234"_s);
    ASSERT_TRUE(page.canJoin());
    ASSERT_TRUE(sheet.canJoin());

    // Not wrapped in act(), so the checks below run while the request is pending. The sheet is
    // blocked too, because being busy is a state of the shared service.
    page.join();
    EXPECT_TRUE(page.isWorking());
    EXPECT_FALSE(page.canJoin());
    EXPECT_FALSE(sheet.canJoin());
    stage.until([&] { return !bruno.watch->isWorking(); });
    EXPECT_EQ(sheet.situation(), Situation::InSession);
}

TEST_F(WatchScreensTest, FailuresStayUnderTheChoicesUntilASessionAndSigningOutHidesIt)
{
    SeancePage page;
    give(page, bruno);
    // Two characters are below the four that enable the button, yet join() still runs and reports
    // the code as incomplete.
    page.setCode(u"ZZ"_s);
    act(bruno, [&] { page.join(); });
    EXPECT_EQ(page.lastError(), u"Code de séance incomplet."_s) << "Return joins whatever the button's state";
    page.setCode(u"ZZZZ99"_s);
    act(bruno, [&] { page.join(); });
    EXPECT_EQ(page.lastError(), u"Aucune séance ne porte le code ZZZZ99."_s);
    EXPECT_EQ(page.situation(), Situation::Choosing);

    // Planted only now: the earlier failure must still be there when the successful join clears
    // it.
    plantForeignSession();
    page.setCode(u"GOT234"_s);
    act(bruno, [&] { page.join(); });
    EXPECT_EQ(page.situation(), Situation::InSession);
    EXPECT_EQ(page.lastError(), QString()) << "no old failure under the session joined";

    // Signs out in the middle of a session; the page must show the signed-out state and not the
    // running card.
    stage.settle(bruno, bruno.account->signOut());
    EXPECT_EQ(page.situation(), Situation::SignedOut);
}

} // namespace
