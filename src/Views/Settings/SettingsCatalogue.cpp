/*
 * Keeps the settings groups and pages as two constant tables and answers every question about them
 * from their rows. A lookup by enum value indexes straight into a table, so the rows must stand in
 * the enum's declaration order; a lookup by identifier scans the rows and may find none. For the
 * search, `query` trims the typed text, then `searchForm` brings both that text and the page's
 * texts to one shape, and a plain substring test decides.
 */
#include "SettingsCatalogue.h"

#include "Models/Text.h"

#include <QRegularExpression>
#include <array>

namespace SettingsCatalogue {

namespace {

// The pointers refer to string literals, which lets the table be constexpr. Titles are UTF-16 for
// their accents; an identifier must stay in Latin-1, as `id` decodes it that way.
struct GroupEntry
{
    SettingsGroup group;
    const char* id;
    const char16_t* title;
};

// The keywords are read as UTF-8, unlike `id` and `symbol`: those of "lecteur" hold a non-breaking
// hyphen, which Latin-1 can't carry.
struct PageEntry
{
    SettingsPage page;
    SettingsGroup group;
    const char* id;
    const char16_t* label;
    const char* symbol;
    const char16_t* summary;
    const char* keywords;
};

using G = SettingsGroup;
using P = SettingsPage;

// Row order is both the order the sidebar gets and the index of the enum value: a row moved or
// inserted without the same change in the enum would give a group another one's texts.
constexpr std::array<GroupEntry, 5> Groups { {
    { G::mediatheque, "mediatheque", u"MA MÉDIATHÈQUE" },
    { G::lecture, "lecture", u"LECTURE" },
    { G::telechargements, "telechargements", u"TÉLÉCHARGEMENTS" },
    { G::compte, "compte", u"MON COMPTE" },
    { G::autre, "autre", u"AUTRE" },
} };

// clang-format off
constexpr std::array<PageEntry, 12> Pages { {
    { P::dossiers, G::mediatheque, "dossiers", u"Dossiers", "folder",
      u"Où sont vos films et vos séries, et comment Vimbo les parcourt.",
      "dossier films series analyse scan chemin disque formats extensions" },
    { P::metadonnees, G::mediatheque, "metadonnees", u"Fiches et affiches", "text.below.photo",
      u"Affiches, résumés, castings et notes.",
      "tmdb omdb cle api affiche resume casting notes imdb rotten langue" },
    { P::entretien, G::mediatheque, "entretien", u"Entretien", "wrench.and.screwdriver",
      u"Doublons, base de données, cache des images.",
      "doublons base donnees cache images menage nettoyage reinitialiser" },
    { P::lecteur, G::lecture, "lecteur", u"Lecteur", "play.rectangle",
      u"Ce qui se passe pendant le film, et où l'on reprend.",
      "lecture reprise sous‑titres audio langue vitesse volume vu seuil" },
    { P::destination, G::telechargements, "destination", u"Destination", "tray.and.arrow.down",
      u"Où atterrissent les fichiers, et quand ils démarrent.",
      "destination dossier telechargement demarrage differe" },
    { P::sources, G::telechargements, "sources", u"Sources", "antenna.radiowaves.left.and.right",
      u"Les sites et indexeurs que Vimbo interroge.",
      "sources sites torrent9 cpasbien ygg oxtorrent indexeur prowlarr tracker" },
    { P::moteur, G::telechargements, "moteur", u"Moteur", "gauge.with.dots.needle.50percent",
      u"Débit, partage, et ce qui est retenu dans les résultats.",
      "moteur transmission port debit partage ratio resolution filtres qualite" },
    { P::simultane, G::telechargements, "simultane", u"À plusieurs", "person.2",
      u"Télécharger en même temps qu'un ami.",
      "simultane amis confiance reseau wifi ensemble" },
    { P::compte, G::compte, "compte", u"Compte", "person.crop.circle",
      u"Votre identité, vos amis, votre mot de passe.",
      "compte connexion mot de passe pseudonyme amis deconnexion plantages" },
    { P::synchronisation, G::compte, "synchronisation", u"Synchronisation", "arrow.triangle.2.circlepath",
      u"Ce qui voyage d'un ordinateur à l'autre, et ce qui reste ici.",
      "synchronisation progression favoris collections historique confidentialite" },
    { P::apparence, G::autre, "apparence", u"Apparence", "paintbrush",
      u"Taille des affiches, thème, animations.",
      "apparence theme couleur grille affiches taille animations effets" },
    { P::aPropos, G::autre, "aPropos", u"À propos", "info.circle",
      u"Version, licences, et à qui parler.",
      "version licence mise a jour bug retour aide" },
} };
// clang-format on

const GroupEntry& settingsCatalogueEntry(SettingsGroup group)
{
    // A value beyond the table makes `at` throw std::out_of_range instead of reading past the end.
    return Groups.at(static_cast<size_t>(group));
}

const PageEntry& settingsCatalogueEntry(SettingsPage page)
{
    return Pages.at(static_cast<size_t>(page));
}

bool isBlank(QChar c)
{
    // Separator_Space takes in the no-break spaces of French typography; line breaks belong to
    // other categories and the tab is a control character, hence its own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString comparable(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// French plurals mostly end in "s" or "x" ("clés", "réseaux"): the texts and the query are compared
// word by word in the singular, so that either number finds the other.
QString singular(QStringView word)
{
    // Words of one or two letters keep their ending. The cut is blind, "repas" becoming "repa",
    // which does no harm as long as the texts and the query both go through it.
    if (word.size() > 2 && (word.endsWith(u's') || word.endsWith(u'x')))
        return word.chopped(1).toString();
    return word.toString();
}

// Without case or accents, each word in the singular; a hyphen, breaking or not, reads as a space
// ("sous-titres", "sous titres").
QString searchForm(const QString& text)
{
    // The leading hyphen in the class is literal. A run of separators counts as one, and empty
    // parts are skipped, so "Sous‑titres" and "sous - titres" both end as "sou titre".
    static const QRegularExpression separators(QStringLiteral("[-\u2011\\t\\p{Zs}]+"));
    QStringList words;
    for (const QString& word : Text::folded(text).split(separators, Qt::SkipEmptyParts))
        words.append(singular(word));
    return words.join(u' ');
}

// What the search reads of a page: its label, summary and keywords.
QString searchable(SettingsPage page)
{
    // The three texts form one string, so a typed phrase can also match across the end of one and
    // the start of the next.
    return searchForm(QStringList { label(page), summary(page), keywords(page) }.join(u' '));
}

} // namespace

QList<SettingsGroup> allGroups()
{
    QList<SettingsGroup> all;
    for (const GroupEntry& group : Groups)
        all.append(group.group);
    return all;
}

QList<SettingsPage> allPages()
{
    QList<SettingsPage> all;
    for (const PageEntry& page : Pages)
        all.append(page.page);
    return all;
}

QString id(SettingsGroup group)
{
    return QString::fromLatin1(settingsCatalogueEntry(group).id);
}

QString id(SettingsPage page)
{
    return QString::fromLatin1(settingsCatalogueEntry(page).id);
}

// Scans instead of indexing, since the text may come from anywhere and name no group. "compte" is
// the identifier of a group and of a page, so the two lookups can't be merged.
std::optional<SettingsGroup> groupFromID(const QString& text)
{
    for (const GroupEntry& group : Groups) {
        if (text == QLatin1String(group.id))
            return group.group;
    }
    return std::nullopt;
}

std::optional<SettingsPage> pageFromID(const QString& text)
{
    for (const PageEntry& page : Pages) {
        if (text == QLatin1String(page.id))
            return page.page;
    }
    return std::nullopt;
}

QString title(SettingsGroup group)
{
    return QString::fromUtf16(settingsCatalogueEntry(group).title);
}

// Filters the whole table, so the order within a group is that of the rows, whether or not they
// are adjacent.
QList<SettingsPage> pages(SettingsGroup group)
{
    QList<SettingsPage> found;
    for (const PageEntry& page : Pages) {
        if (page.group == group)
            found.append(page.page);
    }
    return found;
}

SettingsGroup group(SettingsPage page)
{
    return settingsCatalogueEntry(page).group;
}

QString label(SettingsPage page)
{
    return QString::fromUtf16(settingsCatalogueEntry(page).label);
}

QString symbol(SettingsPage page)
{
    return QString::fromLatin1(settingsCatalogueEntry(page).symbol);
}

QString summary(SettingsPage page)
{
    return QString::fromUtf16(settingsCatalogueEntry(page).summary);
}

QString keywords(SettingsPage page)
{
    return QString::fromUtf8(settingsCatalogueEntry(page).keywords);
}

QString query(const QString& searchText)
{
    qsizetype begin = 0;
    qsizetype end = searchText.size();
    while (begin < end && isBlank(searchText.at(begin)))
        ++begin;
    // Stopping at `begin` matters for a text made only of blanks: the first loop has then reached
    // the end, and the result is empty.
    while (end > begin && isBlank(searchText.at(end - 1)))
        --end;
    return comparable(searchText.mid(begin, end - begin).toLower());
}

bool matches(SettingsPage page, const QString& searchText)
{
    const QString wanted = query(searchText);
    // Blanks alone count as no search. A lone hyphen gets past this test, but its search form is
    // empty and every string contains that, so it keeps every page too.
    if (wanted.isEmpty())
        return true;
    return searchable(page).contains(searchForm(wanted));
}

} // namespace SettingsCatalogue
