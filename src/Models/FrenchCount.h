#pragma once

#include <QString>

/// French counted words take a final "s" only above 1: 0 and 1 stay singular.
namespace FrenchCount {

/// "s" above 1, else nothing.
[[nodiscard]] inline QString pluralS(qint64 count)
{
    return count > 1 ? QStringLiteral("s") : QString();
}

} // namespace FrenchCount
