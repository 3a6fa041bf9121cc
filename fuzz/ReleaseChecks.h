#pragma once

// The properties every release an index's reader keeps must have, whatever the index.
#include "FuzzInput.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/ReleaseResult.h"

namespace ReleaseChecks {

/// A title no longer than the cut, a link that may be handed on, counts in range, a real date.
inline void checkKept(const ReleaseResult& release)
{
    FUZZ_EXPECT(!release.title.isEmpty());
    FUZZ_EXPECT(release.title.size() <= ReleaseResult::TitleLength);
    FUZZ_EXPECT(MagnetLink::isAcceptedLink(release.link));
    FUZZ_EXPECT(release.sizeBytes >= 0);
    FUZZ_EXPECT(release.seeders.value_or(0) >= 0 && release.leechers.value_or(0) >= 0);
    FUZZ_EXPECT(!release.date || release.date->isValid());
}

} // namespace ReleaseChecks
