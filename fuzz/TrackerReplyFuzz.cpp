// Any text as the trackers' announce results the daemon reports, one a line: each reads as a
// French message, a ratio refusal names two ratios in range, and a set of results is unreachable
// only when it holds a failure.
#include "FuzzInput.h"
#include "Services/Download/TrackerMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList results = FuzzInput::text(data, size).split(u'\n');
    for (const QString& result : results) {
        FUZZ_EXPECT(!TrackerMessage::readable(result).isEmpty());
        if (const std::optional<RatioAlert> ratio = TrackerMessage::ratioShortfall(result)) {
            FUZZ_EXPECT(ratio->current >= 0 && ratio->current < 100);
            FUZZ_EXPECT(ratio->required > 0 && ratio->required < 100);
        }
        (void)TrackerMessage::isUnreachable(result);
    }
    if (TrackerMessage::allUnreachable(results))
        FUZZ_EXPECT(std::any_of(results.begin(), results.end(),
            [](const QString& result) { return !result.isEmpty() && result.toLower() != QLatin1String("success"); }));
    return 0;
}
