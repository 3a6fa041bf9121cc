#include "Services/Download/ReleaseQuery.h"

QString ReleaseQuery::label() const
{
    if (season && episode)
        return title
            + QStringLiteral(" S%1E%2").arg(*season, 2, 10, QLatin1Char('0')).arg(*episode, 2, 10, QLatin1Char('0'));
    if (year)
        return title + QStringLiteral(" (%1)").arg(*year);
    return title;
}
