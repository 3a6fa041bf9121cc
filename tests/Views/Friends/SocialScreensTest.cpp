// The friends page, a friend's page and the profile sheet through their view models on the social
// service over a fake backend, then drawn offscreen (PNGs in tests/data/screens of the build).
#include "App/AppState.h"
#include "Friends/FavoriteTitles.h"
#include "Friends/FriendProfilePage.h"
#include "Friends/FriendsPage.h"
#include "Friends/HandleField.h"
#include "Friends/ProfileHeader.h"
#include "Friends/ProfileSheet.h"
#include "HeldPool.h"
#include "HostilePictures.h"
#include "Platform/OutsideReading.h"
#include "SocialScreensFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Collects one key from a list of row maps, in row order, as strings. Booleans read "true" or
// "false", and a missing key gives an empty string instead of a shorter list, so positions still
// match the rows.
QStringList column(const QVariantList& rows, const char* key)
{
    QStringList values;
    for (const QVariant& row : rows)
        values.append(row.toMap().value(QString::fromLatin1(key)).toString());
    return values;
}

// Signs Anna in with three friends planted but does not refresh, so a test first sees a service
// that holds no profile and no friends. Link ids (z, b, c) differ from handles on purpose of the
// checks: bob's name is padded with blanks and cleo's is nothing but blanks.
class SocialScreensTest : public SocialScreensFixture
{
protected:
    void SetUp() override
    {
        openWithServers();
        plantProfile(u"a"_s, u"anna"_s, u"Anna Karina"_s);
        plantFriend(u"z"_s, u"vimbo"_s, u"L'équipe Vimbo"_s, {}, true);
        plantFriend(u"b"_s, u"bob"_s, u"  Bob Morane \n"_s, { u"movie:tmdb:603"_s, u"series:tmdb:1399"_s });
        plantFriend(u"c"_s, u"cleo"_s, u"   "_s, { u"movie:tmdb:680"_s });
        signIn();
    }
};

TEST_F(SocialScreensTest, TheFriendsPageListsOpensAndRemovesFriends)
{
    FriendsPage page;
    page.setSocial(social.get());
    page.setAppState(&appState);
    EXPECT_EQ(page.ownHandle(), QString()) << "no profile held before the first refresh";
    page.refresh();
    ASSERT_TRUE(settled());

    EXPECT_EQ(page.ownHandle(), u"anna"_s);
    const QVariantList rows = page.friends();
    EXPECT_EQ(column(rows, "handle"), (QStringList { u"vimbo"_s, u"bob"_s, u"cleo"_s }));
    EXPECT_EQ(column(rows, "name"), (QStringList { u"L'équipe Vimbo"_s, u"Bob Morane"_s, u"@cleo"_s }));
    // Cleo's handle already stands in for her name, so her second line is empty and the handle is
    // not shown twice.
    EXPECT_EQ(column(rows, "handleLine"), (QStringList { u"@vimbo"_s, u"@bob"_s, QString() }));
    EXPECT_EQ(column(rows, "pinned"), (QStringList { u"true"_s, u"false"_s, u"false"_s }));
    EXPECT_EQ(column(rows, "owner"), (QStringList { u"true"_s, u"false"_s, u"false"_s }));

    page.open(u"bob"_s);
    EXPECT_EQ(appState.path(), (QList<AppRoute> { AppRoute::friendProfile(u"bob"_s) }));

    // Clears what the refresh sent, so that a request recorded after this point can only come from
    // remove().
    socialServer.clearRequests();
    // remove() takes the link's id, not the handle: z is the pinned owner and b is bob.
    page.remove(u"z"_s);
    EXPECT_TRUE(socialServer.requests().isEmpty()) << "a pinned link is never removed";
    page.remove(u"b"_s);
    // The row leaves the list only after the backend's answer has been handled, so the test waits
    // for the new size.
    ASSERT_TRUE(until([&] { return page.friends().size() == 2; }));
    EXPECT_EQ(column(page.friends(), "handle"), (QStringList { u"vimbo"_s, u"cleo"_s }));
}

