/*
 * Checks the social service through its public calls, against a fake backend that holds the
 * profiles, links and favourites, and ends with the reading of avatar pictures. Most tests plant
 * rows, call refresh() so that the service knows its own profile, perform one action, then compare
 * three things: what the service reports, what was sent and what the backend or the local copy
 * holds. interpose() puts one prepared answer in the place of the backend's next one for a given
 * method and path, which is how a failure is placed at a chosen step. Error texts are compared
 * word for word, as the user sees them.
 */
#include "HostilePictures.h"
#include "LogCapture.h"
#include "Services/Account/AvatarImage.h"
#include "SocialFixture.h"

#include <QBuffer>
#include <QSignalSpy>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString Profiles = u"/rest/v1/vimbo_profiles"_s;
const QString Links = u"/rest/v1/vimbo_friends"_s;
const QString FriendProfiles = u"/rest/v1/rpc/vimbo_friend_profiles"_s;

class SocialServiceTest : public SocialFixture
{
protected:
    /// The profile row the backend holds for the account.
    [[nodiscard]] QJsonObject rowOf(const QString& userID) const
    {
        for (const QJsonObject& row : m_backend.profileRows()) {
            if (row.value(u"user_id"_s).toString() == userID)
                return row;
        }
        return {};
    }
    // Profile writes send an array of rows, even for one.
    [[nodiscard]] static QJsonObject firstBodyRow(const RecordedRequest& request)
    {
        return QJsonDocument::fromJson(request.body).array().first().toObject();
    }
};

TEST(SocialNormalize, KeepsLowerCaseLettersDigitsAndUnderscoreAfterFolding)
{
    // Accents are folded, ligatures and special letters spelled out ("œ" to "oe", "ß" to "ss"),
    // and whatever is then neither a letter, a digit nor an underscore is dropped. A text of
    // symbols alone ends up empty.
    const std::vector<std::pair<QString, QString>> cases {
        { u"Élodie M."_s, u"elodiem"_s }, { u"Zoë_92"_s, u"zoe_92"_s }, { u"@Ana"_s, u"ana"_s },
        { u"jean-luc"_s, u"jeanluc"_s }, { u"François Ïle"_s, u"francoisile"_s }, { u"--"_s, u""_s },
        { u"🎬✨!!"_s, u""_s }, { u"Cœur"_s, u"coeur"_s }, { u"ŒUVRE"_s, u"oeuvre"_s }, { u"Æther"_s, u"aether"_s },
        { u"Søren"_s, u"soren"_s }, { u"Straße"_s, u"strasse"_s },
        { u"e\u0301mile"_s, u"emile"_s }, // "é" written decomposed
    };
    for (const auto& [typed, expected] : cases) {
        const QString once = SocialService::normalize(typed);
        EXPECT_EQ(once, expected) << typed.toStdString();
        // Normalising twice gives the same as once, so a handle already stored can go through
        // again unchanged.
        EXPECT_EQ(SocialService::normalize(once), once) << typed.toStdString();
    }
}

TEST_F(SocialServiceTest, AHandleOfTheWrongLengthIsRefusedBeforeAnyRequest)
{
    // The length is counted after normalising: "a-b-" has four characters as typed but becomes
    // "ab", one too few. The last case has 21 letters, one too many.
    const std::vector<std::pair<QString, QString>> cases {
        { u"ab"_s, u"Au moins trois caractères."_s },
        { u"a-b-"_s, u"Au moins trois caractères."_s },
        { u"abcdefghijklmnopqrstu"_s, u"Vingt caractères au plus."_s },
    };
    SocialService& social = *person(u"a"_s).social;
    QSignalSpy working(&social, &SocialService::isWorkingChanged);
    for (const auto& [typed, message] : cases) {
        EXPECT_FALSE(drive(social.claim(typed)));
        EXPECT_EQ(social.lastError(), message) << typed.toStdString();
    }
    // The refusal comes before the service even marks itself as working, so nothing flickers on
    // screen.
    EXPECT_TRUE(working.isEmpty());
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SocialServiceTest, HandlesOfThreeAndTwentyCharactersAreClaimed)
{
    // Each handle serves as the user id too, which gives each claim an account of its own.
    for (const QString& handle : { u"abc"_s, u"abcdefghijklmnopqrst"_s }) {
        SocialService& social = *person(handle).social;
        // Typed in capitals, claimed in lower case.
        EXPECT_TRUE(drive(social.claim(handle.toUpper()))) << handle.toStdString();
        ASSERT_TRUE(social.profile());
        EXPECT_EQ(social.profile()->handle, handle);
    }
}

TEST_F(SocialServiceTest, AClaimStoresTheNormalisedHandleAndAnnouncesNoVersion)
{
    Person& a = person(u"a"_s);
    EXPECT_TRUE(drive(a.social->claim(u"Élo"_s, u"   "_s)));

    const QJsonObject sent = firstBodyRow(requestsTo("POST", Profiles).first());
    // A display name made of blanks leaves the key out of the row altogether.
    EXPECT_EQ(sent, (QJsonObject { { u"user_id"_s, u"a"_s }, { u"handle"_s, u"elo"_s } }));
    EXPECT_EQ(a.social->profile(), (VimboProfile { u"a"_s, u"elo"_s }));
    EXPECT_FALSE(a.social->isWorking());
    EXPECT_EQ(a.social->lastError(), std::nullopt);
    // Claiming a handle sends no version; that belongs to refresh().
    EXPECT_TRUE(requestsTo("PATCH", Profiles).isEmpty());
    EXPECT_TRUE(a.defaults->dataValue(SocialService::CacheKey).has_value());
}

