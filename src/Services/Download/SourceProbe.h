#pragma once

#include "Models/FrenchTrackerSource.h"

#include <QCoroTask>
#include <QString>
#include <variant>

class BaseResolver;
class Clock;
class MiroirsConnus;
class QNetworkAccessManager;

/// Checks one French tracker site by searching a well-known title with the real client, so that a
/// site at an outdated address (home page or parking page instead of results) shows up. Changes
/// nothing: no source health, reputation or cache is touched.
namespace SourceProbe {

/// The fixed search text.
inline const QString probeTitle = QStringLiteral("matrix");

struct Healthy
{
    int results = 0; ///< results with a magnet link
    qint64 milliseconds = 0; ///< how long the search took
    bool operator==(const Healthy&) const = default;
};
struct Unreachable
{
    QString reason;
    bool operator==(const Unreachable&) const = default;
};
struct Irrelevant
{
    bool operator==(const Irrelevant&) const = default;
};
struct Empty
{
    bool operator==(const Empty&) const = default;
};

/// How the site answered, with its one-line French summary.
struct Verdict
{
    std::variant<Healthy, Unreachable, Irrelevant, Empty> value;

    [[nodiscard]] QString summary() const;
    bool operator==(const Verdict&) const = default;
};

/// Searches `probeTitle` on the site, timed. Never fails: every outcome is a verdict.
[[nodiscard]] QCoro::Task<Verdict> test(FrenchTrackerSource source, MiroirsConnus& miroirs, BaseResolver& resolver,
    QNetworkAccessManager& network, Clock& clock);

} // namespace SourceProbe
