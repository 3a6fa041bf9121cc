/*
 * Holds what the TV mode shows and where its focus is, and announces changes as signals. An action
 * that may change several values takes a snapshot with `avant`, changes the members, then calls
 * `publier`, which compares both states and emits what differs. The rails on screen are derived
 * there: the library rails, or a single rail of results while a text is searched. Row and column
 * are plain indexes that can outlive the rails they were set for, so they are checked when read.
 * The play and quit callbacks run after the new state has been published.
 */
#include "Services/TV/GrandEcran.h"

#include "Models/Text.h"
#include "Models/TitleMatcher.h"
#include "Platform/Clock.h"

#include <QLocale>
#include <algorithm>

namespace {

constexpr double SimilariteMinimale = 0.45;

QStringList idsOf(const QList<TVRail>& rails)
{
    QStringList ids;
    for (const TVRail& rail : rails)
        ids.append(rail.id);
    return ids;
}

bool dansLaListe(qsizetype index, qsizetype taille)
{
    return index >= 0 && index < taille;
}

} // namespace

GrandEcran::GrandEcran(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_dernierGeste(clock.now())
{
}

bool GrandEcran::chercheUnTexte() const
{
    // An open search with a blank text does not count: the library rails stay on screen until
    // something is typed.
    return m_enRecherche && !Text::trimmedOfBlanks(m_recherche).isEmpty();
}

// Only the title is searched: similar enough, or containing the text whatever the case.
QList<TVRail> GrandEcran::calculerLesVisibles() const
{
    if (!chercheUnTexte())
        return m_rangees;
    const QString texte = Text::trimmedOfBlanks(m_recherche).toString();
    const QLocale locale;
    const QString texteMinuscule = locale.toLower(texte);
    const QString texteNormalise = TitleMatcher::normalize(texte);
    QList<LibraryItem> trouves;
    for (const LibraryItem& item : *m_tousLesTitres) {
        const QString& titre = item.media.title;
        // Either test is enough: a short piece of a long title may be too unlike the whole to pass
        // the first. A similarity of exactly 0.45 does not pass.
        if (TitleMatcher::similarityOfNormalized(TitleMatcher::normalize(titre), texteNormalise) > SimilariteMinimale
            || locale.toLower(titre).contains(texteMinuscule))
            trouves.append(item);
    }
    // No rail at all rather than an empty one, so `courant` then gives none.
    if (trouves.isEmpty())
        return {};
    return { TVRail { QStringLiteral("recherche"), QStringLiteral("Résultats"), trouves } };
}

// A search narrower than the focused column focuses its last result; the column itself is kept for
// a search that widens again.
int GrandEcran::colonne() const
{
    if (!dansLaListe(m_rangee, m_colonnes.size()))
        return 0;
    const int titres = dansLaListe(m_rangee, m_visibles.size()) ? m_visibles[m_rangee].count() : 0;
    // A stored column of 7 over 3 results reads as 2, while `m_colonnes` still holds 7. On an
    // empty or absent rail the stored column is returned as it is.
    return titres > 0 ? std::min(m_colonnes[m_rangee], titres - 1) : m_colonnes[m_rangee];
}

std::optional<LibraryItem> GrandEcran::courant() const
{
    if (!dansLaListe(m_rangee, m_visibles.size()))
        return std::nullopt;
    const QList<LibraryItem>& items = m_visibles[m_rangee].items;
    const int focalisee = colonne();
    // Still needed after `colonne`, which does not shorten the column when the rail is empty.
    if (!dansLaListe(focalisee, items.size()))
        return std::nullopt;
    return items[focalisee];
}

QString GrandEcran::courantId() const
{
    const std::optional<LibraryItem> item = courant();
    return item ? item->id() : QString();
}

void GrandEcran::setRecherche(const QString& texte)
{
    const Avant etait = avant();
    m_recherche = texte;
    publier(etait, 0);
}

void GrandEcran::setEnvies(const std::optional<EtatEnvies>& envies)
{
    const Avant etait = avant();
    m_envies = envies;
    publier(etait, 0);
}

void GrandEcran::setDernierGeste(const QDateTime& moment)
{
    if (m_dernierGeste == moment)
        return;
    m_dernierGeste = moment;
    Q_EMIT dernierGesteChanged();
}

void GrandEcran::setEnSalon(bool on)
{
    if (m_enSalon == on)
        return;
    m_enSalon = on;
    Q_EMIT enSalonChanged();
}

// The same rails keep their columns (cut to their last title); other rails start again at 0.
void GrandEcran::reconstruire(const QList<LibraryItem>& depuis, Titres titres)
{
    const Avant etait = avant();
    garderLesTitres(depuis, titres);
    QList<TVRail> rails = TVRail::build(depuis, m_clock.now());
    const auto n = int(rails.size());
    // The order of the ids counts too: the same rails in another order are treated as other rails,
    // because columns are kept by position.
    if (idsOf(rails) != idsOf(m_rangees)) {
        m_colonnes = QList<int>(n, 0);
        // The row stays where it can: row 4 becomes 2 when 3 rails are left, and 0 when there are
        // none.
        m_rangee = std::min(m_rangee, std::max(n - 1, 0));
    } else {
        // Column 9 of a rail now holding 4 titles becomes 3; an emptied rail goes back to 0.
        for (qsizetype i = 0; i < rails.size() && i < m_colonnes.size(); ++i)
            m_colonnes[i] = std::min(m_colonnes[i], std::max(rails[i].count() - 1, 0));
    }
    m_rangees = std::move(rails);
    publier(etait, 0, Remplace::rangees);
}

// A search on screen filters the new titles at once.
void GrandEcran::renouvelerLesTitres(const QList<LibraryItem>& depuis, Titres titres)
{
    const Avant etait = avant();
    garderLesTitres(depuis, titres);
    publier(etait, 0, Remplace::titres);
}

void GrandEcran::garderLesTitres(const QList<LibraryItem>& depuis, Titres titres)
{
    if (titres == Titres::enPlace) {
        // Only the address is kept: the caller's list must stay alive and in place until other
        // titles are given, since each later search reads it.
        m_tousLesTitres = &depuis;
        m_titresCopies.clear();
    } else {
        m_titresCopies = depuis;
        m_tousLesTitres = &m_titresCopies;
    }
}

// Outside a search the rails on screen share their lists with the library rails: they let go of
// them first, so that writing a title into a rail copies none of the rail's other titles.
void GrandEcran::remplacerUnTitre(const LibraryItem& titre)
{
    const auto remplacerDans = [&titre](QList<TVRail>& rails) {
        for (TVRail& rail : rails) {
            // Searched through const iterators, so that looking for the title detaches no shared
            // list; only the write below does, and only in a rail that holds the title.
            const auto trouve = std::find_if(rail.items.cbegin(), rail.items.cend(),
                [&titre](const LibraryItem& item) { return item.media.id == titre.media.id; });
            if (trouve != rail.items.cend())
                rail.items[std::distance(rail.items.cbegin(), trouve)] = titre;
        }
    };
    const bool partages = !chercheUnTexte();
    if (partages)
        m_visibles.clear();
    remplacerDans(m_rangees);
    if (partages)
        m_visibles = m_rangees;
    else
        remplacerDans(m_visibles);
    // The sole announcement made here: no title is added or moved, so the focus indexes still
    // hold.
    Q_EMIT titreRemplace(titre);
}

void GrandEcran::deplacer(Direction direction)
{
    const Avant etait = avant();
    marquerLeGeste();
    // An open questionnaire has first call on the move; the rails move only when it declines.
    if (deplacerDansLesEnvies(direction))
        return publier(etait, AnimationDuChoix);
    const bool vertical = direction == Direction::haut || direction == Direction::bas;
    deplacerDansLesRangees(direction);
    publier(etait, vertical ? AnimationDeRangee : AnimationDeColonne);
}

// No wrapping: a step past either end moves nothing. Each rail keeps its own column.
void GrandEcran::deplacerDansLesRangees(Direction direction)
{
    const QList<TVRail>& rails = m_visibles;
    if (rails.isEmpty())
        return;
    if (direction == Direction::haut || direction == Direction::bas) {
        const int cible = m_rangee + (direction == Direction::haut ? -1 : 1);
        if (dansLaListe(cible, rails.size()))
            m_rangee = cible;
        return;
    }
    if (!dansLaListe(m_rangee, rails.size()) || !dansLaListe(m_rangee, m_colonnes.size()))
        return;
    // Counted from the column shown, not the stored one: with 7 stored over 3 results, a step left
    // goes from 2 to 1. The stored 7 is then replaced.
    const int cible = colonne() + (direction == Direction::gauche ? -1 : 1);
    if (dansLaListe(cible, rails[m_rangee].items.size()))
        m_colonnes[m_rangee] = cible;
}

bool GrandEcran::pointer(int rangee, int colonne)
{
    const Avant etait = avant();
    marquerLeGeste();
    // Only the row is checked. The column is stored as given, and `courant` checks it when it is
    // read.
    if (!dansLaListe(rangee, m_colonnes.size())) {
        publier(etait, 0);
        return false;
    }
    // Must be worked out before the two assignments, after which it would be true each time.
    const bool dejaLa = m_rangee == rangee && m_colonnes[rangee] == colonne;
    m_rangee = rangee;
    m_colonnes[rangee] = colonne;
    publier(etait, AnimationDuPointeur);
    return dejaLa;
}

void GrandEcran::valider()
{
    const Avant etait = avant();
    marquerLeGeste();
    if (m_envies && m_envies->surUneQuestion()) {
        repondre();
        publier(etait, AnimationDesReponses);
        return;
    }
    if (m_envies) {
        // With no proposal under the focus, validating counts as a gesture and does nothing else.
        if (!dansLaListe(m_envies->choix, m_envies->propositions.size()))
            return publier(etait, 0);
        // A copy, because the reset on the next line destroys the list that holds the title.
        const LibraryItem choisi = m_envies->propositions[m_envies->choix];
        m_envies.reset();
        // Published before the title is handed on, so that observers already see the questionnaire
        // closed.
        publier(etait, 0);
        return prendre(choisi);
    }
    publier(etait, 0);
    if (const std::optional<LibraryItem> item = courant(); item && m_lire)
        m_lire(*item);
}

void GrandEcran::retour()
{
    const Avant etait = avant();
    marquerLeGeste();
    // One press undoes one layer: the questionnaire first, then the search, and only then does it
    // quit.
    if (m_envies) {
        revenirDansLesEnvies();
        // Going back may have closed the questionnaire, so it is tested again to choose the
        // animation.
        return publier(etait, m_envies ? AnimationDesReponses : 0);
    }
    if (m_enRecherche) {
        m_enRecherche = false;
        m_recherche.clear();
        m_rangee = 0;
        return publier(etait, 0);
    }
    publier(etait, 0);
    if (m_quitter)
        m_quitter();
}

// The search rail starts at the column the first library rail had.
void GrandEcran::ouvrirLaRecherche()
{
    const Avant etait = avant();
    marquerLeGeste();
    m_enRecherche = true;
    m_recherche.clear();
    // Results fill a single rail, at index 0; any other row would leave no title under the focus.
    m_rangee = 0;
    publier(etait, 0);
}

void GrandEcran::marquerLeGeste()
{
    // Emits nothing itself: it is called after `avant`, so that `publier` sees the moment change
    // and announces it.
    m_dernierGeste = m_clock.now();
}

GrandEcran::Avant GrandEcran::avant() const
{
    // A member that `publier` is to compare has to be captured here as well; `m_enSalon` is not,
    // and its setter emits its own signal.
    return { m_rangee, m_colonnes, m_recherche, m_enRecherche, m_envies, m_dernierGeste };
}

// The rails on screen are brought up to date before any announcement, so that every observer reads
// them as they now are. The animation is announced first, so that a screen reads it when the
// values themselves change.
void GrandEcran::publier(const Avant& avant, int animation, Remplace remplace)
{
    // New titles alone change the screen only while a text filters them; otherwise the library
    // rails are shown as before.
    const bool visiblesBouges = remplace == Remplace::rangees || avant.enRecherche != m_enRecherche
        || avant.recherche != m_recherche || (remplace == Remplace::titres && chercheUnTexte());
    if (visiblesBouges)
        m_visibles = calculerLesVisibles();
    if (m_animation != animation) {
        m_animation = animation;
        Q_EMIT animationChanged();
    }
    if (remplace == Remplace::rangees)
        Q_EMIT rangeesChanged();
    if (avant.enRecherche != m_enRecherche)
        Q_EMIT enRechercheChanged();
    if (avant.recherche != m_recherche)
        Q_EMIT rechercheChanged();
    if (visiblesBouges)
        Q_EMIT visiblesChanged();
    if (avant.rangee != m_rangee)
        Q_EMIT rangeeChanged();
    if (avant.colonnes != m_colonnes)
        Q_EMIT colonnesChanged();
    // New rails count as a focus change even at the same row and column, since another title may
    // now stand there.
    if (visiblesBouges || avant.rangee != m_rangee || avant.colonnes != m_colonnes)
        Q_EMIT focusChanged();
    if (avant.envies != m_envies)
        Q_EMIT enviesChanged();
    if (avant.dernierGeste != m_dernierGeste)
        Q_EMIT dernierGesteChanged();
}
