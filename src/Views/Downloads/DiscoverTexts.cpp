/*
 * Builds the French texts of the discover screen from values passed in, keeping no state of its
 * own. It also holds the rules for a search text: how it is trimmed and when it is long enough to
 * submit.
 */
#include "DiscoverTexts.h"

#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Models/Text.h"

namespace DiscoverTexts {

QString subtitle(const ListState& state)
{
    // The cases run from most to least pressing: no source, then a first load with nothing listed,
    // then the counts. Once a title is listed, the count shows even while loading goes on.
    if (!state.hasSources)
        return QStringLiteral("Réactivez une source pour commencer");
    if (state.count == 0 && state.isLoading)
        return state.usingCatalogue ? QStringLiteral("Lecture du catalogue…")
                                    : QStringLiteral("Lecture des nouveautés de vos indexeurs…");
    const QString count = QString::number(state.count);
    const QString s = FrenchCount::pluralS(state.count);
    // A search takes precedence over a genre, as it does when the model picks the list to read.
    if (!state.submittedQuery.isEmpty())
        return count + QStringLiteral(" résultat") + s + QStringLiteral(" téléchargeable") + s
            + QStringLiteral(" pour ") + FrenchText::quoted(state.submittedQuery);
    const QString place = state.usingCatalogue ? QStringLiteral("au catalogue") : QStringLiteral("chez vos indexeurs");
    if (state.hasGenre)
        return count + QStringLiteral(" titre") + s + QStringLiteral(" de cette catégorie ") + place;
    // For 3 titles read from the catalogue this gives "3 titres à découvrir au catalogue".
    return count + QStringLiteral(" titre") + s + QStringLiteral(" à découvrir ") + place;
}

QString placeholder(MediaKind kind)
{
    return kind == MediaKind::series ? QStringLiteral("Chercher une série…") : QStringLiteral("Chercher un film…");
}

QString loadingText(const QString& submittedQuery)
{
    return submittedQuery.isEmpty()
        ? QStringLiteral("Vimbo lit ce que vos indexeurs proposent, puis récupère les fiches.")
        : QStringLiteral("Recherche chez vos indexeurs…");
}

QString checkedText(int checkedCount)
{
    // Before the first title is counted the text is empty rather than a zero.
    if (checkedCount < 1)
        return {};
    const QString s = FrenchCount::pluralS(checkedCount);
    return QString::number(checkedCount) + QStringLiteral(" fiche") + s + QStringLiteral(" identifiée") + s;
}

QString emptyMessage(bool hasSources, const QString& submittedQuery)
{
    // Missing sources are reported first, since without them an empty list says nothing about the
    // search.
    if (!hasSources)
        return QStringLiteral("Découvrir ne propose que ce que vos sources peuvent fournir, et elles ont toutes été "
                              "désactivées. Réactivez‑en au moins une dans Réglages › Sources.");
    if (submittedQuery.isEmpty())
        return QStringLiteral("Aucun des titres du catalogue n'a été trouvé chez vos sources.");
    return QStringLiteral("Aucun résultat téléchargeable pour ") + FrenchText::quoted(submittedQuery)
        + QStringLiteral(".");
}

QString trimmedQuery(const QString& text)
{
    return Text::trimmedOfBlanks(text).toString();
}

bool canSubmit(const QString& text)
{
    // The length is taken after trimming: " a " counts one character and is refused, "ab" is
    // accepted.
    return Text::characterCount(Text::trimmedOfBlanks(text)) >= 2;
}

} // namespace DiscoverTexts
