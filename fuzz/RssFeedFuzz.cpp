// Any bytes as an indexer's answer, read as Torznab (and RSS) and as Nyaa's RSS feed: each release kept
// has a title no longer than the cut, a link that may be handed on and counts in range, and no answer
// whose tags pass the scan carries a document type, in whatever encoding Qt reads it.
#include "FuzzInput.h"
#include "Models/Text.h"
#include "ReleaseChecks.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/TorznabParser.h"
#include "Services/Download/XmlTagScan.h"

#include <QXmlStreamReader>

namespace {

void checkReleases(const QList<ReleaseResult>& releases)
{
    for (const ReleaseResult& release : releases) {
        ReleaseChecks::checkKept(release);
        (void)release.resolutionLabel();
        (void)release.isFrench();
    }
}

/// Whether Qt's reader meets a document type in `body`.
bool carriesDocumentType(const QByteArray& body)
{
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = FuzzInput::bytes(data, size);
    TorznabParser parser(QStringLiteral("fuzz"));
    // A body refused for its tags is never parsed: nothing is read from it.
    if (!parser.read(body))
        FUZZ_EXPECT(parser.results().isEmpty() && !XmlTagScan::withinBounds(body));
    else
        FUZZ_EXPECT(!carriesDocumentType(body));
    checkReleases(parser.results());
    if (const std::optional<QString> feed = Text::strictUtf8(body))
        checkReleases(NyaaClient::releases(*feed));
    return 0;
}
