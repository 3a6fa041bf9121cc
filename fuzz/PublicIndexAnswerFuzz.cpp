// Any bytes as the JSON answer of a public index: the public index's (an array, or an object holding
// one, keys in either case), Torrents-CSV's and The Pirate Bay's. Each release kept has a title no
// longer than the cut, a link that may be handed on and counts in range.
#include "FuzzInput.h"
#include "ReleaseChecks.h"
#include "Services/Download/PirateBayClient.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/TorrentsCsvClient.h"

namespace {

void checkIndexReleases(const QList<ReleaseResult>& releases)
{
    for (const ReleaseResult& release : releases) {
        ReleaseChecks::checkKept(release);
        FUZZ_EXPECT(release.isPublicSource);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = FuzzInput::bytes(data, size);
    checkIndexReleases(PublicIndexClient::releasesIn(body));
    checkIndexReleases(TorrentsCsvClient::releasesIn(body));
    checkIndexReleases(PirateBayClient::releasesIn(body));
    (void)PublicIndexClient::bytes(FuzzInput::text(data, size));
    return 0;
}