TEST_F(SocialServiceTest, AClaimKeepsATrimmedDisplayName)
{
    SocialService& social = *person(u"a"_s).social;
    EXPECT_TRUE(drive(social.claim(u"elo"_s, u"  Élodie \n"_s)));
    EXPECT_EQ(rowOf(u"a"_s).value(u"display_name"_s), u"Élodie"_s);
    EXPECT_EQ(social.shownName(), u"Élodie"_s);
}

TEST_F(SocialServiceTest, AHandleTakenByAnotherAccountIsNamedInTheRefusal)
{
    plantProfile(u"b"_s, u"elo"_s);
    SocialService& social = *person(u"a"_s).social;
    EXPECT_FALSE(drive(social.claim(u"Élo"_s)));
    // The message shows the normalised handle, not "Élo" as typed. The hyphen in it is the
    // non-breaking one, so a plain hyphen here would not compare equal.
    EXPECT_EQ(social.lastError(), u"@elo est déjà pris. Essayez‑en un autre."_s);
    EXPECT_EQ(social.profile(), std::nullopt);
    EXPECT_FALSE(social.isWorking());
}

// The row was written, its reading back failed: trying again must not call the own handle taken.
TEST_F(SocialServiceTest, RetryingAClaimWhoseRowWasWrittenGivesTheProfile)
{
    SocialService& social = *person(u"a"_s).social;
    // The claim writes with a POST and then reads the row back with a GET; only that second step
    // fails, and only once.
    m_backend.interpose("GET", Profiles, FakeResponse::json("{\"message\":\"indisponible\"}", 503));
    EXPECT_FALSE(drive(social.claim(u"elo"_s)));
    EXPECT_EQ(social.profile(), std::nullopt);

    EXPECT_TRUE(drive(social.claim(u"elo"_s)));
    EXPECT_EQ(social.profile(), (VimboProfile { u"a"_s, u"elo"_s }));
    EXPECT_EQ(social.lastError(), std::nullopt);
}

TEST_F(SocialServiceTest, ARefusalOtherThanATakenHandleSaysTheServerRefused)
{
    SocialService& social = *person(u"a"_s).social;
    // 23514 is PostgreSQL's code for a broken check constraint. It is turned into a sentence of
    // the program's own.
    m_backend.interpose("POST", Profiles, FakeResponse::json("{\"code\":\"23514\",\"message\":\"trop long\"}", 400));
    EXPECT_FALSE(drive(social.claim(u"elo"_s)));
    EXPECT_EQ(social.lastError(), u"Le serveur a refusé une valeur hors de ses limites."_s)
        << "never the backend's body";
}

TEST_F(SocialServiceTest, ASignedOutClaimSaysSoAndSendsNothing)
{
    SocialService& social = *person(u"a"_s, false).social;
    EXPECT_FALSE(drive(social.claim(u"elo"_s)));
    EXPECT_EQ(social.lastError(), u"Aucun compte connecté."_s);
    // The fixture registers the token with the backend even here, so it is the service that stops
    // the claim, not a refusal from the server.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SocialServiceTest, TheLocalCopyServesOnlyTheAccountThatWroteIt)
{
    plantProfile(u"a"_s, u"anna"_s);
    drive(person(u"a"_s).social->refresh());
    const QByteArray copy = *m_people[u"a"_s].defaults->dataValue(SocialService::CacheKey);

    // Same preferences, no network: the profile comes from the copy.
    m_server.close();
    // person() builds new services over the same preferences, as a restart of the program would.
    EXPECT_EQ(person(u"a"_s).social->profile(), (VimboProfile { u"a"_s, u"anna"_s }));
    // Another account on the same preferences does not get it.
    Person& other = m_people[u"a"_s];
    // Built by hand because person(u"b") would give the other account preferences of its own.
    EXPECT_TRUE(
        SecretStore::set(QString::fromUtf8(AccountService::encoded(sessionOf(u"b"_s))), AccountService::SessionSecret)
            .ok());
    other.social.reset();
    other.account = std::make_unique<AccountService>(m_client, m_clock);
    other.social = std::make_unique<SocialService>(*other.account, *other.defaults, m_clock, u"2.4.0"_s);
    EXPECT_EQ(other.social->profile(), std::nullopt);
    // The copy is neither shown to the other account nor erased, so its owner can still find it.
    EXPECT_EQ(other.defaults->dataValue(SocialService::CacheKey), copy);
}

TEST_F(SocialServiceTest, UnreadableLocalBytesAreIgnoredAndKept)
{
    Person& a = person(u"a"_s);
    // Planted before the second person() call, whose new service meets these bytes when it looks
    // for its copy.
    a.defaults->setData(SocialService::CacheKey, "{pas du json");
    EXPECT_EQ(person(u"a"_s).social->profile(), std::nullopt);
    EXPECT_EQ(a.defaults->dataValue(SocialService::CacheKey), QByteArray("{pas du json"));
}

TEST_F(SocialServiceTest, TheLocalCopyKeepsEveryFieldWithItsDate)
{
    const VimboProfile full { u"a"_s, u"anna"_s, u"Anna"_s, u"/9j/4AAQ"_s, u"2.3.1"_s,
        QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15, 250), Qt::UTC) };
    const QJsonObject json = full.toJson();
    // The date is kept as seconds since 1 January 2001 UTC. From then to 1 December 2026 there are
    // 9,465 days, or 817,776,000 seconds; 9:30:15.25 adds 34,215.25.
    EXPECT_DOUBLE_EQ(json.value(u"last_seen_at"_s).toDouble(), 817810215.25);
    EXPECT_EQ(StrictJson::decodeValue<VimboProfile>(json).value(), full);
    // Fields without a value are left out of the copy, not written as null.
    EXPECT_EQ((VimboProfile { u"a"_s, u"anna"_s }.toJson().keys()), (QStringList { u"handle"_s, u"user_id"_s }));
}

