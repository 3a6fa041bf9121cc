#pragma once

#include "Models/FrenchTrackerSource.h"

#include <QList>
#include <QString>
#include <optional>

/// The first-run home's steps: folders, sources, a first film, and the user's own TMDB key before
/// the sources while no backend relays TMDB. Each is done or not from the settings as they stand;
/// the first film is never done.
namespace GettingStarted {

/// Where a step's button leads: the settings window, its metadata page, or the discover section.
enum class Action { openSettings, openKeySettings, discover };

/// The TMDB key's step: none while the backend relays TMDB.
enum class KeyStep { none, toDo, done };

struct Step
{
    int number = 0;
    QString title;
    QString explanation;
    bool done = false;
    QString buttonTitle;
    Action action = Action::openSettings;
    QString link; ///< a page to read beside the button ("Obtenir une clé"), or empty

    bool operator==(const Step&) const = default;
};

/// A film folder or else a series folder that is set and not blank.
[[nodiscard]] bool foldersChosen(const std::optional<QString>& movies, const std::optional<QString>& series);
/// At least one French tracker site is switched on (other sources do not count here).
[[nodiscard]] bool sourcesActive(const QList<FrenchTrackerSource>& trackers);
[[nodiscard]] QList<Step> steps(bool foldersChosen, bool sourcesActive, KeyStep key = KeyStep::none);
/// The block's first line: "Trois étapes pour démarrer", or four.
[[nodiscard]] QString heading(qsizetype count);

} // namespace GettingStarted
