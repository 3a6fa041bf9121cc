// A free search as release availability runs it: 12 sources answer 150 releases each, and after
// every answer the merged list is de-duplicated and ranked again. Reports the total time of the 12
// rounds (aim: under 50 ms). Names come from a few patterns with a fixed seed; a third of each
// answer repeats releases of earlier answers, as indexers sharing trackers do.

#include "Platform/Clock.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"

#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int Sources = 12;
constexpr int ReleasesPerAnswer = 150;

const QStringList Names = { u"Dune.Part.Two"_s, u"Dune.Deuxieme.Partie"_s, u"Dune.Part.Two.IMAX"_s, u"Dune"_s,
    u"Dune.Part.One"_s, u"Dune.1984"_s };
const QStringList Tags = { u"2160p.WEB-DL.DDP5.1.Atmos.HEVC"_s, u"1080p.BluRay.x264"_s, u"MULTi.1080p.WEB.H264"_s,
    u"TRUEFRENCH.720p.HDTV"_s, u"VOSTFR.1080p.WEBRip"_s, u"720p.BluRay.x265"_s, u"DVDRip.XviD"_s,
    u"MULTi.VFF.2160p.HDR"_s };
const QStringList Groups = { u"FGT"_s, u"RARBG"_s, u"QTZ"_s, u"EXTREME"_s, u"NoTag"_s, u"SiGMA"_s };

// The engine is taken by reference, so each call moves the shared sequence on and the order of
// calls decides what every later release looks like.
ReleaseResult makeRelease(std::mt19937& random, int source)
{
    ReleaseResult release;
    // The remainder is 0 to 2, giving 2022 to 2024; the query in the benchmark asks for 2024.
    const int year = 2022 + int(random() % 3);
    release.title = Names.at(int(random() % Names.size())) + u'.' + QString::number(year) + u'.'
        + Tags.at(int(random() % Tags.size())) + u'-' + Groups.at(int(random() % Groups.size()));
    // From 1 GB to 10.75 GB in steps of 250 MB: the largest draw, 39, adds 9.75 GB.
    release.sizeBytes = qint64(1'000'000'000) + qint64(random() % 40) * 250'000'000;
    // The cast comes before the subtraction because the draw is unsigned; the range is -5 to 1994,
    // so a few counts are negative.
    release.seeders = int(random() % 2000) - 5;
    release.source = u"Indexeur "_s + QString::number(source);
    release.link = u"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"_s;
    return release;
}

QList<QList<ReleaseResult>> makeAnswers()
{
    std::mt19937 random(31);
    QList<QList<ReleaseResult>> answers;
    QList<ReleaseResult> seen;
    for (int source = 0; source < Sources; ++source) {
        QList<ReleaseResult> answer;
        for (int i = 0; i < ReleasesPerAnswer; ++i) {
            // While nothing has been seen the test stops before drawing, so the first source's 150
            // releases are all new. A repeat is a full copy, keeping the source name of the
            // earlier answer.
            const bool repeat = !seen.isEmpty() && random() % 3 == 0;
            answer.append(repeat ? seen.at(int(random() % seen.size())) : makeRelease(random, source));
        }
        // Added only once the answer is complete, so repeats are drawn from earlier sources and
        // not from the answer being built.
        seen += answer;
        answers.append(answer);
    }
    return answers;
}

void mergeAndRankEachAnswer(benchmark::State& state)
{
    QTemporaryDir folder;
    SourceReputation reputation(Clock::system(), folder.filePath(u"source-reputation.json"_s));
    // Matches the name makeRelease gives source 3, so one of the 12 sources has a failure on
    // record.
    reputation.recordFailure(u"Indexeur 3"_s);
    ReleaseRanking ranking(reputation);
    ranking.setPreferFrench(true);
    const ReleaseQuery query { u"Dune : Deuxième partie"_s, u"Dune: Part Two"_s, 2024, std::nullopt, std::nullopt,
        MediaKind::movie };
    // Built before the timed loop, so generating the releases is not measured.
    const QList<QList<ReleaseResult>> answers = makeAnswers();

    qsizetype shown = 0;
    for (auto _ : state) {
        QList<ReleaseResult> merged;
        for (const QList<ReleaseResult>& answer : answers) {
            // Duplicates stay in the merged list, so dedupe receives 150 entries, then 300, up to
            // 1,800 in the last round.
            merged += answer;
            const QList<ReleaseResult> ranked = ranking.rank(ReleaseSearchEngine::dedupe(merged), query);
            shown = ranked.size();
            benchmark::DoNotOptimize(ranked.constData());
        }
    }
    state.counters["releases shown"] = double(shown);
}

} // namespace

BENCHMARK(mergeAndRankEachAnswer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
