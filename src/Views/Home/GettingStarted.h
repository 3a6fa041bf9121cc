#pragma once

#include "Services/Download/FrenchTrackerSource.h"

#include <QList>
#include <QString>
#include <optional>

/// The first-run home's three steps: folders, sources, a first film. Each is done or not from the
/// settings as they stand; the third is never done.
namespace GettingStarted {

/// Where a step's button leads.
enum class Action { openSettings, discover };

struct Step
{
    int number = 0;
    QString title;
    QString explanation;
    bool done = false;
    QString buttonTitle;
    Action action = Action::openSettings;

    bool operator==(const Step&) const = default;
};

/// A film folder or else a series folder that is set and not blank.
[[nodiscard]] bool foldersChosen(const std::optional<QString>& movies, const std::optional<QString>& series);
/// At least one French tracker site is switched on (other sources do not count here).
[[nodiscard]] bool sourcesActive(const QList<FrenchTrackerSource>& trackers);
[[nodiscard]] QList<Step> steps(bool foldersChosen, bool sourcesActive);

} // namespace GettingStarted
