#pragma once

#include "Models/PersonRole.h"

#include <QList>
#include <QString>

/// The person page's rules, decided from the roles alone.
namespace PersonTexts {

/// Newest first (a missing year counts as 0, so those close the list), then the more popular;
/// roles equal on both keep the order TMDB gave.
[[nodiscard]] QList<PersonRole> sorted(QList<PersonRole> roles);
/// The header's summary: "12 films · 1 série · 3 chez vous", each part only when not zero;
/// "Filmographie" without roles.
[[nodiscard]] QString summary(const QList<PersonRole>& roles, qsizetype owned);
/// The title of the grid of roles that are not in the library.
[[nodiscard]] QString othersTitle(qsizetype owned);
/// Under a tile's title: the year and the character, those present, joined by " · ".
[[nodiscard]] QString detailLine(const PersonRole& role);

} // namespace PersonTexts
