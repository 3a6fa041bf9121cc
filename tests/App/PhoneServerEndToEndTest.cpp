// The phone's road through the whole program: sharing switched on with an account signed in, the
// server answers the open ping, streams a library file byte for byte to the owner's token, and
// refuses another account's. The backend is a fake on loopback that knows two tokens.
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Persistence/VimboDatabase.h"
#include "Services/Account/AccountService.h"
#include "Services/Remote/LibraryServer.h"
#include "ShellLibraryFixture.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString OwnerToken = u"jeton-anne"_s;
const QString OtherToken = u"jeton-paul"_s;

struct Answer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

class PhoneServerEndToEndTest : public ShellLibraryFixture
{
protected:
    PhoneServerEndToEndTest()
    {
        // The auth server tells whose each token is; anything else is not a session.
        metadata.route("GET", u"/auth/v1/user"_s, [this](const RecordedRequest& request) {
            ++userLookups;
            const QByteArray bearer = request.header("authorization");
            if (bearer == "Bearer " + OwnerToken.toUtf8())
                return FakeResponse::json(R"({"id":"u-1","email":"anne@example.org"})");
            if (bearer == "Bearer " + OtherToken.toUtf8())
                return FakeResponse::json(R"({"id":"u-2","email":"paul@example.org"})");
            return FakeResponse::json(R"({"msg":"invalid JWT"})", 401);
        });
        const AccountSession session { u"acces-1"_s, u"renouvellement-1"_s,
            QDateTime::currentDateTimeUtc().addSecs(3600), u"u-1"_s, u"anne@example.org"_s };
        EXPECT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
    }

    /// One request as the phone sends it, read to the server's close.
    Answer fetch(const QByteArray& target, const QByteArray& headers = {})
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(container->localServer()->port()));
        if (!TestWait::until([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return {};
        socket.write("GET " + target + " HTTP/1.1\r\nHost: ordinateur\r\n" + headers + "\r\n");
        QByteArray received;
        TestWait::until([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        received += socket.readAll();
        Answer answer;
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (!received.startsWith("HTTP/1.1 ") || end < 0)
            return answer;
        answer.status = received.mid(9, 3).toInt();
        answer.head = received.first(end);
        answer.body = received.sliced(end + 4);
        return answer;
    }

    static QByteArray bearer(const QString& token) { return "Authorization: Bearer " + token.toUtf8() + "\r\n"; }

    /// A film of the library whose file holds `size` bytes of noise; returns the file's id.
    QString libraryFile(qint64 size)
    {
        const QString path = sandbox.path(u"Films/La Chimère (2023).mkv"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator(7345);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        file.write(bytes);
        file.close();

        VideoFile video;
        video.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        video.mediaID = addMedia(u"La Chimère"_s, MediaKind::movie);
        video.path = path;
        video.filename = path.section(u'/', -1);
        video.size = size;
        video.addedAt = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(container->database().upsert(video));
        QCoro::waitFor(container->store()->reloadFromDatabase());
        return video.id;
    }

    int userLookups = 0;

    /// `cmp`'s verdict on the bytes received and the file on disk.
    bool identical(const QByteArray& received, const QString& original)
    {
        const QString copy = sandbox.path(u"reçu.mkv"_s);
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(received) != received.size())
            return false;
        file.close();
        QProcess cmp;
        cmp.start(u"cmp"_s, { copy, original });
        return cmp.waitForFinished(30'000) && cmp.exitStatus() == QProcess::NormalExit && cmp.exitCode() == 0;
    }
};

} // namespace

TEST_F(PhoneServerEndToEndTest, TheOwnersPhoneGetsTheLibraryAndAnotherAccountIsTurnedAway)
{
    AppContainer& made = make();
    ASSERT_TRUE(made.account()->isSignedIn());
    LibraryServer& server = *made.localServer();
    ASSERT_FALSE(server.isRunning());
    // Several chunks, and an odd end.
    const qint64 size = 3 * 512 * 1024 + 4001;
    const QString fileID = libraryFile(size);
    const QString original = made.store()->itemForFileID(fileID)->files.first().path;

    made.settings()->setShareOnLocalNetwork(true);
    ASSERT_TRUE(TestWait::until([&] { return server.isRunning(); })) << server.statut().toStdString();
    EXPECT_EQ(server.acces().proprietaire(), u"u-1"_s);

    const Answer ping = fetch("/api/ping");
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(ping.body).object().value("service"_L1).toString(), u"vimbo"_s);
    EXPECT_EQ(userLookups, 0) << "the ping asks nobody";

    const QByteArray target = "/api/file/" + fileID.toUtf8();
    const Answer whole = fetch(target, bearer(OwnerToken));
    EXPECT_EQ(whole.status, 200) << whole.head.toStdString();
    EXPECT_EQ(whole.body.size(), size);
    EXPECT_TRUE(identical(whole.body, original));

    // The player's way: the token in the address and a range from the middle to the end.
    const Answer tail = fetch(target + "?jeton=" + OwnerToken.toUtf8(), "Range: bytes=1000000-\r\n");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, whole.body.sliced(1'000'000));
    EXPECT_EQ(userLookups, 1) << "the owner's token is remembered";

    for (const QByteArray& headers : { bearer(OtherToken), bearer(u"jeton-inconnu"_s), QByteArray() }) {
        const Answer refused = fetch(target, headers);
        EXPECT_EQ(refused.status, 401) << headers.toStdString();
        EXPECT_EQ(refused.body, "Connexion requise") << headers.toStdString();
    }
    EXPECT_EQ(fetch("/api/library", bearer(OtherToken)).status, 401) << "refused again, from memory";
    EXPECT_EQ(userLookups, 3);

    made.settings()->setShareOnLocalNetwork(false);
    EXPECT_TRUE(TestWait::until([&] { return !server.isRunning(); }));
}

TEST_F(PhoneServerEndToEndTest, SigningOutClosesTheLibraryToTheSamePhone)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setShareOnLocalNetwork(true); });
    AppContainer& made = make();
    ASSERT_TRUE(made.localServer()->isRunning()) << made.localServer()->statut().toStdString();
    EXPECT_EQ(fetch("/api/library", bearer(OwnerToken)).status, 200);

    QCoro::waitFor(made.account()->signOut());
    ASSERT_FALSE(made.account()->isSignedIn());
    EXPECT_FALSE(made.localServer()->acces().proprietaire());
    EXPECT_EQ(fetch("/api/library", bearer(OwnerToken)).status, 401);
    EXPECT_EQ(fetch("/api/ping").status, 200) << "the ping stays open";
}

