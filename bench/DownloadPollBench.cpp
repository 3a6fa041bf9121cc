// Polls a fake daemon endpoint holding 2,000 transfers and reports: the time to decode and compare
// one reply; the first pass after a start, when all 2,000 are finished and each is reported with its
// file list (RPC calls, time); then, with 20 of them downloading again, the RPC calls of a steady
// pass and the CPU share of steady polling at the 1.5 s pace (aim: under 2 % of one core). The
// endpoint runs in a child process, so that only the engine's own work is counted; a number of
// passes is measured and extrapolated to one minute.

#include "FakeTransmission.h"
#include "Services/Download/DownloadEngine.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Transfers = 2000;
constexpr int Downloading = 20;
constexpr int MeasuredPasses = 40; // one minute at 1.5 s
constexpr double PassesPerMinute = 60.0 / 1.5;

QJsonArray transfers(int downloadingCount = Downloading)
{
    QJsonArray entries;
    for (int id = 1; id <= Transfers; ++id) {
        const bool downloading = id <= downloadingCount;
        QJsonObject entry = FakeTransmission::transfer(
            id, QString::number(id).rightJustified(40, '0'), downloading ? 4 : 6, downloading ? 0.5 : 1.0);
        entry.insert("files",
            QJsonArray { QJsonObject { { "name", QStringLiteral("Film %1/film.mkv").arg(id) }, { "length", 1e9 } } });
        entry.insert("fileStats", QJsonArray { QJsonObject { { "bytesCompleted", 1e9 }, { "wanted", true } } });
        entries.append(entry);
    }
    return entries;
}

// The child: serves until asked to quit, then ends its stand-in daemon.
[[noreturn]] void serve(int argc, char** argv, int portPipe, const QString& sandbox)
{
    {
        QCoreApplication app(argc, argv);
        FakeTransmission fake;
        fake.torrents = transfers(0);
        fake.recordAsOurDaemon(sandbox);
        fake.answer("bench-resume", [&](const QJsonObject&) {
            fake.torrents = transfers();
            return QJsonObject();
        });
        fake.answer("bench-calls", [&](const QJsonObject&) {
            return QJsonObject { { "count", fake.calls().size() } };
        });
        fake.answer("bench-quit", [&](const QJsonObject&) {
            QTimer::singleShot(100, &app, &QCoreApplication::quit);
            return QJsonObject();
        });
        const int port = fake.port();
        (void)!::write(portPipe, &port, sizeof port);
        ::close(portPipe);
        app.exec();
    }
    ::_exit(0); // the sandbox belongs to the parent
}

double cpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QCoro::Task<std::optional<TransmissionRPC::Reply>> ask(TransmissionRPC& rpc, QString method)
{
    co_return co_await rpc.call(method);
}

qint64 callsSoFar(TransmissionRPC& rpc)
{
    return (*QCoro::waitFor(ask(rpc, "bench-calls")))->value("count").toInteger();
}

// Parse, decode and compare with the previous snapshot: the engine's part of a pass.
void decodeAndDiff()
{
    const QByteArray body = QJsonDocument(QJsonObject { { "arguments", QJsonObject { { "torrents", transfers() } } } })
                                .toJson(QJsonDocument::Compact);
    QList<Torrent> previous;
    QElapsedTimer timer;
    constexpr int Rounds = 50;
    timer.start();
    for (int round = 0; round < Rounds; ++round) {
        const QJsonArray entries
            = QJsonDocument::fromJson(body).object().value("arguments").toObject().value("torrents").toArray();
        QList<Torrent> torrents;
        torrents.reserve(entries.size());
        for (const QJsonValue& entry : entries)
            torrents.append(*DownloadEngine::decode(entry.toObject()));
        if (!(torrents == previous))
            previous = std::move(torrents);
    }
    std::printf("Décodage et comparaison d'une réponse de %d transferts (%lld Ko) : %.2f ms\n", Transfers,
        qlonglong(body.size() / 1000), double(timer.nsecsElapsed()) / 1e6 / Rounds);
}

// Start and first pass: every finished transfer reported once, with its files.
bool measureFirstPass(DownloadEngine& engine, TransmissionRPC& counter)
{
    int reported = 0;
    engine.setOnCompletion([&](const Torrent& torrent) { reported += torrent.files.isEmpty() ? 0 : 1; });
    const qint64 callsBefore = callsSoFar(counter);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QCoro::waitFor(engine.start());
    const qint64 elapsed = wall.elapsed();
    engine.setOnCompletion(nullptr);
    if (!engine.isRunning()) {
        std::printf("Le moteur n'a pas démarré : %s\n", qPrintable(engine.lastErrorText()));
        return false;
    }
    std::printf("Premier passage sur %d transferts terminés : %d signalés avec leurs fichiers, %lld appel(s) RPC "
                "(démarrage compris), %lld ms de temps réel, %.0f ms de processeur\n",
        Transfers, reported, qlonglong(callsSoFar(counter) - callsBefore - 1), qlonglong(elapsed),
        (cpuSeconds() - cpuBefore) * 1000.0);
    return true;
}

int measure(int port)
{
    TestClock clock; // the poll loop waits on virtual time: only the passes below run
    DownloadEngineSettings settings;
    settings.transmissionPort = [port] { return port; };
    DownloadEngine engine(settings, clock);
    TransmissionRPC counter(port);
    if (!measureFirstPass(engine, counter))
        return 1;
    (void)QCoro::waitFor(ask(counter, "bench-resume"));
    QCoro::waitFor(engine.refresh()); // the 20 downloading again are seen once before measuring
    const qint64 callsBefore = callsSoFar(counter);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int pass = 0; pass < MeasuredPasses; ++pass)
        QCoro::waitFor(engine.refresh());
    const double cpuPerPass = (cpuSeconds() - cpuBefore) / MeasuredPasses;
    const qint64 calls = callsSoFar(counter) - callsBefore - 1;
    std::printf("Passage régulier : %.2f appel(s) RPC, %.2f ms de temps réel, %.2f ms de processeur\n",
        double(calls) / MeasuredPasses, double(wall.elapsed()) / MeasuredPasses, cpuPerPass * 1000.0);
    const double share = cpuPerPass * PassesPerMinute / 60.0 * 100.0;
    std::printf("Sondage régulier au rythme de 1,5 s : %.2f %% d'un cœur (objectif : moins de 2 %%)\n", share);
    (void)QCoro::waitFor(ask(counter, "bench-quit"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TestSandbox sandbox;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        serve(argc, argv, pipeEnds[1], sandbox.root());
    }
    ::close(pipeEnds[1]);
    int port = 0;
    const bool ready = ::read(pipeEnds[0], &port, sizeof port) == sizeof port;
    ::close(pipeEnds[0]);
    int result = 1;
    if (ready) {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.downloads.info=false"));
        decodeAndDiff();
        result = measure(port);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}
