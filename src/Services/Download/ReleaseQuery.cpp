/*
 * Turns a query into text, either one label or the list of texts to search with; season and
 * episode numbers are padded to two digits, so season 2 gives "S02".
 */
#include "Services/Download/ReleaseQuery.h"

#include "Models/TitleMatcher.h"

QString ReleaseQuery::label() const
{
    if (season && episode)
        return title
            + QStringLiteral(" S%1E%2").arg(*season, 2, 10, QLatin1Char('0')).arg(*episode, 2, 10, QLatin1Char('0'));
    if (year)
        return title + QStringLiteral(" (%1)").arg(*year);
    return title;
}

QStringList ReleaseQuery::variants() const
{
    QStringList texts { title };
    if (originalTitle && !originalTitle->isEmpty()
        && TitleMatcher::normalize(*originalTitle) != TitleMatcher::normalize(title))
        texts.append(*originalTitle);
    if (kind == MediaKind::series && season) {
        const QString suffix = QStringLiteral(" S%1").arg(*season, 2, 10, QLatin1Char('0'));
        // The count is taken before the loop, which appends to the list it reads; testing the
        // growing size would never end.
        const qsizetype plain = texts.size();
        for (qsizetype i = 0; i < plain; ++i)
            texts.append(texts.at(i) + suffix);
    }
    return texts;
}
