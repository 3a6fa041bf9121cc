// The shared-download row's JSON form and bodies, and the fixed rules of the service.
#include "Models/StrictJson.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownload.h"
#include "Services/Download/SharedDownloadRule.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace SharedDownloadRule;

namespace {

// Fixes the exact JSON that shared-download rows and updates produce, what is refused on reading,
// and the decisions taken from a row: when to launch, when to publish progress, whether to accept,
// which link to share and what to notify. ruleRow gives a valid pending row that tests copy and
// alter, ruleTime gives instants on one fixed day, and decodedRow reads JSON back. The rules
// receive the current time as an argument, so limits can be tested to the millisecond without
// waiting. Most tests are tables whose case name is printed on failure.
const QString RuleHash = u"c9e15763f722f23e98a29decdfae341b98d53056"_s;
const QString RuleMagnet = u"magnet:?xt=urn:btih:"_s + RuleHash + u"&dn=Film"_s;

// In UTC, so the expected strings ending in Z hold whatever the time zone of the machine.
QDateTime ruleTime(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second), Qt::UTC);
}

// Gives a row only when no field reported an error. Text that is not a JSON object becomes an
// empty object in Qt, and is then refused for its missing fields.
std::optional<SharedDownload> decodedRow(const QByteArray& json)
{
    std::optional<StrictJson::Error> error;
    SharedDownload row;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    StrictJson::FieldReader reader(object, error);
    readFields(reader, row);
    return error ? std::nullopt : std::optional(row);
}

// Fills only the seven required fields and leaves the optional ones unset. Tests rely on "hote"
// being the host and "invite" the guest, and on the 21:30 start.
SharedDownload ruleRow()
{
    SharedDownload row;
    row.hostID = u"hote"_s;
    row.guestID = u"invite"_s;
    row.mediaKey = u"movie:hash:0123456789abcdef|2024"_s;
    row.title = u"Le Film (2024)"_s;
    row.magnet = RuleMagnet;
    row.startsAt = ruleTime(21, 30);
    row.state = u"pending"_s;
    return row;
}

} // namespace

TEST(SharedDownloadRecord, ANewRowLeavesOutWhatIsAbsent)
{
    const QJsonObject json = ruleRow().toJson();
    // QJsonObject lists its keys in alphabetical order, so this compares the full set: an absent
    // value has no key at all, not a null.
    EXPECT_EQ(json.keys(),
        (QStringList { u"guest_id"_s, u"host_id"_s, u"magnet"_s, u"media_key"_s, u"starts_at"_s, u"state"_s,
            u"title"_s }));
    EXPECT_EQ(json.value(u"starts_at"_s).toString(), u"2026-12-14T21:30:00Z"_s);

    SharedDownload full = ruleRow();
    full.id = u"r1"_s;
    full.posterURL = u"https://image.tmdb.org/p.jpg"_s;
    full.source = u"Nyaa"_s;
    full.hostProgress = 0.25;
    full.guestSeenAt = ruleTime(21, 31);
    // Set to false on purpose: a false has to survive the round trip as false, distinct from a
    // value that is absent.
    full.hostLeft = false;
    const std::optional<SharedDownload> back = decodedRow(QJsonDocument(full.toJson()).toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, full);
}