TEST_F(SocialServiceTest, ARefreshSignedOutForgetsTheProfileFriendsAndFavourites)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    m_backend.link(u"a"_s, u"b"_s);
    m_backend.link(u"b"_s, u"a"_s);
    m_backend.addFavorite(u"b"_s, u"movie:tmdb:603"_s);
    Person& a = person(u"a"_s);
    drive(a.social->refresh());
    drive(a.social->loadFriendFavorites());
    ASSERT_EQ(a.social->friends().size(), 1);
    ASSERT_EQ(a.social->friendFavorites().size(), 1);
    // Makes an error appear before the sign-out, so that the test can see it is still there
    // afterwards.
    m_backend.interpose("GET", Links, FakeResponse::json("{}", 500));
    drive(a.social->refresh());
    ASSERT_TRUE(a.social->lastError());
    const std::optional<QString> error = a.social->lastError();

    // No refresh() is called here: the service follows the account's sign-out by itself.
    drive(a.account->signOut());

    EXPECT_EQ(a.social->profile(), std::nullopt);
    EXPECT_TRUE(a.social->friends().isEmpty());
    EXPECT_TRUE(a.social->friendFavorites().isEmpty());
    // Signing out erases the local copy, whereas a copy belonging to someone else is left alone
    // when another account is found at start.
    EXPECT_FALSE(a.defaults->dataValue(SocialService::CacheKey).has_value());
    EXPECT_EQ(a.social->lastError(), error);
    EXPECT_FALSE(a.social->isWorking());
}

TEST_F(SocialServiceTest, AnotherAccountSigningInNeverSeesThePreviousOnesData)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    m_backend.link(u"a"_s, u"b"_s);
    m_backend.link(u"b"_s, u"a"_s);
    m_backend.addFavorite(u"b"_s, u"movie:tmdb:603"_s);
    Person& a = person(u"a"_s);
    drive(a.social->refresh());
    drive(a.social->loadFriendFavorites());
    // Lets the sign-in succeed as a third account, "c", which has neither a profile row nor
    // friends.
    m_server.route("POST", u"/auth/v1/token"_s,
        FakeResponse::json(R"({"access_token":"jeton-c","refresh_token":"r","expires_in":3600,)"
                           R"("user":{"id":"c","email":"c@example.org"}})"));
    m_backend.signIn(u"jeton-c"_s, u"c"_s);
    QList<std::optional<VimboProfile>> seen;
    // Notes the profile as it is at the moment of each signal, so a passing glimpse of the wrong
    // one would be caught.
    QObject::connect(a.social.get(), &SocialService::profileChanged, [&] { seen.append(a.social->profile()); });

    drive(a.account->signIn(u"c@example.org"_s, u"secret"_s));
    // The end of signIn() is not the end of the social service's own work on the new account, so
    // this waits until it is idle.
    TestTasks::turnUntil([&] { return !a.social->isWorking(); }, m_clock);

    // A single change, to no profile: Anna's is cleared, and "c" has no row that could replace it.
    EXPECT_EQ(seen, (QList<std::optional<VimboProfile>> { std::nullopt }));
    EXPECT_TRUE(a.social->friends().isEmpty());
    EXPECT_TRUE(a.social->friendFavorites().isEmpty());
}

