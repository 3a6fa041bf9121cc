#pragma once

#include <QString>

/// How a release or transfer name reads for the folder it goes to: a collection of films, or a
/// season of a series (a season code, a range of seasons, a complete series). Case is ignored.
namespace SeasonPack {

/// "Trilogie", "Saga", "Collection" and the like: films, even with a season-like code.
[[nodiscard]] bool namesCollection(const QString& name);
/// A season code ("S02", "S02E05"), a range of seasons, "Saison 3", "Intégrale", "Complete Series"…
[[nodiscard]] bool namesSeason(const QString& name);

} // namespace SeasonPack