TEST_F(SocialScreensTest, TheHandleFieldHoldsANormalisedHandleAndEmptiesAfterAnAdd)
{
    // Elodie has a profile but is not yet a friend, so adding her can succeed, while no profile
    // has the handle "inconnu".
    plantProfile(u"e"_s, u"elodie"_s);
    HandleField field;
    field.setSocial(social.get());
    // Normalising lowers case, removes accents and drops spaces, @ and hyphens, but keeps digits
    // and underscores: "Forêt_Noire-2" becomes "foret_noire2".
    const std::vector<std::pair<QString, QString>> typed { { u"Forêt_Noire-2"_s, u"foret_noire2"_s },
        { u" @Été 42 "_s, u"ete42"_s }, { u"Jean-Luc"_s, u"jeanluc"_s }, { u"Élodie"_s, u"elodie"_s } };
    for (const auto& [text, held] : typed) {
        field.setText(text);
        EXPECT_EQ(field.text(), held) << text.toStdString();
    }
    // Two characters are too few to add and three are enough.
    field.setText(u"bo"_s);
    EXPECT_FALSE(field.canAdd());
    field.setText(u"bob"_s);
    EXPECT_TRUE(field.canAdd());

    (void)social->refresh(); // busy: the button waits
    // The field still holds "bob", accepted a moment ago, so only the running refresh can turn
    // this to false.
    EXPECT_FALSE(field.canAdd());
    ASSERT_TRUE(settled());

    field.setText(u"inconnu"_s);
    field.add();
    ASSERT_TRUE(settled());
    EXPECT_EQ(field.text(), u"inconnu"_s) << "a failed add keeps the text to correct";
    EXPECT_EQ(social->lastError(), u"Personne ne porte @inconnu."_s);

    field.setText(u"elodie"_s);
    field.add();
    // Typed while the add is under way: the handle was taken when add() was called, so this text
    // cannot change who is added.
    field.setText(u"tape_pendant"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(field.text(), QString()) << "what was typed meanwhile goes with the added handle";
    // The earlier refresh brought three friends, and elodie makes four.
    ASSERT_EQ(social->friends().size(), 4);
    // A successful add also clears the error that the failed one left.
    EXPECT_EQ(social->lastError(), std::nullopt);
}

TEST_F(SocialScreensTest, AFriendsPageShowsTheirFavouritesAndAStrangerStillGetsAPage)
{
    FriendProfilePage bob;
    bob.setSocial(social.get());
    bob.setHandle(u"bob"_s);
    bob.reload();
    // Nothing is held yet, but the service is at work, so the page speaks of loading rather than
    // of an empty list.
    EXPECT_EQ(bob.countLine(), u"Chargement…"_s);
    EXPECT_EQ(bob.emptyMessage(), u"Ses coups de cœur arrivent."_s);
    // Exactly one favourites request is expected, and the service must be idle again before the
    // results are read.
    ASSERT_TRUE(until([&] { return requestsTo("POST", Favorites) == 1 && !social->isWorking(); }));

    EXPECT_EQ(bob.name(), u"Bob Morane"_s);
    EXPECT_EQ(bob.countLine(), u"2 coups de cœur"_s);
    EXPECT_EQ(column(bob.favorites(), "mediaKey"), (QStringList { u"movie:tmdb:603"_s, u"series:tmdb:1399"_s }));
    EXPECT_FALSE(bob.owner());

    // These pages never call reload(): they read the friends and favourites that bob's load left
    // in the shared service. "Bob" with a capital matches no friend, since handles are compared
    // exactly, and so gets a stranger's page.
    const std::vector<std::tuple<QString, QString, QString, bool>> pages {
        { u"cleo"_s, u"@cleo"_s, u"1 coup de cœur"_s, false },
        { u"vimbo"_s, u"L'équipe Vimbo"_s, u"Aucun coup de cœur pour l'instant"_s, true },
        { u"zoe"_s, u"@zoe"_s, u"Aucun coup de cœur pour l'instant"_s, false },
        { u"Bob"_s, u"@Bob"_s, u"Aucun coup de cœur pour l'instant"_s, false },
    };
    for (const auto& [handle, name, count, owner] : pages) {
        FriendProfilePage other;
        other.setSocial(social.get());
        other.setHandle(handle);
        EXPECT_EQ(other.name(), name) << handle.toStdString();
        EXPECT_EQ(other.countLine(), count) << handle.toStdString();
        EXPECT_EQ(other.owner(), owner) << handle.toStdString();
        EXPECT_TRUE(other.avatarSource().isEmpty());
    }
    FriendProfilePage zoe;
    zoe.setSocial(social.get());
    zoe.setHandle(u"zoe"_s);
    // The initial comes from the handle itself, not from the @ that leads the name shown.
    EXPECT_EQ(zoe.initial(), u"Z"_s);
    EXPECT_EQ(zoe.emptyMessage(), u"@zoe n'a encore rien mis en coup de cœur."_s);
}

TEST_F(SocialScreensTest, AFailedFavouritesLoadIsSaidInsteadOfAnEmptyList)
{
    // Only the first favourites request meets this 503; the one sent when the tab opens gets the
    // backend's usual answer.
    backend.interpose("POST", Favorites, FakeResponse::json("", 503));
    FriendProfilePage bob;
    bob.setSocial(social.get());
    bob.setHandle(u"bob"_s);
    ProfileSheet sheet;
    sheet.setSocial(social.get());
    bob.reload();
    ASSERT_TRUE(until([&] { return requestsTo("POST", Favorites) == 1 && !social->isWorking(); }));

    EXPECT_EQ(bob.emptyMessage(), u"Le serveur a répondu 503."_s);
    // The sheet loaded nothing itself. It reports the failure of bob's page because both view
    // models read the same service.
    EXPECT_EQ(sheet.friendsHint(), u"Le serveur a répondu 503."_s);

    // Once loaded, the favourites are shown: an empty answer reads as such again.
    sheet.setTab(u"friends"_s);
    ASSERT_TRUE(until([&] { return requestsTo("POST", Favorites) == 2 && !social->isWorking(); }));
    EXPECT_EQ(sheet.friendsHint(), QString());
    // Bob has two favourites by now, but emptyMessage() only gives the words an empty list would
    // show. Here it proves that the error no longer takes their place.
    EXPECT_EQ(bob.emptyMessage(), u"@bob n'a encore rien mis en coup de cœur."_s);
}

TEST_F(SocialScreensTest, TheFriendsTabLoadsOnEachVisitAndGroupsByFriend)
{
    ProfileSheet sheet;
    sheet.setSocial(social.get());
    EXPECT_EQ(sheet.tab(), u"mine"_s);
    // The hint depends on what the service holds: without friends it invites to add one, and with
    // friends but no favourites it says they have none.
    EXPECT_EQ(sheet.friendsHint(), u"Ajoutez quelqu'un par son @ pour voir ce qu'il aime."_s);
    drive(social->refresh());
    EXPECT_EQ(sheet.friendsHint(), u"Vos amis n'ont encore rien mis en coup de cœur."_s);

    // Each arrival on the tab sends a request, so the request count equals the visit number. The
    // sheet goes to another tab at the end of each round so that the next setTab() is a real
    // change.
    for (int visit = 1; visit <= 2; ++visit) {
        sheet.setTab(u"friends"_s);
        // On the first visit nothing is held, so the loading text shows. On the second, the
        // earlier favourites stay up during the reload and no hint is needed.
        EXPECT_EQ(sheet.friendsHint(), visit == 1 ? u"Chargement…"_s : QString());
        ASSERT_TRUE(until([&] { return requestsTo("POST", Favorites) == visit && !social->isWorking(); }));
        sheet.setTab(u"add"_s);
    }
    const QVariantList groups = sheet.groups();
    // The owner has no favourites and therefore no group.
    EXPECT_EQ(column(groups, "handle"), (QStringList { u"bob"_s, u"cleo"_s }));
    EXPECT_EQ(groups.first().toMap().value(u"favorites"_s).toList().size(), 2);
    EXPECT_EQ(sheet.friendsHint(), QString());

    // Without friends the invitation to add one wins over favourites still held.
    backend.interpose("GET", u"/rest/v1/vimbo_friends"_s, FakeResponse::json("[]"));
    drive(social->refresh());
    ASSERT_TRUE(social->friends().isEmpty());
    // The service keeps the favourites it had loaded after the friends are gone, yet groups() must
    // be empty: it shows only favourites whose friend is still listed.
    ASSERT_FALSE(social->friendFavorites().isEmpty());
    EXPECT_EQ(sheet.friendsHint(), u"Ajoutez quelqu'un par son @ pour voir ce qu'il aime."_s);
    EXPECT_TRUE(sheet.groups().isEmpty());
}

TEST_F(SocialScreensTest, FavouriteTilesOpenTheLibraryOrTheRemotePageAndAskTmdbOncePerTitle)
{
    Media held = addMedia(u"Matrix"_s, MediaKind::movie, 603);
    held.posterURL = artwork.baseUrl().toString() + u"/matrix.png"_s;
    ASSERT_TRUE(database->upsert(held));
    // SetUp() opened everything before Matrix was in the database, so the services are opened
    // again for the store to know the title.
    openWithServers();
    tmdbHost.route("GET", "/3/tv/1399",
        FakeResponse::json(
            R"({"id":1399,"name":"Le Trône de fer","first_air_date":"2011-04-17","overview":"Neuf familles nobles."})"));
    FavoriteTitles titles;
    titles.setStore(store.get());
    titles.setAppState(&appState);
    const auto favorite = [](const QString& kind, qint64 id) {
        return QVariantMap { { u"kind"_s, kind }, { u"tmdbID"_s, id } };
    };

    EXPECT_EQ(titles.title(favorite(u"movie"_s, 603)).value(u"title"_s), u"Matrix"_s);
    EXPECT_TRUE(tmdbHost.requests().isEmpty()) << "a library title needs no network";
    // The first call returns a placeholder and starts the fetch. The second finds it under way,
    // and the polling below calls the same method again and again, yet one request must serve them
    // all.
    EXPECT_EQ(titles.title(favorite(u"series"_s, 1399)).value(u"title"_s), u"…"_s);
    EXPECT_EQ(titles.title(favorite(u"series"_s, 1399)).value(u"title"_s), u"…"_s);
    ASSERT_TRUE(until([&] { return titles.title(favorite(u"series"_s, 1399)).value(u"title"_s) != u"…"_s; }));
    EXPECT_EQ(titles.title(favorite(u"series"_s, 1399)).value(u"title"_s), u"Le Trône de fer"_s);
    qsizetype asked = 0;
    // Requests for this title in en-US are left out of the tally, so the check bears on the fetch
    // in the interface's own language.
    for (const RecordedRequest& request : tmdbHost.requests())
        asked += request.path == u"/3/tv/1399"_s && request.queryValue(u"language"_s) != u"en-US"_s ? 1 : 0;
    EXPECT_EQ(asked, 1);

    // An id of 0 is refused: open() returns false and the path stays empty.
    EXPECT_FALSE(titles.open(favorite(u"movie"_s, 0)));
    EXPECT_TRUE(appState.path().isEmpty());
    EXPECT_TRUE(titles.open(favorite(u"movie"_s, 603)));
    EXPECT_TRUE(titles.open(favorite(u"series"_s, 1399)));
    // A title found in the library opens by its library id, any other by its TMDB id and kind. The
    // two routes pile up in the order they were opened.
    EXPECT_EQ(
        appState.path(), (QList<AppRoute> { AppRoute::media(held.id), AppRoute::remote(1399, MediaKind::series) }));
}

TEST_F(SocialScreensTest, TheProfileHeaderCopiesSeedsAndSavesTheName)
{
    ProfileHeader header;
    header.setSocial(social.get());
    header.setAccount(account.get());
    header.setStore(store.get());
    // Before a profile is loaded there is no handle: the initial is a question mark, the line
    // shows the account's address and copying puts nothing on the clipboard.
    EXPECT_EQ(header.initial(), u"?"_s);
    EXPECT_EQ(header.handleLine(), u"anna@example.org"_s);
    header.copyHandle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());

    // A name typed before the profile arrives must not survive: once open() has loaded it, the
    // field is seeded with "Anna Karina".
    header.setName(u"tapé trop tôt"_s);
    header.open();
    ASSERT_TRUE(settled());
    EXPECT_EQ(header.name(), u"Anna Karina"_s);
    EXPECT_EQ(header.handleLine(), u"@anna"_s);
    EXPECT_EQ(header.initial(), u"A"_s);
    EXPECT_FALSE(header.owner());
    // No favourite, three friends and no seen title: the zeros take the singular, the 3 takes the
    // plural.
    EXPECT_EQ(column(header.counters(), "label"), (QStringList { u"coup de cœur"_s, u"amis"_s, u"vu"_s }));
    EXPECT_FALSE(header.backdrop().value(u"shown"_s).toBool());

    header.copyHandle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"@anna"_s);
    EXPECT_TRUE(header.copied());

    header.setName(u"   "_s);
    header.submitName();
    ASSERT_TRUE(settled());
    // A name of blanks is saved as no name at all, so the handle takes over instead of an
    // invisible text.
    EXPECT_EQ(social->profile()->displayName, std::nullopt);
}

