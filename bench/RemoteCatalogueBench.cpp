// The phone's library document: build and encode of 2,000 titles with 10,000 files and of 5,000
// titles with 50,000 files (the library benchmarks' titles, each file with its episode texts and
// progress), best of five runs in processor time, beside python3's json.dumps of the same document
// (aims for the whole answer: under 100 ms and 500 ms on a quiet machine).

#include "BenchSupport.h"
#include "Models/LibraryItem.h"
#include "Platform/Clock.h"
#include "Services/Remote/RemoteCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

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
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    measure(2000, 5);
    measure(5000, 10);
    return 0;
}