TEST(SharedDownloadRecord, ReadsTheBackendsFormsAndRefusesOthers)
{
    struct Case
    {
        const char* name;
        QByteArray json;
        std::optional<QDateTime> startsAt; ///< none: the row is refused
    };
    // The six required fields other than the start, without braces, so each case adds its own
    // start and closes the object. The case without a magnet cannot use it and is written out in
    // full.
    const QByteArray base = R"("host_id":"h","guest_id":"g","media_key":"k","title":"T","magnet":"m","state":"running")";
    // Starts are compared as instants: 23:30 at +02:00 is 21:30 UTC. Microseconds are cut to
    // milliseconds, .123456 giving 123. A date without a time is refused rather than read as
    // midnight.
    const Case cases[] = {
        { "fraction and offset", "{" + base + R"(,"starts_at":"2026-12-14T21:30:00.123456+00:00"})",
            ruleTime(21, 30).addMSecs(123) },
        { "no fraction, Z", "{" + base + R"(,"starts_at":"2026-12-14T21:30:00Z"})", ruleTime(21, 30) },
        { "another offset", "{" + base + R"(,"starts_at":"2026-12-14T23:30:00+02:00"})", ruleTime(21, 30) },
        { "nulls for the optional ones", "{" + base
                + R"(,"starts_at":"2026-12-14T21:30:00Z","id":null,"host_progress":null,"guest_left":null})",
            ruleTime(21, 30) },
        { "a date alone", "{" + base + R"(,"starts_at":"2026-12-14"})", std::nullopt },
        { "no start", "{" + base + "}", std::nullopt },
        { "no magnet", R"({"host_id":"h","guest_id":"g","media_key":"k","title":"T","state":"running","starts_at":"2026-12-14T21:30:00Z"})",
            std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<SharedDownload> row = decodedRow(c.json);
        EXPECT_EQ(row.has_value(), c.startsAt.has_value()) << c.name;
        // Both are checked because a mismatch reported just above does not stop the loop, and
        // reading an empty optional would be undefined.
        if (row && c.startsAt) {
            EXPECT_EQ(row->startsAt, *c.startsAt) << c.name;
            // Tests presence, not value: an explicit null must read like a missing key, and a 0 or
            // false put in its place would fail here.
            EXPECT_FALSE(row->id || row->hostProgress || row->guestLeft) << c.name;
        }
    }
}

TEST(SharedDownloadRecord, EachBodyWritesOnlyItsOwnKeys)
{
    // These two rows already carry one side's departure, so that the other side's becomes the
    // second.
    SharedDownload hostLeft = ruleRow();
    hostLeft.hostLeft = true;
    SharedDownload guestLeft = ruleRow();
    guestLeft.guestLeft = true;
    struct Case
    {
        const char* name;
        QJsonObject body;
        QByteArray expected;
    };
    // The leading flag of a progress body selects the host_ or guest_ keys, so neither side writes
    // over the other's. For a departure the side comes from the user's id, and only the second one
    // to leave adds the cancelled state; the first leaves the state untouched.
    const Case cases[] = {
        { "state", SharedDownloadPatch { u"declined"_s, std::nullopt }.toJson(), R"({"state":"declined"})" },
        { "state and start", SharedDownloadPatch { u"accepted"_s, ruleTime(20, 0) }.toJson(),
            R"({"starts_at":"2026-12-14T20:00:00Z","state":"accepted"})" },
        { "host progress", SharedDownloadAvancement { true, 0.5, ruleTime(20, 0, 7) }.toJson(),
            R"({"host_progress":0.5,"host_seen_at":"2026-12-14T20:00:07Z"})" },
        { "guest progress", SharedDownloadAvancement { false, 1, ruleTime(20, 0) }.toJson(),
            R"({"guest_progress":1,"guest_seen_at":"2026-12-14T20:00:00Z"})" },
        { "host leaves first", SharedDownloadDepart::of(ruleRow(), u"hote"_s).toJson(), R"({"host_left":true})" },
        { "host leaves after the guest", SharedDownloadDepart::of(guestLeft, u"hote"_s).toJson(),
            R"({"host_left":true,"state":"cancelled"})" },
        { "guest leaves first", SharedDownloadDepart::of(ruleRow(), u"invite"_s).toJson(), R"({"guest_left":true})" },
        { "guest leaves after the host", SharedDownloadDepart::of(hostLeft, u"invite"_s).toJson(),
            R"({"guest_left":true,"state":"cancelled"})" },
    };
    // Compared as compact text, which works because the keys come out sorted: "starts_at" stands
    // before "state" whatever the order of insertion.
    for (const Case& c : cases)
        EXPECT_EQ(QJsonDocument(c.body).toJson(QJsonDocument::Compact), c.expected) << c.name;
}

TEST(SharedDownloadRules, TheLaunchWindowRunsTwelveHoursFromTheStart)
{
    const QDateTime start = ruleTime(8, 0);
    struct Case
    {
        qint64 lateMs;
        bool due;
    };
    // Twelve hours are 43,200,000 ms. Both ends are included: exactly on time and exactly twelve
    // hours late are due, while one millisecond outside either end is not.
    const Case cases[] = { { -1000, false }, { -1, false }, { 0, true }, { 43'200'000, true }, { 43'201'000, false },
        { 43'200'001, false } };
    for (const Case& c : cases)
        EXPECT_EQ(isDue(start, start.addMSecs(c.lateMs)), c.due) << c.lateMs << " ms late";
}

TEST(SharedDownloadRules, ProgressIsWrittenAtHalfAPercentOrEveryTwoMinutes)
{
    const QDateTime now = ruleTime(12, 0);
    struct Case
    {
        const char* name;
        std::optional<double> published;
        std::optional<QDateTime> at;
        double current;
        bool written;
    };
    // A rise of 0.005 is written at once, a smaller change only when the last write is at least
    // 120 s old. A fall of 0.10 is held back even after 300 s, whereas one of 0.003 passes once
    // the two minutes are over. A stored 7.0 is taken as 1, so a current 1.0 is no change. With no
    // time to judge its age by, a published value is written again.
    const Case cases[] = {
        { "first publication, whatever the value", std::nullopt, std::nullopt, 0.0, true },
        { "0.504 within two minutes", 0.5, now.addSecs(-60), 0.504, false },
        { "0.505 within two minutes", 0.5, now.addSecs(-60), 0.505, true },
        { "unchanged at 119 s", 0.5, now.addSecs(-119), 0.5, false },
        { "unchanged at 120 s", 0.5, now.addSecs(-120), 0.5, true },
        { "a fall of 0.10 after a check", 0.8, now.addSecs(-300), 0.7, false },
        { "a fall of 0.003 once two minutes old", 0.8, now.addSecs(-120), 0.797, true },
        { "a fall of 0.003 within two minutes", 0.8, now.addSecs(-30), 0.797, false },
        { "a stored value beyond 1 counts as 1", 7.0, now.addSecs(-30), 1.0, false },
        { "a published value without its time", 0.5, std::nullopt, 0.5, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(shouldPublish(c.published, c.at, c.current, now), c.written) << c.name;
}

TEST(SharedDownloadRules, OnlyATrustedFriendOnAUsualNetworkIsAcceptedWithoutAsking)
{
    using Kind = AutoAnswer::Kind;
    const QStringList usual { u"a4:3e:51:0b:7c:22"_s };
    struct Case
    {
        const char* name;
        bool trusted;
        NetworkPlace place;
        Kind kind;
        QString reason;
    };
    // The order of the tests shows here: trust comes first, so a stranger is asked about even at
    // home. The connection-sharing flag then outweighs a usual gateway, and a known gateway must
    // still be in the list. Only holdBack carries a reason to display.
    const Case cases[] = {
        { "not trusted", false, { u"a4:3e:51:0b:7c:22"_s, false }, Kind::ask, {} },
        { "home", true, { u"a4:3e:51:0b:7c:22"_s, false }, Kind::accept, {} },
        { "a phone, even at home", true, { u"a4:3e:51:0b:7c:22"_s, true }, Kind::holdBack,
            u"Partage de connexion : Vimbo attend votre accord."_s },
        { "no gateway", true, { std::nullopt, false }, Kind::holdBack,
            u"Réseau inconnu : Vimbo attend votre accord."_s },
        { "another network", true, { u"00:11:22:33:44:55"_s, false }, Kind::holdBack,
            u"Vous n'êtes pas sur un de vos réseaux habituels."_s },
    };
    for (const Case& c : cases) {
        const AutoAnswer answer = autoAnswer(c.trusted, c.place, usual);
        EXPECT_EQ(answer.kind, c.kind) << c.name;
        EXPECT_EQ(answer.reason, c.reason) << c.name;
    }
}

// Only the hash of a magnet link leaves this computer; the other side rebuilds the same link, with
// the trackers it is given and none of the release's own.
TEST(SharedDownloadRules, OnlyMagnetLinksAreSharedAndTheyAreRebuilt)
{
    const QStringList trackers { u"http://10.0.0.1:6969/announce"_s };
    // The single link that each accepted case must produce, whatever form the hash had and
    // whatever else the original link carried.
    const QString rebuilt = MagnetLink::composer(RuleHash, u"Le Film (2024)"_s, trackers);
    // Makes sure the trackers change the link; otherwise the comparisons below would pass even if
    // they were dropped.
    ASSERT_NE(rebuilt, MagnetLink::composer(RuleHash, u"Le Film (2024)"_s));
    struct Case
    {
        const char* name;
        QString link;
        bool shared;
    };
    // The hash may be in either case or in base32, and the rebuilt name is the given title, not
    // the link's own dn. The hash alone is not enough: the last case holds a valid one but is
    // refused because its scheme is not magnet. Twelve digits are too short for a hash.
    const Case cases[] = {
        { "hex magnet with its own trackers and seeds",
            RuleMagnet + u"&tr=http://192.168.1.1/announce&ws=file:///etc/passwd"_s, true },
        { "upper-case hex", u"magnet:?xt=urn:btih:"_s + RuleHash.toUpper(), true },
        { "base32 magnet", u"magnet:?xt=urn:btih:ZHQVOY7XELZD5GFCTXWN7LRUDOMNKMCW&dn=x"_s, true },
        { "an indexer's address with its key", u"https://indexer.example/dl/42?apikey=secret"_s, false },
        { "a local file", u"file:///home/moi/film.torrent"_s, false },
        { "a path", u"/home/moi/film.torrent"_s, false },
        { "a magnet without a BitTorrent hash", u"magnet:?xt=urn:sha1:ZHQVOY7XELZD5GFCTXWN7LRUDOMNKMCW"_s, false },
        { "a short hash", u"magnet:?xt=urn:btih:c9e15763f722"_s, false },
        { "an empty hash", u"magnet:?xt=urn:btih:0000000000000000000000000000000000000000"_s, false },
        { "a web address carrying a hash", u"https://x.example/?xt=urn:btih:"_s + RuleHash, false },
    };
    for (const Case& c : cases) {
        const Result<QString, Refusal> link = shareableLink(c.link, u"Le Film (2024)"_s, trackers);
        // Must stop the test on a mismatch, because the value exists only on success and the error
        // only on refusal, and the branches below read one or the other.
        ASSERT_EQ(link.ok(), c.shared) << c.name;
        // The refusal text is compared whole, including the non-breaking hyphen in
        // "choisissez‑en", which looks like an ordinary one.
        if (c.shared)
            EXPECT_EQ(*link, rebuilt) << c.name;
        else
            EXPECT_EQ(link.error().text,
                u"Seules les releases à lien magnet se téléchargent à deux : choisissez‑en une autre."_s)
                << c.name;
    }
}

TEST(SharedDownloadRules, SharedHashesAreLowerCaseAndSkipOtherLinks)
{
    SharedDownload upper = ruleRow();
    upper.magnet = u"magnet:?xt=urn:btih:"_s + RuleHash.toUpper();
    SharedDownload base32 = ruleRow();
    base32.magnet = u"magnet:?xt=urn:btih:ZHQVOY7XELZD5GFCTXWN7LRUDOMNKMCW"_s;
    SharedDownload web = ruleRow();
    web.magnet = u"https://indexer.example/dl/42"_s;
    SharedDownload short_ = ruleRow();
    short_.magnet = u"magnet:?xt=urn:btih:abc"_s;

    // Three rows give one hash: the upper-case one is lowered, and the web address and the
    // three-character hash are skipped without an error.
    EXPECT_EQ(hashes({ upper, web, short_ }), QSet<QString> { RuleHash });
    // The base32 form is converted to the same lower-case hex, so one torrent written in two ways
    // counts once in the set.
    EXPECT_EQ(hashes({ base32 }), QSet<QString> { RuleHash });
}

TEST(SharedDownloadRules, NotificationTextsNameTheFriend)
{
    const QDateTime now = ruleTime(21, 0);
    SharedDownload row = ruleRow();
    // The ampersand shows that titles reach the notice as they are, without being turned into an
    // HTML entity.
    row.title = u"Tom & Jerry"_s;
    const QString shown = row.title;
    SharedDownload soon = row;
    // Thirty seconds is the last delay still announced as starting; at 31 s the text gives the
    // departure time instead.
    soon.startsAt = now.addSecs(30);
    SharedDownload later = row;
    later.startsAt = now.addSecs(31);
    SharedDownload evening = row;
    // Built in local time so that the expected "21h30" can be written out in any time zone. The
    // start of the later row is in UTC, so its case has to call heure for the expected text.
    evening.startsAt = QDateTime(QDate(2026, 12, 14), QTime(21, 30), Qt::LocalTime);
    struct Case
    {
        const char* name;
        Notice notice;
        Notice expected;
    };
    // In "accepted, past" the clock is moved on 600 s, which puts the start 570 s back; it is
    // still announced as starting. Without a friend's name the texts change shape instead of
    // showing an empty "@": the title becomes "Proposition acceptée", and a proposal loses its
    // "par" part.
    const Case cases[] = {
        { "accepted, 30 s ahead", accepted(soon, u"lea"_s, now),
            { u"@lea a accepté"_s, u"« "_s + shown + u" » — Le téléchargement démarre."_s } },
        { "accepted, past", accepted(soon, u"lea"_s, now.addSecs(600)),
            { u"@lea a accepté"_s, u"« "_s + shown + u" » — Le téléchargement démarre."_s } },
        { "accepted by someone not a friend", accepted(later, std::nullopt, now),
            { u"Proposition acceptée"_s, u"« "_s + shown + u" » — Départ à "_s + heure(later.startsAt) + u"."_s } },
        { "accepted, half past nine", accepted(evening, u"lea"_s, evening.startsAt.addSecs(-3600)),
            { u"@lea a accepté"_s, u"« "_s + shown + u" » — Départ à 21h30."_s } },
        { "accepted for you", acceptedForYou(row, u"paul"_s),
            { u"Téléchargement simultané accepté"_s, u"« "_s + shown + u" » avec @paul."_s } },
        { "proposed by a friend", proposed(row, u"paul"_s),
            { u"Téléchargement simultané proposé"_s,
                u"« "_s + shown + u" » par @paul — ouvrez Vimbo pour répondre."_s } },
        { "proposed, host unknown", proposed(row, std::nullopt),
            { u"Téléchargement simultané proposé"_s, u"« "_s + shown + u" » — ouvrez Vimbo pour répondre."_s } },
        { "launched", launched(row), { u"Téléchargement à deux lancé"_s, u"« "_s + shown + u" » démarre."_s } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.notice.title, c.expected.title) << c.name;
        EXPECT_EQ(c.notice.body, c.expected.body) << c.name;
    }
    // Hours and minutes are both padded to two digits.
    EXPECT_EQ(heure(QDateTime(QDate(2026, 12, 14), QTime(7, 5), Qt::LocalTime)), u"07h05"_s);
}

// The first two rows share the 21:30 start and must keep their order, a before b, which calls for
// a stable sort. The 6:00 row is given last and has to come out first.
TEST(SharedDownloadRules, RowsGoByStartKeepingTheOrderOfEqualOnes)
{
    SharedDownload first = ruleRow();
    first.id = u"a"_s;
    SharedDownload second = ruleRow();
    second.id = u"b"_s;
    SharedDownload earliest = ruleRow();
    earliest.id = u"c"_s;
    earliest.startsAt = ruleTime(6, 0);
    const QList<SharedDownload> sorted = byStart({ first, second, earliest });
    // Stops here if a row was lost, since the lines below index the list directly.
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].id, u"c"_s);
    EXPECT_EQ(sorted[1].id, u"a"_s);
    EXPECT_EQ(sorted[2].id, u"b"_s);
    // The order is part of the comparison. The declined and cancelled states used in the bodies
    // above are not live.
    EXPECT_EQ(liveStates(), (QStringList { u"pending"_s, u"accepted"_s, u"running"_s }));
}
