// The test peer as one command: a private PostgreSQL cluster loaded with backend/, and the auth and
// REST layer and the edge functions over it on a free loopback port. For tests and local runs only,
// never for users.

#include "BackendPeer.h"
#include "PgCluster.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <optional>

namespace {

std::atomic_bool stopAsked { false };

void askStop(int)
{
    stopAsked = true;
}

const char* const Usage = "Utilisation : vimbo-test-peer [--confirmation] [--tmdb ADRESSE] [--omdb ADRESSE]\n"
                          "\n"
                          "Démarre un pair de test du backend sur 127.0.0.1 : une base PostgreSQL 15 privée\n"
                          "chargée avec backend/, l'authentification, l'API REST et les fonctions de\n"
                          "backend/functions sous Deno. Jamais pour des utilisateurs.\n"
                          "\n"
                          "  --confirmation   une inscription attend le lien envoyé par courriel\n"
                          "  --tmdb ADRESSE   où le relais TMDB envoie (un faux TMDB sur 127.0.0.1)\n"
                          "  --omdb ADRESSE   où le relais OMDb envoie (un faux OMDb sur 127.0.0.1)\n"
                          "  --help           affiche cette aide\n"
                          "\n"
                          "Sans --tmdb ni --omdb, les relais répondent que le service ne répond pas : les\n"
                          "fonctions n'atteignent que 127.0.0.1.\n";

/// The options of the command line; none with `usageAsked` or `error` set when it is not one.
std::optional<BackendPeer::Options> options(const QStringList& arguments, bool& usageAsked, QString& error)
{
    BackendPeer::Options chosen;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        const bool takesAddress = argument == QLatin1String("--tmdb") || argument == QLatin1String("--omdb");
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            usageAsked = true;
            return std::nullopt;
        }
        if (argument == QLatin1String("--confirmation")) {
            chosen.confirmEmail = true;
        } else if (takesAddress && index + 1 < arguments.size()) {
            (argument == QLatin1String("--tmdb") ? chosen.tmdbApiBase : chosen.omdbApiBase) = arguments.at(++index);
        } else {
            error = QStringLiteral("option inconnue ou incomplète : %1").arg(argument);
            return std::nullopt;
        }
    }
    return chosen;
}

} // namespace

int main(int argc, char* argv[])
{
    // From the start: a stop asked while the cluster starts still removes it.
    std::signal(SIGINT, askStop);
    std::signal(SIGTERM, askStop);
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool usageAsked = false;
    QString error;
    const std::optional<BackendPeer::Options> chosen = options(QCoreApplication::arguments(), usageAsked, error);
    if (usageAsked) {
        out << Usage << Qt::flush;
        return 0;
    }
    if (!chosen) {
        err << "vimbo-test-peer : " << error << "\n\n" << Usage << Qt::flush;
        return 2;
    }

    const std::unique_ptr<PgCluster> cluster = PgCluster::start(error);
    if (!cluster || !cluster->createBackendDatabase(QStringLiteral("vimbo"), true, error)) {
        err << "Démarrage impossible : " << error << Qt::endl;
        return 1;
    }
    BackendPeer peer(cluster->connectionInfo(QStringLiteral("vimbo")).toUtf8(), *chosen);
    if (!peer.start(error)) {
        err << "Démarrage impossible : " << error << Qt::endl;
        return 1;
    }
    out << "Pair de test du backend (jamais pour des utilisateurs)\n"
        << "adresse : " << peer.baseUrl() << "\n"
        << "clé : " << BackendPeer::apiKey() << "\n"
        << "courriels : " << peer.baseUrl() << "/peer/outbox\n"
        << "base : psql -h " << cluster->socketDirectory() << " -U postgres vimbo\n"
        << "confirmation des adresses : " << (chosen->confirmEmail ? "oui" : "non") << "\n"
        << "Ctrl-C arrête le pair et efface sa base." << Qt::endl;
    // The event loop carries what the functions print; the signal handler only sets the flag.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &application, [] {
        if (stopAsked)
            QCoreApplication::quit();
    });
    stopCheck.start(200);
    return QCoreApplication::exec();
}
