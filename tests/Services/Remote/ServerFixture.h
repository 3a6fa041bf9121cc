#pragma once

#include "Platform/Clock.h"
#include "Platform/OneShot.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/Remote/PeerFilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

/// One answer as the phone would read it off the wire.
struct WireAnswer
{
    bool answered = false; ///< a status line came
    int status = 0;
    QHash<QString, QString> headers; ///< names lower-cased
    QByteArray headText;
    QByteArray body;

    static WireAnswer from(const QByteArray& bytes)
    {
        WireAnswer answer;
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (!bytes.startsWith("HTTP/1.1 ") || end < 0)
            return answer;
        answer.answered = true;
        answer.headText = bytes.first(end + 4);
        answer.body = bytes.sliced(end + 4);
        const QList<QByteArray> lines = bytes.first(end).split('\n');
        answer.status = lines.first().mid(9, 3).toInt();
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            answer.headers.insert(
                QString::fromUtf8(line.first(colon)).toLower(), QString::fromUtf8(line.sliced(colon + 1)).trimmed());
        }
        return answer;
    }
};

/// What the fake handlers were asked.
struct HandlerCalls
{
    QStringList log;
};

/// A server on a free loopback port with fake handlers over a folder of files, and an access check
/// that admits the token "bon" (the owner's), knows "etranger" as another account's, and cannot
/// reach the backend for "injoignable".
class ServerFixture : public ::testing::Test
{
protected:
    static constexpr qint64 FileSize = 1000;

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        writeFile(u"film.mkv"_qs, FileSize);
        writeFile(u"vide.mkv"_qs, 0);
    }

    void startServer(ServerLimits limits = {})
    {
        limits.address = m_listenAddress;
        limits.port = 0;
        limits.advertise = false;
        m_server = std::make_unique<LibraryServer>(
            *m_serverClock, [this](QString token) { return lookup(this, std::move(token)); }, u"1.2.3"_qs, limits);
        m_server->acces().definirProprietaire(u"proprietaire"_qs);
        m_server->start(sources());
        ASSERT_TRUE(m_server->isRunning());
    }

    /// The backend: the owner's token, another account's, one it cannot be asked about, and made-up
    /// ones it refuses. A function of its own that reads the fixture before it waits, so that a
    /// lookup still waiting when its server, or its test, is gone reads nothing of them.
    static QCoro::Task<TokenAccount> lookup(ServerFixture* fixture, QString token)
    {
        ++fixture->m_lookups;
        fixture->m_asked.append(token);
        const std::shared_ptr<OneShot> held = fixture->m_unknownTokensHeld;
        if (fixture->m_lookupsInTurn) {
            const auto turn = std::make_shared<OneShot>();
            fixture->m_lookupsWaiting.emplace_back(token, turn);
            auto answered = turn->wait();
            co_await answered;
        }
        if (token == u"bon"_qs)
            co_return TokenAccount::of(u"proprietaire"_qs);
        if (token == u"etranger"_qs)
            co_return TokenAccount::of(u"autre"_qs);
        if (token == u"injoignable"_qs)
            co_return TokenAccount::none();
        if (held) {
            auto released = held->wait();
            co_await released;
        }
        co_return TokenAccount::refusal();
    }

    /// Answers the oldest lookup still waiting, when lookups are answered in turn: its token.
    std::optional<QString> answerOldestLookup()
    {
        if (m_lookupsWaiting.empty())
            return std::nullopt;
        const auto [token, turn] = m_lookupsWaiting.front();
        m_lookupsWaiting.pop_front();
        turn->fire();
        return token;
    }

    /// Whether the backend was asked about `token` and has not answered yet.
    [[nodiscard]] bool lookingUp(const QString& token) const
    {
        return std::any_of(m_lookupsWaiting.cbegin(), m_lookupsWaiting.cend(),
            [&token](const auto& waiting) { return waiting.first == token; });
    }

    QString writeFile(const QString& name, qint64 size)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        file.write(bytes);
        return file.fileName();
    }

    [[nodiscard]] QByteArray fileBytes(const QString& name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Every handler answers from the folder or records its call.
    LibraryServer::Sources sources()
    {
        HandlerCalls* calls = &m_calls;
        const QString folder = m_folder.path();
        const auto record = [calls](const QString& entry) { calls->log.append(entry); };
        const auto ready = [](QByteArray bytes) -> QCoro::Task<QByteArray> { co_return bytes; };
        LibraryServer::Sources s;
        s.catalogue = [ready] { return ready(R"({"items":[]})"); };
        s.fichier = [folder](const QString& id) -> std::optional<QString> {
            if (id != u"film"_qs && id != u"vide"_qs && id != u"grand"_qs && id != u"tube"_qs)
                return std::nullopt;
            return folder + u"/"_qs + id + u".mkv"_qs;
        };
        s.sousTitres = [](const QString&) { return std::nullopt; };
        s.noterPosition
            = [record](const QString& id, double position) { record(u"position %1 %2"_qs.arg(id).arg(position)); };
        s.telechargements = [] { return QByteArray(R"({"elements":[]})"); };
        s.basculerTelechargement = [record](qint64 id) { record(u"basculer %1"_qs.arg(id)); };
        s.chercher = [record, ready](QString text, bool serie) {
            record(u"chercher %1 %2"_qs.arg(text).arg(serie));
            return ready(R"({"propositions":[]})");
        };
        s.telecharger = [record](QString id) -> QCoro::Task<bool> {
            record(u"telecharger "_qs + id);
            co_return id == u"x"_qs;
        };
        s.complements = [record, ready](QString id) {
            record(u"complements "_qs + id);
            return ready("{}");
        };
        s.explorer = [record, ready](QString text, bool serie) {
            record(u"explorer [%1] %2"_qs.arg(text).arg(serie));
            return ready("[1]");
        };
        s.marquer = [record](const QString& id, bool vu) { record(u"marquer %1 %2"_qs.arg(id).arg(vu)); };
        s.basculerFavori = [record](const QString& id) { record(u"favori "_qs + id); };
        s.personne = [record, ready](qint64 id) {
            record(u"personne %1"_qs.arg(id));
            return ready("{}");
        };
        s.suggestions = [record, ready](qint64 page) {
            record(u"suggestions %1"_qs.arg(page));
            return ready("[]");
        };
        s.decouvrir = [record, ready](bool serie, QString ordre, qint64 page) {
            record(u"decouvrir %1 %2 %3"_qs.arg(serie).arg(ordre).arg(page));
            return ready("[]");
        };
        s.lectureEnCours = [] { return QByteArray(R"({"actif":false})"); };
        s.grandEcran = [] { return QByteArray(R"({"actif":true})"); };
        s.commanderGrandEcran = [record](const QString& command) { record(u"tv "_qs + command); };
        s.commanderLecture
            = [record](const QString& command, std::optional<double> value, std::optional<QString> track) {
                  record(u"lecture %1 %2 %3"_qs.arg(
                      command, value ? QString::number(*value) : u"-"_qs, track.value_or(u"-"_qs)));
              };
        return s;
    }

    /// Runs the event loop until `done` or the time is up.
    static bool turnUntil(const std::function<bool()>& done, int milliseconds = 5000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    /// Connects; false when the connection could not be made.
    bool connectTo(QTcpSocket& socket, const QHostAddress& from = {})
    {
        if (!from.isNull())
            socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_server->port()));
        return turnUntil([&socket] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    /// Reads until the server closes the connection (or the time is up).
    static QByteArray readToEnd(QTcpSocket& socket, int milliseconds = 5000)
    {
        QByteArray received;
        turnUntil(
            [&] {
                received += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            milliseconds);
        return received + socket.readAll();
    }

    /// Sends `pieces` one after the other, `pause` apart, and reads the answer.
    QByteArray exchange(const QList<QByteArray>& pieces, int pause = 0)
    {
        QTcpSocket socket;
        if (!connectTo(socket))
            return {};
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            socket.flush();
            if (pause > 0)
                turnUntil([] { return false; }, pause);
        }
        return readToEnd(socket);
    }

    WireAnswer get(const QByteArray& target, const QByteArray& extraHeaders = "Authorization: Bearer bon\r\n",
        const QByteArray& method = "GET")
    {
        return WireAnswer::from(
            exchange({ method + " " + target + " HTTP/1.1\r\nHost: mac\r\n" + extraHeaders + "\r\n" }));
    }

    WireAnswer post(const QByteArray& target, const QByteArray& body)
    {
        return WireAnswer::from(
            exchange({ "POST " + target + " HTTP/1.1\r\nAuthorization: Bearer bon\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body }));
    }

    QTemporaryDir m_folder;
    /// The server's time; a test that moves time itself gives its own clock.
    Clock* m_serverClock = &Clock::system();
    /// Loopback, unless a test lives in a network of its own.
    QHostAddress m_listenAddress = QHostAddress::LocalHost;
    HandlerCalls m_calls;
    /// When set, the backend answers unknown tokens only once it fires.
    std::shared_ptr<OneShot> m_unknownTokensHeld;
    int m_lookups = 0; ///< tokens the backend was asked about
    QStringList m_asked; ///< the tokens the backend was asked about, in turn
    /// When set, the backend answers only when the test lets it, in the order it was asked.
    bool m_lookupsInTurn = false;
    std::deque<std::pair<QString, std::shared_ptr<OneShot>>> m_lookupsWaiting;
    std::unique_ptr<LibraryServer> m_server;
};
