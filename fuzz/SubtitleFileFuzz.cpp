// Any bytes as a subtitle file, downloaded (gzip inflated, refusals and web pages told apart) or
// picked by the user, under an encoding the service declares. The first byte is the length of that
// declared name (0: none declared), which follows; the rest is the file. Its text is decoded
// without a byte-order mark, and once its advertisements are removed it reads back as the cues kept.
#include "FuzzInput.h"
#include "Services/Subtitles/OpenSubtitlesClient.h"
#include "Services/Subtitles/SubtitleText.h"

#include <algorithm>

namespace {

constexpr uint8_t LongestDeclaredName = 31;

void checkCleaning(const QString& text)
{
    const std::optional<QList<SubtitleText::Cue>> read = SubtitleText::cues(text);
    if (!read) {
        FUZZ_EXPECT(SubtitleText::removingAdvertisements(text) == text);
        return;
    }
    const QList<SubtitleText::Cue>& cues = *read;
    const QString cleaned = SubtitleText::removingAdvertisements(text, cues);
    if (cleaned == text)
        return;
    QList<SubtitleText::Cue> kept;
    std::copy_if(cues.begin(), cues.end(), std::back_inserter(kept),
        [](const SubtitleText::Cue& cue) { return !SubtitleText::isAdvertisement(cue.text); });
    FUZZ_EXPECT(SubtitleText::cues(cleaned) == kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] & LongestDeclaredName, size - 1);
    const std::optional<QString> declared
        = nameLength > 0 ? std::optional(FuzzInput::text(data + 1, nameLength)) : std::nullopt;
    const QByteArray body = FuzzInput::bytes(data + 1 + nameLength, size - 1 - nameLength);

    const OpenSubtitlesClient::Download download = OpenSubtitlesClient::interpret(body, declared);
    FUZZ_EXPECT(download.kind != OpenSubtitlesClient::Download::Kind::text || !download.text.isEmpty());

    const std::optional<QString> text = SubtitleText::decode(body, declared);
    FUZZ_EXPECT(text.has_value() == !body.isEmpty());
    if (!text)
        return 0;
    FUZZ_EXPECT(!text->contains(QChar(0xFEFF)));
    checkCleaning(*text);
    return 0;
}
