// Any bytes as Prowlarr's list of indexers: each one kept has a name, and the list comes sorted
// by name, case ignored, as the import shows it.
#include "FuzzInput.h"
#include "Services/Download/ProwlarrImporter.h"

#include <QCollator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QList<ProwlarrIndexer>> indexers = ProwlarrImporter::indexers(FuzzInput::bytes(data, size));
    if (!indexers)
        return 0;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < indexers->size(); ++i)
        FUZZ_EXPECT(collator.compare(indexers->at(i - 1).name, indexers->at(i).name) <= 0);
    return 0;
}