TEST_F(SocialServiceTest, AnAccountWithoutRowHasNoProfileAndNoError)
{
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    EXPECT_EQ(social.profile(), std::nullopt);
    EXPECT_TRUE(social.friends().isEmpty());
    EXPECT_EQ(social.lastError(), std::nullopt);
    EXPECT_TRUE(requestsTo("PATCH", Profiles).isEmpty());
    // The one request is the reading of the own row. Finding none, the refresh asks for no links
    // and announces no version.
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(SocialServiceTest, TheVersionIsAnnouncedOncePerRunAndAgainAfterAFailure)
{
    plantProfile(u"a"_s, u"anna"_s);
    SocialService& social = *person(u"a"_s).social;
    LogCapture log;
    // Makes the first announcement fail. This is told in the log and not to the user, and the
    // refresh still counts as successful.
    m_backend.interpose("PATCH", Profiles, FakeResponse::json("{}", 500));
    drive(social.refresh());
    EXPECT_EQ(social.lastError(), std::nullopt);
    EXPECT_TRUE(log.contains(u"Version non annoncée"_s));
    EXPECT_FALSE(rowOf(u"a"_s).contains(u"app_version"_s));

    drive(social.refresh());
    drive(social.refresh());

    const QList<RecordedRequest> patches = requestsTo("PATCH", Profiles);
    // The first refresh fails to announce, the second succeeds and the third has nothing left to
    // announce.
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(patches.last().queryValue(u"user_id"_s), u"eq.a"_s);
    EXPECT_EQ(QJsonDocument::fromJson(patches.last().body).object(),
        (QJsonObject { { u"app_version"_s, u"2.4.0"_s }, { u"last_seen_at"_s, u"2026-12-13T12:00:00Z"_s } }));
}

TEST_F(SocialServiceTest, TheDisplayNameIsTrimmedOrRemoved)
{
    // A blank name is sent as an explicit null, which empties the column. This differs from a
    // claim, where a blank name is simply not sent.
    const std::vector<std::pair<QString, QJsonValue>> cases {
        { u"  Ana  "_s, u"Ana"_s },
        { u"  \n"_s, QJsonValue::Null },
    };
    plantProfile(u"a"_s, u"anna"_s, u"Ancien"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    for (const auto& [typed, stored] : cases) {
        m_server.clearRequests();
        drive(social.setDisplayName(typed));
        // value(0) gives an empty request when none was recorded, so a missing write shows up as a
        // failed comparison and not as a crash.
        const RecordedRequest upsert = requestsTo("POST", Profiles).value(0);
        EXPECT_EQ(upsert.queryValue(u"on_conflict"_s), u"user_id"_s);
        EXPECT_EQ(firstBodyRow(upsert),
            (QJsonObject { { u"user_id"_s, u"a"_s }, { u"handle"_s, u"anna"_s }, { u"display_name"_s, stored } }));
        EXPECT_EQ(social.profile()->displayName, stored.isNull() ? std::nullopt : std::optional(stored.toString()));
    }
    // After the second case no display name is left, so the handle is shown with its "@".
    EXPECT_EQ(social.shownName(), u"@anna"_s);
}

TEST_F(SocialServiceTest, EditsWithoutProfileAskForAHandleFirst)
{
    SocialService& social = *person(u"a"_s).social;
    drive(social.setDisplayName(u"Ana"_s));
    EXPECT_EQ(social.lastError(), u"Choisissez d'abord un pseudonyme."_s);
    // Even removing an avatar needs a profile, because the row to write must carry a handle.
    drive(social.setAvatar(std::nullopt));
    EXPECT_EQ(social.lastError(), u"Choisissez d'abord un pseudonyme."_s);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SocialServiceTest, AFailedEditKeepsTheProfileAndItsCopy)
{
    plantProfile(u"a"_s, u"anna"_s, u"Ancien"_s);
    Person& a = person(u"a"_s);
    drive(a.social->refresh());
    const std::optional<QByteArray> copy = a.defaults->dataValue(SocialService::CacheKey);
    // The write itself fails, so neither the profile in memory nor its copy may take the new name.
    m_backend.interpose("POST", Profiles, FakeResponse::json("", 500));
    drive(a.social->setDisplayName(u"Nouveau"_s));
    EXPECT_EQ(a.social->lastError(), u"Le serveur a répondu 500."_s);
    EXPECT_EQ(a.social->profile()->displayName, u"Ancien"_s);
    EXPECT_EQ(a.defaults->dataValue(SocialService::CacheKey), copy);
}

TEST_F(SocialServiceTest, TheAvatarIsTheCentreSquareOfThePicture)
{
    // 400 × 200: red left quarter, green middle half, blue right quarter.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Paints columns 0 to 99 red and, mirrored, 300 to 399 blue. The centre square covers columns
    // 100 to 299, which is exactly the green part.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 100; ++x) {
            picture.setPixelColor(x, y, Qt::red);
            picture.setPixelColor(399 - x, y, Qt::blue);
        }
    }
    plantProfile(u"a"_s, u"anna"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());

    // The picture is cropped, reduced to 128 × 128, encoded as JPEG and stored as Base64 text.
    drive(social.setAvatar(picture));

    ASSERT_TRUE(social.profile()->avatar);
    EXPECT_EQ(rowOf(u"a"_s).value(u"avatar"_s).toString(), *social.profile()->avatar);
    const QByteArray jpeg = QByteArray::fromBase64(social.profile()->avatar->toLatin1());
    // FF D8 are the two bytes that open a JPEG.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const QImage square = QImage::fromData(jpeg, "JPEG");
    ASSERT_EQ(square.size(), QSize(128, 128));
    // The corners are where a crop that was off to one side, or a squeezed picture, would show red
    // or blue. The bounds are loose since JPEG does not keep colours exactly.
    for (const QPoint corner : { QPoint(2, 2), QPoint(125, 2), QPoint(2, 125), QPoint(125, 125) }) {
        const QColor colour = square.pixelColor(corner);
        EXPECT_GT(colour.green(), 200);
        EXPECT_LT(colour.red(), 60);
        EXPECT_LT(colour.blue(), 60);
    }

    drive(social.setAvatar(std::nullopt));
    EXPECT_EQ(social.profile()->avatar, std::nullopt);
    EXPECT_TRUE(rowOf(u"a"_s).value(u"avatar"_s).isNull());
}

