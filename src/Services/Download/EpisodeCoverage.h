#pragma once

#include <QString>
#include <QStringList>

/// Episode codes ("s03e05") in release and transfer names. A code matches only where no digit
/// follows it: "s03e050" is episode 50, not episode 5.
namespace EpisodeCoverage {

/// "s03e05": season and episode on at least two digits, lower case.
[[nodiscard]] QString code(int season, int episode);
/// Whether `name` (any case, dots read as spaces) holds `code` with no digit right after it.
[[nodiscard]] bool mentions(const QString& name, const QString& code);
/// Whether a pending transfer already brings the episode: its name holds the code, or holds the
/// season's tag alone (a whole-season pack) without any episode of that season.
[[nodiscard]] bool isAlreadyComing(int season, const QString& code, const QStringList& pending);

} // namespace EpisodeCoverage
