/*
 * Orders a person's roles and builds the French texts around them. Each function works from its
 * arguments alone, so the caller must ask again when the roles or the owned count change.
 */
#include "Detail/PersonTexts.h"

#include "Models/FrenchCount.h"

#include <QStringList>
#include <algorithm>

QList<PersonRole> PersonTexts::sorted(QList<PersonRole> roles)
{
    // Years 2020, none and 2022 come out as 2022, 2020, none; popularity decides only within the
    // same year.
    std::stable_sort(roles.begin(), roles.end(), [](const PersonRole& a, const PersonRole& b) {
        const qint64 yearA = a.year.value_or(0);
        const qint64 yearB = b.year.value_or(0);
        if (yearA != yearB)
            return yearA > yearB;
        return a.popularity > b.popularity;
    });
    return roles;
}

QString PersonTexts::summary(const QList<PersonRole>& roles, qsizetype owned)
{
    if (roles.isEmpty())
        return QStringLiteral("Filmographie");
    const qsizetype films = std::count_if(
        roles.cbegin(), roles.cend(), [](const PersonRole& role) { return role.kind == MediaKind::movie; });
    // Whatever is not a film counts as a series, so the two counts add up to the whole list and at
    // least one part is present below.
    const qsizetype series = roles.size() - films;
    QStringList parts;
    if (films > 0)
        parts << QStringLiteral("%1 film").arg(films) + FrenchCount::pluralS(films);
    if (series > 0)
        parts << QStringLiteral("%1 série").arg(series) + FrenchCount::pluralS(series);
    if (owned > 0)
        parts << QStringLiteral("%1 chez vous").arg(owned);
    return parts.join(QStringLiteral(" · "));
}

QString PersonTexts::othersTitle(qsizetype owned)
{
    return owned > 0 ? QStringLiteral("Le reste de sa filmographie") : QStringLiteral("Filmographie");
}

QString PersonTexts::detailLine(const PersonRole& role)
{
    QStringList parts;
    if (role.year)
        parts << QString::number(*role.year);
    if (role.character)
        parts << *role.character;
    // Joining a list leaves no stray separator when one part is absent, and gives an empty string
    // when both are.
    return parts.join(QStringLiteral(" · "));
}