TEST_F(SocialServiceTest, FriendsComePinnedFirstThenByHandle)
{
    const std::vector<std::tuple<QString, QString, bool>> links {
        { u"z"_s, u"zed"_s, true },
        { u"c"_s, u"abc"_s, false },
        { u"x"_s, u"_x"_s, false },
        { u"k"_s, u"2k"_s, false },
        { u"l"_s, u"ab"_s, false },
    };
    plantProfile(u"a"_s, u"anna"_s);
    for (const auto& [user, handle, pinned] : links) {
        plantProfile(user, handle);
        m_backend.link(u"a"_s, user, pinned);
    }
    // A link to an account that has no profile; it is expected to be missing from the list.
    m_backend.link(u"a"_s, u"sans-profil"_s);
    SocialService& social = *person(u"a"_s).social;

    drive(social.refresh());

    QStringList handles;
    for (const Friend& person : social.friends())
        handles.append(person.profile.handle);
    // Handles go by character code, not by the rules of a language: digits come before the
    // underscore and the underscore before lower-case letters. "ab" precedes "abc", and the pinned
    // "zed" comes first despite its letter.
    EXPECT_EQ(handles, (QStringList { u"zed"_s, u"2k"_s, u"_x"_s, u"ab"_s, u"abc"_s }));
    EXPECT_TRUE(social.friends().first().pinned);
    EXPECT_EQ(requestsTo("POST", FriendProfiles).size(), 1);
}

TEST_F(SocialServiceTest, WithoutLinksTheFriendListTakesOneRequest)
{
    plantProfile(u"a"_s, u"anna"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    m_server.clearRequests();
    // Bob is not linked, so the removal changes nothing; it serves to have the list read again
    // once the version has been announced.
    drive(social.removeFriend(Friend { { u"b"_s, u"bob"_s }, false }));
    EXPECT_EQ(requestsTo("GET", Links).size(), 1);
    EXPECT_TRUE(requestsTo("GET", Profiles).isEmpty());
    // With no links there is nobody to look up, so the request for profiles is saved.
    EXPECT_TRUE(requestsTo("POST", FriendProfiles).isEmpty());
    EXPECT_TRUE(social.friends().isEmpty());
}

// However many friends, no request's head grows past what a gateway takes (8 KiB, of which the
// target is most), nor any answer past what the program reads: a backend reads the friends'
// profiles itself by pages of 100 between two ids, and one not yet given that read is asked for
// them by pages of ids.
TEST_F(SocialServiceTest, AThousandFriendsAreReadWholeWithinAGatewaysBound)
{
    constexpr int Crowd = 1000;
    plantProfile(u"a"_s, u"anna"_s);
    for (int index = 0; index < Crowd; ++index) {
        // Zero padding makes the order of the texts that of the numbers, for the ids as for the
        // handles, so the last friend is "ami0999".
        const QString id = u"00000000-0000-4000-8000-%1"_s.arg(index, 12, 10, QChar(u'0'));
        plantProfile(id, u"ami%1"_s.arg(index, 4, 10, QChar(u'0')));
        m_backend.link(u"a"_s, id);
    }
    const struct
    {
        const char* name;
        bool withTheBackendsRead;
        qsizetype procedurePages;
        // A thousand friends by pages of 100 make ten requests one way or the other. Without the
        // backend's own read, the procedure is tried once, fails, and the ten pages of ids follow.
        qsizetype pages;
    } cases[] = { { "readByTheBackend", true, 10, 0 }, { "readByPagesOfIds", false, 1, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withTheBackendsRead) {
            // PGRST202 is PostgREST's answer when a function does not exist, and it is what sends
            // the service to the pages of ids.
            m_backend.interpose("POST", FriendProfiles,
                FakeResponse::json(R"({"code":"PGRST202","message":"Could not find the function"})", 404));
        }
        SocialService& social = *person(u"a"_s).social;
        // Leaves only this refresh's requests to be counted, not those of the previous case.
        m_server.clearRequests();

        drive(social.refresh());

        EXPECT_EQ(social.lastError(), std::nullopt);
        ASSERT_EQ(social.friends().size(), Crowd);
        EXPECT_EQ(social.friends().last().profile.handle, u"ami0999"_s);
        qsizetype longest = 0;
        // A hundred ids of 36 characters take 3,600 characters before separators, so a page fits
        // under the bound while all the ids at once would not.
        for (const RecordedRequest& request : m_server.requests())
            longest = std::max(longest, request.target.size());
        EXPECT_LT(longest, 6000);
        EXPECT_EQ(requestsTo("POST", FriendProfiles).size(), c.procedurePages);
        const QList<RecordedRequest> pages = requestsTo("GET", Profiles);
        // The own profile is read from the same table with another filter, so only reads by a list
        // of ids are counted.
        EXPECT_EQ(std::count_if(pages.cbegin(), pages.cend(),
                      [](const RecordedRequest& read) { return read.queryValue(u"user_id"_s).startsWith(u"in."_s); }),
            c.pages);
    }
}

TEST_F(SocialServiceTest, AddingAFriendByHandle)
{
    struct Case
    {
        QString typed;
        bool added;
        std::optional<QString> error;
    };
    // In turn: a handle nobody has, the user's own, and one of two letters, which claim() would
    // refuse but which can be looked up.
    const std::vector<Case> cases {
        { u"@Bob"_s, false, u"Personne ne porte @bob."_s }, { u"Anna"_s, false, u"C'est vous."_s },
        { u"@Bo"_s, true, std::nullopt }, // only emptiness is refused here
    };
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"o"_s, u"bo"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    for (const Case& step : cases) {
        m_server.clearRequests();
        EXPECT_EQ(drive(social.addFriend(step.typed)), step.added) << step.typed.toStdString();
        EXPECT_EQ(social.lastError(), step.error) << step.typed.toStdString();
        const QList<RecordedRequest> lookups = requestsTo("POST", u"/rest/v1/rpc/vimbo_profil"_s);
        // Each step asks the backend once, the user's own handle included.
        ASSERT_EQ(lookups.size(), 1);
        EXPECT_EQ(QJsonDocument::fromJson(lookups.first().body).object(),
            (QJsonObject { { u"pseudo"_s, SocialService::normalize(step.typed) } }));
        // A link is written only when the friend was found and is someone else.
        EXPECT_EQ(requestsTo("POST", Links).size(), step.added ? 1 : 0);
    }
    ASSERT_EQ(social.friends().size(), 1);
    EXPECT_EQ(social.friends().first(), (Friend { { u"o"_s, u"bo"_s }, false }));
    EXPECT_EQ(m_backend.linkRows().first(),
        (QJsonObject { { u"user_id"_s, u"a"_s }, { u"friend_id"_s, u"o"_s }, { u"pinned"_s, false } }));
}

TEST_F(SocialServiceTest, AnEmptyHandleAddsNobodyAndTouchesNothing)
{
    SocialService& social = *person(u"a"_s).social;
    QSignalSpy working(&social, &SocialService::isWorkingChanged);
    QSignalSpy errors(&social, &SocialService::lastErrorChanged);
    // Both texts normalise to nothing. The call returns false and leaves any earlier error as it
    // was.
    for (const QString& typed : { u"  "_s, u"!!"_s })
        EXPECT_FALSE(drive(social.addFriend(typed)));
    EXPECT_TRUE(working.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SocialServiceTest, AFriendAddedWhoseReloadFailedIsStoredAndReportedFalse)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    // The friend is stored with a POST, then the links are read again; only this reading fails. A
    // false result therefore does not mean the friend was not added.
    m_backend.interpose("GET", Links, FakeResponse::json("", 503));
    EXPECT_FALSE(drive(social.addFriend(u"bob"_s)));
    EXPECT_EQ(social.lastError(), u"Le serveur a répondu 503."_s);
    EXPECT_EQ(m_backend.linkRows().size(), 1);
    EXPECT_TRUE(social.friends().isEmpty());
}

// A friend list that could not be read is told as such until one is, never taken for no friends;
// a later failed reload keeps the list read.
TEST_F(SocialServiceTest, AFriendListNotReadIsToldUntilOneIs)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    m_backend.link(u"a"_s, u"b"_s);
    SocialService& social = *person(u"a"_s).social;
    QSignalSpy told(&social, &SocialService::friendsReadingChanged);
    // Not known is a state apart from an empty list, and it is the one before any reading.
    EXPECT_FALSE(social.friendsKnown());
    const struct
    {
        const char* name;
        QByteArray method;
        // The three readings a refresh makes, in their order; a failure at any of them leaves the
        // list unknown.
        QString path;
    } failures[] = { { "ownProfile", "GET", Profiles }, { "links", "GET", Links },
        { "friendsProfiles", "POST", FriendProfiles } };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        m_backend.interpose(failure.method, failure.path, FakeResponse::json("", 503));
        drive(social.refresh());
        EXPECT_FALSE(social.friendsKnown());
        EXPECT_EQ(social.friendsUnread(), u"Le serveur a répondu 503."_s);
        EXPECT_TRUE(social.friends().isEmpty());
    }
    EXPECT_EQ(told.size(), 1) << "the same failure is told once";

    drive(social.refresh());
    EXPECT_TRUE(social.friendsKnown());
    EXPECT_EQ(social.friendsUnread(), std::nullopt);
    // From here on a list has been read, so a failing reload neither empties it nor marks it
    // unread.
    m_backend.interpose("POST", FriendProfiles, FakeResponse::json("", 503));
    drive(social.refresh());
    EXPECT_TRUE(social.friendsKnown()) << "the list read stays the account's";
    EXPECT_EQ(social.friendsUnread(), std::nullopt);
    EXPECT_EQ(social.friends().size(), 1);
    // The second signal came with the first successful reading; the failure after it added none.
    EXPECT_EQ(told.size(), 2);
}

