// The phone API: the open ping, the token check, and the routes to the handler slots.
#include "Platform/MachineName.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/Remote/ServerTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <cmath>

using namespace Qt::StringLiterals;

// One request with what is needed to answer it, held by value: the coroutines below keep their own
// copy while they wait, after the references given to `traiter` have gone. The handlers are copied
// too, so a request keeps the set it arrived with even if `m_sources` changes meanwhile.
struct LibraryServer::Call
{
    HTTPRequest request;
    QByteArray body;
    Sources sources;
    ConnectionId connection = 0;
};

namespace {

const QString RequestUnreadable = u"Requête illisible"_s;
const QByteArray Acknowledged = R"({"ok":true})";
const QByteArray Refused = R"({"ok":false})";
constexpr qint64 LibraryServerRoutingFirstPage = 1;

/// A POST body's members, read by exact name and JSON type; a wrong type counts as absent.
class LibraryServerRoutingBody
{
public:
    // Bytes that are not JSON, or JSON that is not an object such as `[1]`, leave an empty object:
    // each read then finds nothing, and `readable` is what tells this from an object lacking the
    // member.
    explicit LibraryServerRoutingBody(const QByteArray& bytes)
    {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        m_readable = document.isObject();
        m_object = document.object();
    }
    [[nodiscard]] bool readable() const { return m_readable; }
    [[nodiscard]] std::optional<QString> text(const char* name) const
    {
        const QJsonValue value = m_object.value(QLatin1StringView(name));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }
    [[nodiscard]] std::optional<double> number(const char* name) const
    {
        const QJsonValue value = m_object.value(QLatin1StringView(name));
        return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
    }
    /// An integral number that fits in 64 bits ("1e300" does not).
    [[nodiscard]] std::optional<qint64> integer(const char* name) const
    {
        const std::optional<double> value = number(name);
        // The bounds are -2^63, which a qint64 holds, and 2^63, which it does not, hence `<` and
        // `>=`; a cast from outside them is undefined. 12.5 fails the `trunc` test, since it
        // truncates to 12.
        if (!value || std::trunc(*value) != *value || *value < -0x1p63 || *value >= 0x1p63)
            return std::nullopt;
        const QJsonValue exact = m_object.value(QLatin1StringView(name));
        // Read again from the JSON value because a double holds whole numbers exactly only up to
        // 2^53: 9007199254740993 would come out of the cast alone as 9007199254740992.
        return exact.toInteger(qint64(*value));
    }
    [[nodiscard]] std::optional<bool> flag(const char* name) const
    {
        const QJsonValue value = m_object.value(QLatin1StringView(name));
        return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
    }

private:
    bool m_readable = false;
    QJsonObject m_object;
};

bool serieParameter(const HTTPRequest& request)
{
    return request.query.value(u"serie"_s) == u"1"_s;
}

qint64 pageParameter(const HTTPRequest& request)
{
    const qint64 page = decimalInteger(request.query.value(u"page"_s, u"1"_s)).value_or(LibraryServerRoutingFirstPage);
    // A missing or unreadable page has become 1 by now; this raises 0 or less to 1 as well. No
    // upper limit is set here.
    return std::max(page, LibraryServerRoutingFirstPage);
}

/// Only a token the backend refused is told to sign in again: for the rest the phone keeps its token
/// and asks again.
HTTPResponse notAdmitted(AccesDistant::Decision decision)
{
    if (decision == AccesDistant::Decision::refuse)
        return HTTPResponse::text(u"Connexion requise"_s, 401);
    const bool unanswered = decision == AccesDistant::Decision::injoignable;
    HTTPResponse later
        = HTTPResponse::text(unanswered ? u"Vérification du compte impossible pour l'instant, réessayez"_s
                                        : u"Serveur occupé, réessayez dans un instant"_s,
            503);
    // A backend that did not answer seldom does a second later.
    later.headers.insert(u"Retry-After"_s, unanswered ? u"5"_s : u"1"_s);
    return later;
}

QByteArray pingDocument(const QString& version)
{
    QJsonObject ping;
    ping.insert("nom"_L1, MachineName::shownName());
    ping.insert("version"_L1, version);
    ping.insert("service"_L1, u"vimbo"_s);
    return QJsonDocument(ping).toJson(QJsonDocument::Compact);
}

} // namespace

// Answers what needs no account on the spot and hands the rest to `admettre`. The order matters:
// without handlers even the ping gets 500, and the ping is matched before the token is looked for,
// so a phone can ask it before signing in.
void LibraryServer::traiter(
    const HTTPRequest& request, const QByteArray& corps, ConnectionId connection, const RequestOrigin& from)
{
    const Call bare { request, {}, {}, connection };
    if (!m_sources) {
        answer(bare, HTTPResponse::text(u"Serveur non configuré"_s, 500));
        return;
    }
    if (request.path == u"/api/ping"_s) {
        answer(bare, HTTPResponse::json(pingDocument(m_version)));
        return;
    }
    std::optional<QString> token = request.bearerToken();
    // The header wins: `jeton` in the query is looked at only when the request has no bearer
    // token.
    if (!token && request.query.contains(u"jeton"_s))
        token = request.query.value(u"jeton"_s);
    if (!token) {
        answer(bare, HTTPResponse::text(u"Connexion requise"_s, 401));
        return;
    }
    (void)admettre(Call { request, corps, *m_sources, connection }, *token, from);
}

