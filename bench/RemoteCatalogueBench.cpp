// The phone's library document: build and encode of 2,000 titles with 10,000 files and of 5,000
// titles with 50,000 files (the library benchmarks' titles, each file with its episode texts and
// progress), best of five runs in processor time, beside python3's json.dumps of the same document
// (aims for the whole answer: under 100 ms and 500 ms on a quiet machine). Then the same document as
// the phone gets it: GET /api/library from the phone server over loopback, built on the thread pool
// as the program builds it, best of five in real time, with the largest gap of a 5 ms timer on the
// interface thread meanwhile (aim: never over 16 ms), beside the same gap over as long with no
// request, which is what the machine's load alone gives.

#include "BenchSupport.h"
#include "Models/LibraryItem.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/Remote/RemoteCatalogue.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QList<LibraryItem> itemsOf(const BenchSupport::Library& library, int filesPerTitle)
{
    QList<LibraryItem> items;
    items.reserve(library.media.size());
    for (qsizetype index = 0; index < library.media.size(); ++index) {
        LibraryItem item { library.media[index], {}, {}, {} };
        for (qsizetype f = index * filesPerTitle; f < (index + 1) * filesPerTitle; ++f) {
            VideoFile file = library.files[f];
            file.episodeTitle = u"Épisode %1 : le retour"_s.arg(f);
            file.episodeOverview = u"Un résumé d'épisode de quelques lignes, comme TMDB en donne en français."_s;
            file.episodeStill = u"https://image.tmdb.org/t/p/w300/still%1.jpg"_s.arg(f);
            item.files.append(file);
            item.progress.insert(file.id, library.progress[f]);
        }
        items.append(item);
    }
    return items;
}

QCoro::Task<TokenAccount> anyTokenIsTheOwners(QString)
{
    co_return TokenAccount::of(u"proprietaire"_s);
}

/// The largest gap between two ticks of a 5 ms timer on this thread, in milliseconds, while `busy`
/// is true: a gap the thread's own work does not explain is the machine's load.
qint64 largestTickGap(const std::function<bool()>& busy)
{
    QElapsedTimer sinceTick;
    qint64 largestGap = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] { largestGap = std::max(largestGap, sinceTick.restart()); });
    sinceTick.start();
    ticks.start();
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return largestGap;
}

/// The best time of five answers to GET /api/library over loopback, the largest gap between two
/// ticks of a 5 ms timer on this thread while they ran, and the same gap over as long with nothing
/// to answer, all in milliseconds.
std::tuple<qint64, qint64, qint64> overLoopback(const QList<LibraryItem>& items)
{
    ServerLimits limits;
    limits.address = QHostAddress::LocalHost;
    limits.port = 0;
    limits.advertise = false;
    LibraryServer server(Clock::system(), anyTokenIsTheOwners, u"bench"_s, limits);
    server.acces().definirProprietaire(u"proprietaire"_s);
    LibraryServer::Sources sources;
    sources.catalogue = [&items]() -> QCoro::Task<QByteArray> {
        QFuture<QByteArray> encoding = Background::run([items] {
            const auto none = [](const QString&) { return false; };
            return RemoteCatalogue::encode(RemoteCatalogue::build(items, none, Clock::system()));
        });
        co_return co_await encoding;
    };
    server.start(sources);
    if (!server.isRunning())
        BenchSupport::fail(u"Le serveur ne démarre pas"_s);

    // The phone is another process: curl, whose answer goes to /dev/null.
    const QStringList curl { u"-sS"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{http_code} %{time_total}"_s, u"-H"_s,
        u"Authorization: Bearer jeton"_s, u"http://127.0.0.1:%1/api/library"_s.arg(server.port()) };
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 largestGap = 0;
    QElapsedTimer answering;
    answering.start();
    for (int run = 0; run < 5; ++run) {
        QProcess phone;
        phone.start(u"curl"_s, curl);
        largestGap = std::max(largestGap, largestTickGap([&] { return phone.state() != QProcess::NotRunning; }));
        const QList<QByteArray> written = phone.readAllStandardOutput().split(' ');
        if (written.value(0) != "200")
            BenchSupport::fail(u"Réponse en erreur : "_s + QString::fromUtf8(written.value(0)));
        best = std::min(best, qint64(written.value(1).toDouble() * 1000));
    }
    server.stop();
    QElapsedTimer idle;
    idle.start();
    const qint64 idleGap = largestTickGap([&, spent = answering.elapsed()] { return idle.elapsed() < spent; });
    return { best, largestGap, idleGap };
}

void measure(int titles, int filesPerTitle)
{
    const QList<LibraryItem> items = itemsOf(BenchSupport::makeLibrary(titles, filesPerTitle), filesPerTitle);
    const auto none = [](const QString&) { return false; };
    qint64 best = std::numeric_limits<qint64>::max();
    QByteArray document;
    for (int run = 0; run < 5; ++run) {
        const qint64 start = BenchSupport::cpuMicroseconds();
        document = RemoteCatalogue::encode(RemoteCatalogue::build(items, none, Clock::system()));
        best = std::min(best, BenchSupport::cpuMicroseconds() - start);
    }
    QTemporaryDir folder;
    QFile file(folder.filePath(u"catalogue.json"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        BenchSupport::fail(u"Écriture impossible"_s);
    file.close();
    QProcess python;
    python.start(u"python3"_s, { u"-c"_s, u"import json,sys,time\nd=json.load(open(sys.argv[1]))\nb=1e9\n"
                                          "for _ in range(5):\n t=time.process_time(); json.dumps(d,separators=(',',':'),ensure_ascii=False); b=min(b,time.process_time()-t)\n"
                                          "print(int(b*1000))"_s,
                                     file.fileName() });
    python.waitForFinished(120'000);
    std::printf("%d titres, %d fichiers : %.1f Mo en %lld ms (python3 json.dumps : %s ms)\n", titles,
        titles * filesPerTitle, document.size() / 1e6, best / 1000,
        python.readAllStandardOutput().trimmed().constData());
    const auto [answer, gap, idleGap] = overLoopback(items);
    std::printf("  GET /api/library par la boucle locale : %lld ms ; plus grand écart du fil de l'interface : %lld ms "
                "(sans requête, aussi longtemps : %lld ms)\n",
        answer, gap, idleGap);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    measure(2000, 5);
    measure(5000, 10);
    return 0;
}