TEST_F(SocialServiceTest, RemovingFriends)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"z"_s, u"zed"_s);
    plantProfile(u"b"_s, u"bob"_s);
    // Zed is pinned, which places him first in the list and makes his link one that cannot be
    // removed.
    m_backend.link(u"a"_s, u"z"_s, true);
    m_backend.link(u"a"_s, u"b"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    ASSERT_EQ(social.friends().size(), 2);
    m_server.clearRequests();
    QSignalSpy working(&social, &SocialService::isWorkingChanged);

    drive(social.removeFriend(social.friends().first()));
    EXPECT_EQ(social.lastError(), u"@zed fait partie de Vimbo : ce lien ne se retire pas."_s);
    // The refusal is decided in the program, before any request.
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(working.isEmpty());

    drive(social.removeFriend(social.friends().last()));
    const QList<RecordedRequest> deletes = requestsTo("DELETE", Links);
    ASSERT_EQ(deletes.size(), 1);
    // The deletion names both ends of the link, so it touches neither the account's other links
    // nor other people's.
    EXPECT_EQ(deletes.first().query.queryItems(QUrl::FullyDecoded),
        (QList<std::pair<QString, QString>> { { u"user_id"_s, u"eq.a"_s }, { u"friend_id"_s, u"eq.b"_s } }));
    ASSERT_EQ(social.friends().size(), 1);
    EXPECT_EQ(social.friends().first().profile.handle, u"zed"_s);
    EXPECT_EQ(social.lastError(), std::nullopt);
}

