// Any bytes as an answer of the subtitle search: the candidates it lists, each with its download
// link, and the one the picker would choose among them (never one it must refuse).
#include "FuzzInput.h"
#include "Services/Subtitles/OpenSubtitlesClient.h"
#include "Services/Subtitles/SubtitlePicker.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<SubtitleCandidate> candidates = OpenSubtitlesClient::parse(FuzzInput::bytes(data, size));
    for (const SubtitleCandidate& candidate : candidates)
        FUZZ_EXPECT(!candidate.downloadURL.isEmpty());
    const QString videoName = QStringLiteral("Le.Bureau.des.Legendes.S01E01.1080p.WEB.x264-GROUPE.mkv");
    for (const bool hearingImpaired : { false, true }) {
        const std::optional<SubtitleCandidate> best = SubtitlePicker::best(candidates, videoName, hearingImpaired);
        if (!best)
            continue;
        // By id: a rating the service wrote as "nan" makes a candidate unequal to itself.
        FUZZ_EXPECT(std::any_of(candidates.begin(), candidates.end(),
            [&best](const SubtitleCandidate& candidate) { return candidate.id == best->id; }));
        FUZZ_EXPECT(!best->flaggedBad && !best->machineTranslated);
    }
    return 0;
}