// Avatars are decoded off the interface thread, once per text: reading a page's picture never
// decodes (the pictures' pool is held meanwhile), the picture comes with the page's change, a
// refresh that brings the same texts decodes nothing, and one built to cost seconds shows the
// initial.
TEST_F(SocialScreensTest, AvatarsAreDecodedOffTheInterfaceThreadOncePerText)
{
    // Dora and eve share this exact text, so a single decoding must serve both.
    const QString face = base64Jpeg(QColor(60, 120, 170));
    plantFriend(u"d"_s, u"dora"_s, {}, { u"movie:tmdb:11"_s }, false, face);
    plantFriend(u"e"_s, u"eve"_s, {}, { u"movie:tmdb:12"_s }, false, face);
    // Fred has no favourites, so he never appears in the sheet's groups and is checked through his
    // own page.
    plantFriend(u"f"_s, u"fred"_s, {}, {}, false,
        QString::fromLatin1(HostilePictures::manyScans(QSize(256, 256), 4'000).toBase64()));
    FriendProfilePage dora;
    dora.setSocial(social.get());
    dora.setHandle(u"dora"_s);
    ProfileHeader header;
    header.setSocial(social.get());
    ProfileSheet sheet;
    sheet.setSocial(social.get());
    QSignalSpy pageChanges(&dora, &FriendProfilePage::pageChanged);
    // While this object lives, decodings queue up in the pictures' pool without running; resetting
    // it lets them go.
    auto pictures = std::make_unique<HeldPool>(OutsideReading::pool(OutsideReading::Lane::pictures));

    drive(social->refresh());
    drive(social->setAvatar(QImage(200, 100, QImage::Format_RGB32)));
    drive(social->loadFriendFavorites());
    EXPECT_TRUE(dora.avatarSource().isEmpty()) << "read before its decoding could run";
    EXPECT_TRUE(header.avatarSource().isEmpty());
    // Three distinct texts are waiting: the face shared by dora and eve, fred's picture and Anna's
    // own avatar just set. Four people with pictures must not make four decodings.
    EXPECT_TRUE(until([] { return OutsideReading::underWay() == 3; })) << "one decoding per text";

    // Forgets the changes caused by the loads, so that those seen later come from the discs.
    pageChanges.clear();
    pictures.reset();
    ASSERT_TRUE(until([&] { return !dora.avatarSource().isEmpty() && !header.avatarSource().isEmpty(); }));
    // Fred's decoding has to be over too. Otherwise his empty picture below could just mean that
    // it was not finished.
    ASSERT_TRUE(until([] { return OutsideReading::underWay() == 0; }));
    EXPECT_FALSE(pageChanges.isEmpty());
    const QUrl disc = dora.avatarSource();
    EXPECT_TRUE(disc.toString().startsWith(u"data:image/png;base64,"_s));
    FriendProfilePage eve;
    eve.setSocial(social.get());
    eve.setHandle(u"eve"_s);
    // Eve's page is created after the decoding and gets the same disc at once.
    EXPECT_EQ(eve.avatarSource(), disc);
    FriendProfilePage fred;
    fred.setSocial(social.get());
    fred.setHandle(u"fred"_s);
    EXPECT_TRUE(fred.avatarSource().isEmpty()) << "its initial shows";
    EXPECT_EQ(sheet.groups().first().toMap().value(u"avatarSource"_s).toUrl(), QUrl()) << "bob has none";
    // Groups follow bob, cleo, dora and eve, so index 2 is dora's.
    EXPECT_EQ(sheet.groups().at(2).toMap().value(u"avatarSource"_s).toUrl(), disc);

    // The pool is held again before the refresh: a decoding started by it could not finish, and
    // the count below would never come back to 0.
    pictures = std::make_unique<HeldPool>(OutsideReading::pool(OutsideReading::Lane::pictures));
    drive(social->refresh());
    EXPECT_EQ(dora.avatarSource(), disc) << "kept across a refresh";
    EXPECT_FALSE(header.avatarSource().isEmpty());
    EXPECT_TRUE(until([] { return OutsideReading::underWay() == 0; })) << "nothing decoded again";
}

// 250 friends with avatars, each with a favourite: their discs, made while the friends' tab is
// shown, are told once, and the tab builds its groups again once, not once a disc. An avatar past
// the longest text is not read: its friend shows the initial.
TEST_F(SocialScreensTest, ManyFriendsDiscsAreToldOnceAndTheirTabRebuiltOnce)
{
    constexpr int Many = 250;
    for (int index = 0; index < Many; ++index) {
        // Handles are padded to three digits, from ami000 to ami249. The hue follows the index, so
        // each friend has a colour of their own and no disc is shared as it was between dora and
        // eve.
        plantFriend(u"ami-%1"_s.arg(index), u"ami%1"_s.arg(index, 3, 10, QChar(u'0')), {},
            { u"movie:tmdb:%1"_s.arg(index + 1) }, false, base64Jpeg(QColor::fromHsv(index, 120, 160)));
    }
    // The letter A is legal in base64, so it is the length, four characters past the maximum, that
    // keeps this text from being read.
    plantFriend(
        u"g"_s, u"gustave"_s, {}, { u"movie:tmdb:9999"_s }, false, QString(VimboProfile::MaximumAvatarText + 4, u'A'));
    ProfileSheet sheet;
    sheet.setSocial(social.get());
    auto pictures = std::make_unique<HeldPool>(OutsideReading::pool(OutsideReading::Lane::pictures));
    // The tab is opened and filled while the pool is held, so its groups first exist without discs
    // and a later rebuild can only be due to the pictures.
    sheet.setTab(u"friends"_s);
    drive(social->refresh());
    drive(social->loadFriendFavorites());
    // The 250 friends plus bob, cleo and gustave, 253 in all; the pinned owner has no favourites.
    ASSERT_EQ(sheet.groups().size(), Many + 3);
    // Attached after the loads, so only what the discs cause is counted.
    QSignalSpy told(social.get(), &SocialService::avatarsChanged);
    int built = 0;
    // Reads the groups inside the handler, as a view bound to the tab would, and counts one
    // rebuild for each signal.
    QObject::connect(&sheet, &ProfileSheet::friendsTabChanged, [&] {
        (void)sheet.groups();
        ++built;
    });

    pictures.reset();
    ASSERT_TRUE(told.wait());
    ASSERT_TRUE(until([] { return OutsideReading::underWay() == 0; }));
    // Delivers what is still queued, so that a second announcement would be counted before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(built, 1);
    int shown = 0;
    for (const QVariant& group : sheet.groups())
        shown += group.toMap().value(u"avatarSource"_s).toUrl().isEmpty() ? 0 : 1;
    // Of the 253 groups, those of bob, cleo and gustave have no disc, which leaves the 250.
    EXPECT_EQ(shown, Many);
    FriendProfilePage gustave;
    gustave.setSocial(social.get());
    gustave.setHandle(u"gustave"_s);
    EXPECT_TRUE(gustave.avatarSource().isEmpty());
}

} // namespace