// With the backend failing, the owner's phone was told to sign in again (401) for a check that could
// not be made. It is now told to come back (503 with Retry-After), nothing is remembered, and the
// same token opens the library once the backend answers again; a token the backend refuses is still
// refused.
TEST_F(PhoneServerEndToEndTest, ThePhoneIsToldToComeBackWhileTheBackendFails)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setShareOnLocalNetwork(true); });
    AppContainer& made = make();
    ASSERT_TRUE(made.localServer()->isRunning()) << made.localServer()->statut().toStdString();
    metadata.route("GET", u"/auth/v1/user"_s, FakeResponse::text("Bad Gateway", 502));

    for (const QByteArray& target : { QByteArray("/api/library"), "/api/library?jeton=" + OwnerToken.toUtf8() }) {
        const Answer later = fetch(target, target.contains('?') ? QByteArray() : bearer(OwnerToken));
        EXPECT_EQ(later.status, 503) << target.toStdString();
        EXPECT_TRUE(later.head.contains("\r\nRetry-After: 5")) << later.head.toStdString();
    }

    metadata.route("GET", u"/auth/v1/user"_s, [](const RecordedRequest& request) {
        return request.header("authorization") == "Bearer " + OwnerToken.toUtf8()
            ? FakeResponse::json(R"({"id":"u-1","email":"anne@example.org"})")
            : FakeResponse::json(R"({"msg":"invalid JWT"})", 401);
    });
    EXPECT_EQ(fetch("/api/library", bearer(OwnerToken)).status, 200);
    EXPECT_EQ(fetch("/api/library", bearer(u"jeton-inconnu"_s)).status, 401);
}
