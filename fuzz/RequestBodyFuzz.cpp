// Any bytes as the body of each route that reads one, through the router as the phone reaches it:
// each request is answered and no handler gets a value it could not take (a non-finite position,
// an empty identifier).
#include "FuzzInput.h"
#include "Platform/Clock.h"
#include "Services/Remote/LibraryServer.h"

#include <QCoreApplication>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The input's first byte picks the route by its remainder: with six routes, byte 7 gives 7 % 6 =
// 1, "/api/watched". Adding or reordering entries changes the route that inputs already kept will
// reach.
const QString Routes[] = { u"/api/progress"_s, u"/api/watched"_s, u"/api/favori"_s, u"/api/download"_s,
    u"/api/tv"_s, u"/api/lecture"_s };

// A task that finishes with the value without waiting on anything. The parameter is taken by value
// so that the coroutine's own frame holds it.
template <typename T> QCoro::Task<T> ready(T value)
{
    co_return value;
}

LibraryServer::Sources handlers()
{
    LibraryServer::Sources s;
    s.catalogue = [] { return ready(QByteArray("{}")); };
    s.fichier = [](const QString&) { return std::nullopt; };
    s.sousTitres = [](const QString&) { return std::nullopt; };
    s.noterPosition = [](const QString&, double position) { FUZZ_EXPECT(std::isfinite(position)); };
    s.telechargements = [] { return QByteArray("{}"); };
    s.basculerTelechargement = [](qint64) {};
    s.chercher = [](QString, bool) { return ready(QByteArray("[]")); };
    s.telecharger = [](QString) { return ready(false); };
    s.complements = [](QString) { return ready(QByteArray("{}")); };
    s.explorer = [](QString, bool) { return ready(QByteArray("[]")); };
    s.marquer = [](const QString&, bool) {};
    s.basculerFavori = [](const QString&) {};
    s.personne = [](qint64) { return ready(QByteArray("{}")); };
    s.suggestions = [](qint64) { return ready(QByteArray("[]")); };
    s.decouvrir = [](bool, QString, qint64) { return ready(QByteArray("[]")); };
    s.lectureEnCours = [] { return QByteArray("{}"); };
    s.grandEcran = [] { return QByteArray("{}"); };
    s.commanderGrandEcran = [](const QString&) {};
    // A command may come without a value; one that is present must be neither NaN nor infinite.
    s.commanderLecture = [](const QString&, std::optional<double> value, std::optional<QString>) {
        FUZZ_EXPECT(!value || std::isfinite(*value));
    };
    return s;
}

// Built on the first call and shared by every later input, so whatever state the server keeps
// carries over from one input to the next. The application is constructed before the server.
LibraryServer& server()
{
    // QCoreApplication keeps references to argc and argv, which must therefore live as long as it
    // does; hence the statics.
    static int argc = 1;
    static char name[] = "fuzz_RequestBody";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    static LibraryServer* made = [] {
        ServerLimits limits;
        limits.address = QHostAddress::LocalHost;
        limits.port = 0;
        limits.advertise = false;
        // The lookup ignores the token and always names the account declared as owner just below,
        // so the fixed bearer token of each request resolves to the owner.
        auto* s = new LibraryServer(
            Clock::system(), [](QString) { return ready(TokenAccount::of(u"proprietaire"_s)); }, u"fuzz"_s, limits);
        s->acces().definirProprietaire(u"proprietaire"_s);
        s->start(handlers());
        return s;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is spent on choosing the route, so an empty input has nothing to send.
    if (size == 0)
        return 0;
    HTTPRequest request;
    request.method = u"POST"_s;
    request.path = Routes[data[0] % std::size(Routes)];
    request.headers.insert(u"authorization"_s, u"Bearer jeton"_s);
    // The body starts after the route byte; an input of one byte sends an empty body.
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QHostAddress local(QHostAddress::LocalHost);
    server().traiter(request, body, 1, RequestOrigin { local, strangerOf(local) });
    // Handles the events the request has queued before returning, so that a failure there stops on
    // the input that caused it.
    QCoreApplication::processEvents();
    return 0;
}
