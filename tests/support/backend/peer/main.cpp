// The test peer as one command: a private PostgreSQL cluster loaded with backend/, and the auth and
// REST layer over it on a free loopback port. For tests and local runs only, never for users.

#include "BackendPeer.h"
#include "PgCluster.h"

#include <QCoreApplication>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

std::atomic_bool stopAsked { false };

void askStop(int)
{
    stopAsked = true;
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
    BackendPeer::Options options;
    options.confirmEmail = QCoreApplication::arguments().contains(QStringLiteral("--confirmation"));

    QString error;
    const std::unique_ptr<PgCluster> cluster = PgCluster::start(error);
    if (!cluster || !cluster->createBackendDatabase(QStringLiteral("vimbo"), true, error)) {
        err << "Démarrage impossible : " << error << Qt::endl;
        return 1;
    }
    BackendPeer peer(cluster->connectionInfo(QStringLiteral("vimbo")).toUtf8(), options);
    if (!peer.start(error)) {
        err << "Démarrage impossible : " << error << Qt::endl;
        return 1;
    }
    out << "Pair de test du backend (jamais pour des utilisateurs)\n"
        << "adresse : " << peer.baseUrl() << "\n"
        << "clé : " << BackendPeer::apiKey() << "\n"
        << "courriels : " << peer.baseUrl() << "/peer/outbox\n"
        << "confirmation des adresses : " << (options.confirmEmail ? "oui" : "non") << "\n"
        << "Ctrl-C arrête le pair et efface sa base." << Qt::endl;
    while (!stopAsked)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}