// Waits for the token's decision, then routes the request or turns it away. The parameters are
// values because the caller drops the task and returns at the first wait, while this coroutine
// goes on by itself.
QCoro::Task<> LibraryServer::admettre(Call call, QString token, RequestOrigin from)
{
    // The server may be destroyed during the wait; `self` is then null and no member may be
    // touched, not even to answer.
    QPointer<LibraryServer> self(this);
    auto check = m_acces.decide(token, from, attente(call.connection));
    const AccesDistant::Decision decision = co_await check;
    if (!self)
        co_return;
    // The wait is over whatever the decision, so its entry goes before the branch; removed later,
    // it would stay behind for requests turned away.
    m_attentes.remove(call.connection);
    if (decision != AccesDistant::Decision::admis) {
        answer(Call { call.request, {}, {}, call.connection }, notAdmitted(decision));
        co_return;
    }
    // Told before the answer goes: the phone's next connection finds its address known.
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport, peer = from.address] { transport->admitted(peer); },
        Qt::QueuedConnection);
    servir(call.request, call.body, call.sources, call.connection);
}

std::shared_ptr<const AccesDistant::Attente> LibraryServer::attente(ConnectionId connection)
{
    // The callback holds the transport and the connection, not this object, and only posts to the
    // transport's thread, where `waitsTurn` then runs.
    auto told = std::make_shared<const AccesDistant::Attente>([transport = m_transport, connection](bool enFile) {
        QMetaObject::invokeMethod(
            transport, [transport, connection, enFile] { transport->waitsTurn(connection, enFile); },
            Qt::QueuedConnection);
    });
    m_attentes.insert(connection, told);
    return told;
}

void LibraryServer::answer(const Call& call, HTTPResponse response)
{
    if (call.request.method == u"HEAD"_s)
        response.body.reset();
    repondre(call.connection, std::move(response), true);
}

void LibraryServer::servir(
    const HTTPRequest& request, const QByteArray& corps, const Sources& sources, ConnectionId connection)
{
    const Call call { request, corps, sources, connection };
    // HEAD takes the GET routes, so the same handler decides its answer; `call` keeps the real
    // method, by which `answer` and `envoyerFichier` leave the content out.
    const QString method = request.method == u"HEAD"_s ? u"GET"_s : request.method;
    if (method == u"GET"_s)
        serveGet(call);
    else if (method == u"POST"_s)
        servePost(call);
    else
        answer(call, HTTPResponse::text(u"Méthode non gérée"_s, 405));
}

void LibraryServer::serveGet(const Call& call)
{
    const QString base = cheminDeBase(call.request.path);
    // "/api/file/42" gives the base "/api/file" and the segment "42". Routes without an identifier
    // ignore the segment.
    const QString segment = dernierSegment(call.request.path).value_or(QString());
    const Sources& handlers = call.sources;
    if (base == u"/api/library"_s) {
        (void)answerLater(call, handlers.catalogue());
    } else if (base == u"/api/file"_s) {
        serveFile(call, handlers.fichier(segment), u"Fichier inconnu"_s);
    } else if (base == u"/api/subtitle"_s) {
        serveFile(call, handlers.sousTitres(segment), u"Pas de sous-titres"_s);
    } else if (base == u"/api/extras"_s) {
        (void)answerLater(call, handlers.complements(segment));
    } else if (base == u"/api/explore"_s) {
        const QString query = call.request.query.value(u"q"_s);
        if (query.isEmpty())
            answer(call, HTTPResponse::json("[]"));
        else
            (void)answerLater(call, handlers.explorer(query, serieParameter(call.request)));
    } else if (base == u"/api/personne"_s) {
        if (const std::optional<qint64> person = decimalInteger(segment))
            (void)answerLater(call, handlers.personne(*person));
        else
            answer(call, HTTPResponse::text(u"Personne inconnue"_s, 400));
    } else if (base == u"/api/suggestions"_s) {
        (void)answerLater(call, handlers.suggestions(pageParameter(call.request)));
    } else if (base == u"/api/decouvrir"_s) {
        (void)answerLater(call,
            handlers.decouvrir(serieParameter(call.request), call.request.query.value(u"ordre"_s, u"populaire"_s),
                pageParameter(call.request)));
    } else if (base == u"/api/tv"_s) {
        answer(call, HTTPResponse::json(handlers.grandEcran()));
    } else if (base == u"/api/lecture"_s) {
        answer(call, HTTPResponse::json(handlers.lectureEnCours()));
    } else if (base == u"/api/downloads"_s) {
        answer(call, HTTPResponse::json(handlers.telechargements()));
    } else {
        answer(call, HTTPResponse::text(u"Route inconnue"_s, 404));
    }
}

