/*
 * Sends hand-built HTTP requests over loopback to a running LibraryServer and checks the status,
 * the body and the handler calls they lead to. The fixture starts a server for each test, with
 * fake handlers that answer fixed data or log their arguments. Tables of requests run in turn
 * against that one server and share its log. The last test needs no server and calls the path
 * functions directly.
 */
#include "Platform/MachineName.h"
#include "ServerFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

class RemoteRouterTest : public ServerFixture
{
protected:
    // The base part comes first: it writes the files that the file route serves. startServer then
    // sets the owner, to whom the token bon belongs.
    void SetUp() override
    {
        ServerFixture::SetUp();
        startServer();
    }
};

TEST_F(RemoteRouterTest, PingIsOpenToAnyMethodAndEveryOtherRouteWantsAnAdmittedToken)
{
    // A query does not hide the open ping route, but a trailing slash does. A Bearer header wins
    // over the jeton parameter even when its token is refused, whereas a Basic one leaves the
    // parameter in force. A refused token gives 401; one that could not be checked gives 503 with
    // a delay.
    const struct
    {
        const char* name;
        QByteArray method;
        QByteArray target;
        QByteArray headers;
        int status;
        QByteArray body;
        QString retryAfter; ///< for a request to make again, how soon
    } cases[] = {
        { "ping", "GET", "/api/ping", "", 200, {} },
        { "ping POST", "POST", "/api/ping", "", 200, {} },
        { "ping avec requête", "GET", "/api/ping?x=1", "", 200, {} },
        { "ping barre finale", "GET", "/api/ping/", "", 401, "Connexion requise" },
        { "ping barre finale admis", "GET", "/api/ping/", "Authorization: Bearer bon\r\n", 404, "Route inconnue" },
        { "sans jeton", "GET", "/api/library", "", 401, "Connexion requise" },
        { "jeton en paramètre", "GET", "/api/library?jeton=bon", "", 200, R"({"items":[]})" },
        { "autorisation sans porteur", "GET", "/api/library?jeton=bon", "Authorization: Basic x\r\n", 200, {} },
        { "l'en-tête l'emporte", "GET", "/api/library?jeton=bon", "Authorization: Bearer faux\r\n", 401, {} },
        { "autre compte", "GET", "/api/library", "Authorization: Bearer etranger\r\n", 401, "Connexion requise" },
        { "jeton inconnu", "GET", "/api/library", "Authorization: Bearer faux\r\n", 401, {} },
        { "compte injoignable", "GET", "/api/library", "Authorization: Bearer injoignable\r\n", 503,
            "Vérification du compte impossible pour l'instant, réessayez", u"5"_s },
        { "compte injoignable en paramètre", "GET", "/api/file/film?jeton=injoignable", "", 503, {}, u"5"_s },
        { "compte injoignable, tête seule", "HEAD", "/api/library", "Authorization: Bearer injoignable\r\n", 503, {},
            u"5"_s },
    };
    for (const auto& c : cases) {
        // Headers are passed even when empty, because get would otherwise add the owner's token.
        const WireAnswer answer = get(c.target, c.headers, c.method);
        EXPECT_EQ(answer.status, c.status) << c.name;
        // An absent header reads as an empty string, so cases without retryAfter also require that
        // no delay is sent.
        EXPECT_EQ(answer.headers.value(u"retry-after"_s), c.retryAfter) << c.name;
        // An empty expected body means that the body is not compared.
        if (!c.body.isEmpty()) {
            EXPECT_EQ(answer.body, c.body) << c.name;
        }
    }
    const QJsonObject ping = QJsonDocument::fromJson(get("/api/ping", "").body).object();
    EXPECT_EQ(ping.value("service"_L1).toString(), u"vimbo"_s);
    EXPECT_EQ(ping.value("version"_L1).toString(), u"1.2.3"_s);
    EXPECT_EQ(ping.value("nom"_L1).toString(), MachineName::shownName());
}

