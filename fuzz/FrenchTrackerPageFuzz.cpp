// Any bytes as a page of a French tracker site, read as a result page and as a portal page, its text
// cleaned as names and links are: rows carry a title already clean, a size and a detail link, a
// portal frames a web address.
#include "FuzzInput.h"
#include "Models/Text.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/FrenchTrackerText.h"
#include "Services/Network/URL.h"

using namespace FrenchTrackerText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> page = Text::strictUtf8(FuzzInput::bytes(data, size));
    if (!page)
        return 0;
    // None: the page passed its reading budget and is refused as too costly.
    const std::optional<QList<FrenchTrackerClient::Row>> found = FrenchTrackerClient::rows(*page);
    const QList<FrenchTrackerClient::Row> rows = found.value_or(QList<FrenchTrackerClient::Row>());
    for (const FrenchTrackerClient::Row& row : rows) {
        FUZZ_EXPECT(!row.title.isEmpty() && !row.size.isEmpty());
        FUZZ_EXPECT(releaseNameOnly(squeezedWhitespace(row.title)) == row.title);
        FUZZ_EXPECT(row.detailPath.startsWith(u'/') || row.detailPath.startsWith(u"http"));
        FUZZ_EXPECT(row.seeders >= 0 && row.leechers >= 0);
    }
    if (!rows.isEmpty())
        FUZZ_EXPECT(FrenchTrackerClient::answers(rows, rows.first().title));
    (void)FrenchTrackerClient::answers(rows, QStringLiteral("Le Fabuleux Destin d'Amélie Poulain"));
    if (const std::optional<QString> site = FrenchTrackerClient::embeddedSite(*page))
        FUZZ_EXPECT(URL::webAddress(*site).has_value());
    (void)releaseNameOnly(squeezedWhitespace(decodedEntities(*page)));
    return 0;
}
