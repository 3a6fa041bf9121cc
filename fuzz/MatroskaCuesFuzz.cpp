// Any bytes as a film: its index of cues is read with a bounded number of reads and steps, however
// its seek heads point at one another, and what it says of a moment agrees with its spans, which
// are in order and apart.
#include "FuzzInput.h"
#include "Models/WorkBudget.h"
#include "Services/Playback/MatroskaCues.h"

#include <algorithm>
#include <limits>

namespace {

void checkSpans(const MatroskaCues& cues)
{
    FUZZ_EXPECT(cues.spans().isEmpty() == cues.kinds().isEmpty());
    const QList<double>& keys = cues.keyFrames();
    FUZZ_EXPECT(cues.spans().isEmpty() ? keys.isEmpty() : std::is_sorted(keys.begin(), keys.end()));
    for (const double key : keys)
        FUZZ_EXPECT(cues.lastKeyFrame(key) == key);
    for (auto track = cues.spans().cbegin(); track != cues.spans().cend(); ++track) {
        const QList<MatroskaCues::Span>& spans = track.value();
        FUZZ_EXPECT(!spans.isEmpty());
        for (qsizetype index = 0; index < spans.size(); ++index) {
            const MatroskaCues::Span& span = spans[index];
            FUZZ_EXPECT(span.start < span.end);
            FUZZ_EXPECT(index == 0 || spans[index - 1].end < span.start);
            FUZZ_EXPECT(cues.underWay(track.key(), span.start) == true);
            FUZZ_EXPECT(cues.underWay(track.key(), span.end) == false);
            FUZZ_EXPECT(cues.lastStart(track.key(), span.end) == span.start);
            FUZZ_EXPECT(index == 0 || cues.nextStart(track.key(), spans[index - 1].start) == span.start);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray film = FuzzInput::bytes(data, size);
    qint64 bytesRead = 0;
    const MatroskaCues::Source source { film.size(), [&](qint64 at, qint64 length) {
                                           FUZZ_EXPECT(at >= 0 && length >= 0 && at + length <= film.size());
                                           bytesRead += length;
                                           return std::optional(film.mid(at, length));
                                       } };
    WorkBudget budget(std::numeric_limits<qint64>::max());

    const MatroskaCues cues = MatroskaCues::read(source);

    // Each of the few elements read (seek heads, information, tracks, index) once or twice, the
    // segment's first elements' heads besides: a film that points back at itself costs no more.
    FUZZ_EXPECT(bytesRead <= 8 * film.size() + 2048);
    FUZZ_EXPECT(budget.used() <= 16 * film.size() + 1024);
    checkSpans(cues);
    return 0;
}