TEST_F(RemoteRouterTest, GetRoutesReadTheirSegmentAndParameters)
{
    // Only serie=1 counts as true; serie=true is logged as 0. An absent or empty q never reaches
    // the handler, but a single space does. A page that is absent, unreadable or below 1 becomes
    // 1, while %2B3 decodes to +3 and gives 3. A person's id must be a number, and may be
    // negative.
    const struct
    {
        QByteArray target;
        int status;
        QString call; ///< the handler call recorded, empty for none
    } cases[] = {
        { "/api/library/xyz", 200, {} },
        { "/api/tv/", 200, {} },
        { "/api/extras/m1", 200, u"complements m1"_s },
        { "/api/explore", 200, {} },
        { "/api/explore?q=", 200, {} },
        { "/api/explore?q=%20&serie=1", 200, u"explorer [ ] 1"_s },
        { "/api/explore?q=dune&serie=true", 200, u"explorer [dune] 0"_s },
        { "/api/personne", 400, {} },
        { "/api/personne/abc", 400, {} },
        { "/api/personne/-3", 200, u"personne -3"_s },
        { "/api/suggestions?page=0", 200, u"suggestions 1"_s },
        { "/api/suggestions?page=-4", 200, u"suggestions 1"_s },
        { "/api/suggestions?page=", 200, u"suggestions 1"_s },
        { "/api/suggestions?page=deux", 200, u"suggestions 1"_s },
        { "/api/suggestions?page=%2B3", 200, u"suggestions 3"_s },
        { "/api/suggestions", 200, u"suggestions 1"_s },
        { "/api/decouvrir?serie=true", 200, u"decouvrir 0 populaire 1"_s },
        { "/api/decouvrir?serie=1&ordre=recent&page=2", 200, u"decouvrir 1 recent 2"_s },
        { "/api/watched", 404, {} },
        { "/api/inconnue", 404, {} },
    };
    for (const auto& c : cases) {
        // The log grows with each request; uncleared, it would show a case the calls of those
        // before it.
        m_calls.log.clear();
        const WireAnswer answer = get(c.target);
        EXPECT_EQ(answer.status, c.status) << c.target.toStdString();
        EXPECT_EQ(m_calls.log, c.call.isEmpty() ? QStringList() : QStringList { c.call }) << c.target.toStdString();
    }
    EXPECT_EQ(get("/api/personne").body, "Personne inconnue");
    // The fake explorer answers [1], so this empty list comes from the server itself.
    EXPECT_EQ(get("/api/explore?q=").body, "[]");
    EXPECT_EQ(get("/api/watched").body, "Route inconnue");
    // The fake file handler does not know the id a, so only a lookup of film can give 200.
    EXPECT_EQ(get("/api/file/a/film").status, 200) << "the last segment is the file";
    EXPECT_EQ(get("/api/file").body, "Fichier inconnu");
}