TEST(SocialFavorites, OnlyKeysWithATmdbIdBecomeFavourites)
{
    struct Case
    {
        QString key;
        std::optional<qint64> tmdb;
        MediaKind kind = MediaKind::movie;
    };
    // The key is cut at the colons, empty pieces are skipped and whatever follows the id is
    // ignored. An unknown kind such as "film" counts as a movie. The id may have a sign but no
    // space, and "tmdb" must be in lower case. The last number is one more than a 64-bit signed
    // integer can hold.
    const std::vector<Case> cases {
        { u"movie:tmdb:603"_s, 603 },
        { u"series:tmdb:1399"_s, 1399, MediaKind::series },
        { u"movie:tmdb:603:x"_s, 603 },
        { u"::series::tmdb::7"_s, 7, MediaKind::series },
        { u"film:tmdb:+12"_s, 12 },
        { u"movie:tmdb:-4"_s, -4 },
        { u"movie:hash:0a1b2c3d4e5f6071|1999"_s, std::nullopt },
        { u"movie:tmdb:"_s, std::nullopt },
        { u"movie:tmdb:abc"_s, std::nullopt },
        { u"movie:tmdb:6 03"_s, std::nullopt },
        { u"movie:TMDB:603"_s, std::nullopt },
        { u"movie:tmdb:9223372036854775808"_s, std::nullopt },
    };
    for (const Case& row : cases) {
        const QList<FriendFavorite> favorites = SocialService::favoritesFrom({ { u"bob"_s, u"Bob"_s, row.key } });
        // A key without an id is dropped from the list, not kept as an incomplete favourite.
        ASSERT_EQ(favorites.size(), row.tmdb ? 1 : 0) << row.key.toStdString();
        if (!row.tmdb)
            continue;
        EXPECT_EQ(favorites.first(), (FriendFavorite { u"bob"_s, u"Bob"_s, row.key, row.tmdb, row.kind }));
        // The handle is part of the identifier, so the same film from two friends gives two
        // entries.
        EXPECT_EQ(favorites.first().id(), u"bob|"_s + row.key);
    }
}

TEST_F(SocialServiceTest, FavouritesComeOnlyFromFriendsWhoAddedTheUserBack)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s, u"Bob"_s);
    plantProfile(u"c"_s, u"cleo"_s);
    m_backend.link(u"a"_s, u"b"_s);
    m_backend.link(u"b"_s, u"a"_s);
    // Anna added Cléo, but there is no link back, so Cléo's favourite must not arrive.
    m_backend.link(u"a"_s, u"c"_s);
    m_backend.addFavorite(u"b"_s, u"movie:tmdb:603"_s);
    m_backend.addFavorite(u"b"_s, u"movie:hash:0a1b2c3d4e5f6071|1999"_s);
    m_backend.addFavorite(u"c"_s, u"movie:tmdb:13"_s);
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());

    drive(social.loadFriendFavorites());

    // Of the three favourites planted, one is Cléo's and one has no TMDB id, which leaves one.
    EXPECT_EQ(social.friendFavorites(),
        (QList<FriendFavorite> { { u"bob"_s, u"Bob"_s, u"movie:tmdb:603"_s, 603, MediaKind::movie } }));
    // The request names no user; the backend knows the caller from the token.
    EXPECT_EQ(requestsTo("POST", u"/rest/v1/rpc/vimbo_friend_favorites"_s).first().body, QByteArray("{}"));
}

// However many favourites the friends hold, the read is asked within a limit; an answer past the
// size any answer may have, announced or not, is the server's fault, not the network's, and the
// favourites shown stay.
TEST_F(SocialServiceTest, FavouritesAreAskedWithinALimitAndAnAnswerTooLargeIsTheServersFault)
{
    constexpr qint64 MostAnswerBytes = 64 * 1024 * 1024;
    const QString path = u"/rest/v1/rpc/vimbo_friend_favorites"_s;
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    m_backend.link(u"a"_s, u"b"_s);
    m_backend.link(u"b"_s, u"a"_s);
    // One favourite more than the limit, so a reading without it would return too many.
    for (int id = 1; id <= SocialService::FavoritesReadLimit + 1; ++id)
        m_backend.addFavorite(u"b"_s, u"movie:tmdb:%1"_s.arg(id));
    SocialService& social = *person(u"a"_s).social;
    drive(social.refresh());
    drive(social.loadFriendFavorites());
    ASSERT_EQ(social.friendFavorites().size(), SocialService::FavoritesReadLimit);
    EXPECT_EQ(requestsTo("POST", path).first().queryValue(u"limit"_s).toInt(), SocialService::FavoritesReadLimit);

    // Sends little but announces one byte over 64 MiB, so it can be refused on its header.
    FakeResponse announced { .streamBytes = 1024 };
    announced.headers.emplaceBack("Content-Length", QByteArray::number(MostAnswerBytes + 1));
    // Announces no length here, so the excess is noticed only as the bytes come in.
    FakeResponse streamed { .streamBytes = MostAnswerBytes + 1 };
    for (const FakeResponse& tooLarge : { announced, streamed }) {
        m_backend.interpose("POST", path, tooLarge);
        drive(social.loadFriendFavorites());
        EXPECT_EQ(social.lastError(), u"Le serveur a envoyé une réponse trop volumineuse."_s);
        // A refused answer leaves the favourites from the first reading in place.
        EXPECT_EQ(social.friendFavorites().size(), SocialService::FavoritesReadLimit);
    }
}