// Reads the members a route requires before calling its handler, so a request answered 400 has
// reached no handler. A body that is not an object ends the same way as a missing member.
void LibraryServer::servePost(const Call& call)
{
    const QString base = cheminDeBase(call.request.path);
    const Sources& handlers = call.sources;
    const LibraryServerRoutingBody body(call.body);
    const auto unreadable = [&] { answer(call, HTTPResponse::text(RequestUnreadable, 400)); };
    if (base == u"/api/tv"_s) {
        const std::optional<QString> action = body.text("action");
        if (!action)
            return unreadable();
        handlers.commanderGrandEcran(*action);
        answer(call, HTTPResponse::json(handlers.grandEcran()));
    } else if (base == u"/api/lecture"_s) {
        const std::optional<QString> action = body.text("action");
        if (!action)
            return unreadable();
        // Only `action` is required; `valeur` and `piste` go on as absent when missing or of the
        // wrong type, so the handler can tell a missing value from 0.
        handlers.commanderLecture(*action, body.number("valeur"), body.text("piste"));
        answer(call, HTTPResponse::json(handlers.lectureEnCours()));
    } else if (base == u"/api/download"_s) {
        serveDownload(call);
    } else if (base == u"/api/watched"_s) {
        const std::optional<QString> media = body.text("mediaID");
        if (!media)
            return unreadable();
        // Without a boolean `vu` the title is marked as not watched.
        handlers.marquer(*media, body.flag("vu").value_or(false));
        answer(call, HTTPResponse::json(Acknowledged));
    } else if (base == u"/api/favori"_s) {
        const std::optional<QString> media = body.text("mediaID");
        if (!media)
            return unreadable();
        handlers.basculerFavori(*media);
        answer(call, HTTPResponse::json(Acknowledged));
    } else if (base == u"/api/progress"_s) {
        const std::optional<QString> file = body.text("fileID");
        const std::optional<double> position = body.number("position");
        // Tests presence, not value: a position of 0 is accepted.
        if (!file || !position)
            return unreadable();
        handlers.noterPosition(*file, *position);
        answer(call, HTTPResponse::json(Acknowledged));
    } else {
        answer(call, HTTPResponse::text(u"Méthode non gérée"_s, 405));
    }
}

// Picks the action by the member present, in the order `chercher`, `lancer`, `basculer`: a body
// with both `chercher` and `lancer` only searches.
void LibraryServer::serveDownload(const Call& call)
{
    const LibraryServerRoutingBody body(call.body);
    // Tested first, since an unreadable body has no members and would otherwise be told its action
    // is unknown.
    if (!body.readable()) {
        answer(call, HTTPResponse::text(RequestUnreadable, 400));
    } else if (const std::optional<QString> text = body.text("chercher")) {
        (void)answerLater(call, call.sources.chercher(*text, body.flag("serie").value_or(false)));
    } else if (const std::optional<QString> proposal = body.text("lancer")) {
        (void)acknowledgeLater(call, call.sources.telecharger(*proposal));
    } else if (const std::optional<qint64> transfer = body.integer("basculer")) {
        // `integer` lets whole numbers alone through: 12 comes here, 12.5 or "12" ends in the 400
        // below.
        call.sources.basculerTelechargement(*transfer);
        answer(call, HTTPResponse::json(Acknowledged));
    } else {
        answer(call, HTTPResponse::text(u"Action inconnue"_s, 400));
    }
}

void LibraryServer::serveFile(const Call& call, const std::optional<QString>& location, const QString& missing)
{
    if (location)
        envoyerFichier(*location, call.request, call.connection);
    else
        answer(call, HTTPResponse::text(missing, 404));
}

// Sends a handler's JSON once its task ends, without holding up the GUI thread. `call` is a copy
// since the caller's may go as soon as this first waits; `pending` is owned here and moved into
// the wait.
QCoro::Task<> LibraryServer::answerLater(Call call, QCoro::Task<QByteArray> pending)
{
    QPointer<LibraryServer> self(this);
    const QByteArray document = co_await std::move(pending);
    if (self)
        answer(call, HTTPResponse::json(document));
}

// Works as `answerLater` for a task that only tells yes or no: false still goes out as a JSON
// answer, `{"ok":false}`, not as an error text.
QCoro::Task<> LibraryServer::acknowledgeLater(Call call, QCoro::Task<bool> pending)
{
    QPointer<LibraryServer> self(this);
    const bool started = co_await std::move(pending);
    if (self)
        answer(call, HTTPResponse::json(started ? Acknowledged : Refused));
}