TEST_F(RemoteRouterTest, PostBodiesAreReadByNameAndType)
{
    // A missing vu counts as false. A required member of the wrong type gives 400, but an optional
    // one counts as absent: valeur "fort" is logged as a dash. For a download, chercher 5 is not
    // text, so lancer is used; basculer must be a whole number within the id's range, which rules
    // out 7.5 and 1e300.
    const struct
    {
        QByteArray target;
        QByteArray body;
        int status;
        QByteArray answer;
        QString call;
    } cases[] = {
        { "/api/watched", R"({"mediaID":"m1"})", 200, R"({"ok":true})", u"marquer m1 0"_s },
        { "/api/watched", R"({"mediaID":"m1","vu":true})", 200, R"({"ok":true})", u"marquer m1 1"_s },
        { "/api/watched", R"({"vu":true})", 400, "Requête illisible", {} },
        { "/api/favori", R"({"mediaID":"inconnu"})", 200, R"({"ok":true})", u"favori inconnu"_s },
        { "/api/favori", "[]", 400, "Requête illisible", {} },
        { "/api/progress", R"({"fileID":"f","position":120})", 200, R"({"ok":true})", u"position f 120"_s },
        { "/api/progress", R"({"fileID":"f","position":"120"})", 400, "Requête illisible", {} },
        { "/api/tv", R"({"action":"droite"})", 200, R"({"actif":true})", u"tv droite"_s },
        { "/api/tv", R"({"action":3})", 400, "Requête illisible", {} },
        { "/api/lecture", R"({"action":"volume","valeur":"fort"})", 200, R"({"actif":false})",
            u"lecture volume - -"_s },
        { "/api/lecture", R"({"action":"piste","valeur":2.5,"piste":"a1"})", 200, R"({"actif":false})",
            u"lecture piste 2.5 a1"_s },
        { "/api/download", R"({"chercher":"dune","serie":true})", 200, R"({"propositions":[]})", u"chercher dune 1"_s },
        { "/api/download", R"({"chercher":5,"lancer":"x"})", 200, R"({"ok":true})", u"telecharger x"_s },
        { "/api/download", R"({"lancer":"y"})", 200, R"({"ok":false})", u"telecharger y"_s },
        { "/api/download", R"({"basculer":7})", 200, R"({"ok":true})", u"basculer 7"_s },
        { "/api/download", R"({"basculer":"7"})", 400, "Action inconnue", {} },
        { "/api/download", R"({"basculer":1e300})", 400, "Action inconnue", {} },
        { "/api/download", R"({"basculer":7.5})", 400, "Action inconnue", {} },
        { "/api/download", "", 400, "Requête illisible", {} },
        { "/api/download", "[1]", 400, "Requête illisible", {} },
        { "/api/library", "{}", 405, "Méthode non gérée", {} },
        { "/api/inconnue", "{}", 405, "Méthode non gérée", {} },
    };
    for (const auto& c : cases) {
        m_calls.log.clear();
        const WireAnswer answer = post(c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << c.target.toStdString() << " " << c.body.toStdString();
        // For lancer, ok is the handler's own result, true only for x. The tv and lecture routes
        // answer with the state their fake handlers give.
        EXPECT_EQ(answer.body, c.answer) << c.target.toStdString() << " " << c.body.toStdString();
        EXPECT_EQ(m_calls.log, c.call.isEmpty() ? QStringList() : QStringList { c.call })
            << c.target.toStdString() << " " << c.body.toStdString();
    }
    // This route takes GET and POST, yet any other method tried here gets 405, as does a POST to
    // an unknown route, where GET gets 404.
    const WireAnswer put = get("/api/tv", "Authorization: Bearer bon\r\n", "PUT");
    EXPECT_EQ(put.status, 405);
    EXPECT_EQ(get("/api/library", "Authorization: Bearer bon\r\n", "DELETE").status, 405);
}

TEST(RemotePathsTest, BasePathsAndLastSegments)
{
    // The base is at most the first two segments, empty ones dropped: //api//file becomes
    // /api/file, and /api/file/42 loses its 42.
    const std::pair<QString, QString> bases[]
        = { { u"/api/file/42"_s, u"/api/file"_s }, { u"/api/library/"_s, u"/api/library"_s },
              { u"//api//file"_s, u"/api/file"_s }, { u"/api"_s, u"/api"_s }, { u"/"_s, u"/"_s } };
    for (const auto& [path, base] : bases)
        EXPECT_EQ(LibraryServer::cheminDeBase(path), base) << path.toStdString();
    // A trailing slash adds no segment, and the root has none, which is told as nullopt.
    const std::pair<QString, std::optional<QString>> last[]
        = { { u"/api/file/42"_s, u"42"_s }, { u"/api/file/42/"_s, u"42"_s }, { u"/"_s, std::nullopt } };
    for (const auto& [path, segment] : last)
        EXPECT_EQ(LibraryServer::dernierSegment(path), segment) << path.toStdString();
}
