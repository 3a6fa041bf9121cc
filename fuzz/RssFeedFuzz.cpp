// Any bytes as an indexer's answer, read as Torznab (and RSS) and as Nyaa's RSS feed: each release kept
// has a title no longer than the cut, a link that may be handed on and counts in range.
#include "FuzzInput.h"
#include "Models/Text.h"
#include "ReleaseChecks.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/TorznabParser.h"
#include "Services/Download/XmlTagScan.h"

namespace {

void checkReleases(const QList<ReleaseResult>& releases)
{
    for (const ReleaseResult& release : releases) {
        ReleaseChecks::checkKept(release);
        (void)release.resolutionLabel();
        (void)release.isFrench();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = FuzzInput::bytes(data, size);
    TorznabParser parser(QStringLiteral("fuzz"));
    // A body refused for its tags is never parsed: nothing is read from it.
    if (!parser.read(body))
        FUZZ_EXPECT(parser.results().isEmpty() && !XmlTagScan::withinBounds(body));
    checkReleases(parser.results());
    if (const std::optional<QString> feed = Text::strictUtf8(body))
        checkReleases(NyaaClient::releases(*feed));
    return 0;
}