TEST_F(SocialServiceTest, FavouritesAreNotAskedForWithoutAccountOrProfile)
{
    for (const bool signedIn : { false, true }) {
        // No refresh is made, so in the signed-in case the profile is still unknown.
        SocialService& social = *person(u"a"_s, signedIn).social;
        QSignalSpy working(&social, &SocialService::isWorkingChanged);
        drive(social.loadFriendFavorites());
        EXPECT_TRUE(working.isEmpty());
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
}

} // namespace

namespace {

// A quality of -1 leaves the choice to Qt's default for the format.
QString base64Of(const QImage& image, const char* format, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return QString::fromLatin1(buffer.data().toBase64());
}

QImage filled(int width, int height)
{
    // A new QImage has undefined pixels, so it is filled to give the same bytes on each run.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Lengthens a picture to a given number of bytes without altering its size in pixels, to reach the
// limit on the text alone.
QString paddedTo(const QString& base64, qsizetype bytes)
{
    return QString::fromLatin1(
        HostilePictures::withComment(QByteArray::fromBase64(base64.toLatin1()), bytes).toBase64());
}

TEST(AvatarImage, OnlyASmallJpegIsDecoded)
{
    const QString own = *SocialService::thumbnail(filled(400, 200), 128);
    // Four characters of Base64 carry three bytes.
    const qsizetype mostBytes = VimboProfile::MaximumAvatarText / 4 * 3;
    // The pairs sit on either side of a limit: 256 and 257 pixels, the longest text and the next
    // length up, and few or very many scans. The last picture with many scans is small in pixels
    // and in text, and is refused all the same.
    const std::vector<std::tuple<const char*, QString, std::optional<QSize>>> cases {
        { "the program's own avatar", own, QSize(128, 128) },
        { "a JPEG of 256 px", base64Of(filled(256, 100), "JPEG"), QSize(256, 100) },
        { "a JPEG of 257 px", base64Of(filled(257, 10), "JPEG"), std::nullopt },
        { "a JPEG of 1024 px", base64Of(filled(1024, 600), "JPEG"), std::nullopt },
        { "a PNG", base64Of(filled(64, 64), "PNG"), std::nullopt },
        { "a JPEG of the longest text", paddedTo(own, mostBytes), QSize(128, 128) },
        { "a JPEG of a text four characters longer", paddedTo(own, mostBytes + 1), std::nullopt },
        { "a progressive JPEG", QString::fromLatin1(HostilePictures::manyScans(QSize(200, 200), 10).toBase64()),
            QSize(200, 200) },
        { "a JPEG of 15,980 scans", QString::fromLatin1(HostilePictures::manyScans(QSize(200, 200), 15'980).toBase64()),
            std::nullopt },
        { "not Base64", u"pas de la base 64 !"_s, std::nullopt },
        { "nothing", QString(), std::nullopt },
    };
    // Checks that the padded case really sits at the limit. The index is its place in the list, so
    // a case added before it would shift it.
    ASSERT_EQ(std::get<1>(cases.at(5)).size(), VimboProfile::MaximumAvatarText);
    for (const auto& [name, text, size] : cases) {
        const std::optional<QImage> image = AvatarImage::decode(text);
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, size) << name;
    }
}

// A text past the longest is not kept from the row: the friend is listed with their initial.
TEST(AvatarImage, AProfileCarriesNoAvatarTextPastTheLongest)
{
    // The step is four because Base64 grows by groups of four characters.
    for (const auto& [length, kept] : std::vector<std::pair<qsizetype, bool>> {
             { VimboProfile::MaximumAvatarText, true }, { VimboProfile::MaximumAvatarText + 4, false } }) {
        // These letters are not a picture. The row is read nonetheless, so at this point only the
        // length is looked at and the decoding comes later.
        const QJsonObject row { { u"user_id"_s, u"u"_s }, { u"handle"_s, u"anne"_s },
            { u"avatar"_s, QString(length, u'A') } };
        const auto read = StrictJson::decode<ProfileRow>(QJsonDocument(row).toJson());
        ASSERT_TRUE(read) << length;
        EXPECT_EQ(read->profile.handle, u"anne"_s);
        EXPECT_EQ(read->profile.avatar.has_value(), kept) << length;
    }
}

TEST(AvatarImage, OnlyAnAvatarTheDecoderAcceptsBecomesADisc)
{
    const std::optional<QUrl> source = AvatarImage::disc(*SocialService::thumbnail(filled(300, 200), 128));
    ASSERT_TRUE(source);
    // The disc is a PNG because JPEG has no transparency, which the cut corners need.
    ASSERT_TRUE(source->toString().startsWith(u"data:image/png;base64,"_s));
    const QImage disc = QImage::fromData(QByteArray::fromBase64(source->toString().section(u',', 1).toLatin1()), "PNG");
    EXPECT_EQ(disc.size(), QSize(128, 128));
    EXPECT_EQ(qAlpha(disc.pixel(0, 0)), 0) << "the corners are cut";
    EXPECT_EQ(qAlpha(disc.pixel(64, 64)), 255);

    // The second text is a valid picture, but a PNG: what decode() refuses gives no disc either.
    for (const QString& refused : { u"pas une image"_s, base64Of(filled(64, 64), "PNG") })
        EXPECT_FALSE(AvatarImage::disc(refused));
}

} // namespace
