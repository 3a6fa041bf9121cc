/*
 * Holds fixed rows of titles and episodes and turns a naming pattern into a concrete file or
 * folder name. `spelled` does the turning: it picks the title's name, then swaps each placeholder
 * for a form built by the helpers in `Spelling`. The accessors hand out references to the constant
 * tables, so callers share the same rows and copy nothing.
 */
#include "LayoutTables.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace LayoutTables {

namespace Spelling {

// French and English titles, with articles (elided too), accents, apostrophes, dots, digits, a year
// for a title, a release word, a title known under two names; anime films.
const QList<TitleRow> Films {
    { u"Le Fabuleux Destin d'Amélie Poulain"_s, 2001, u"Amélie"_s },
    { u"La Haine"_s, 1995 },
    { u"L'Armée des ombres"_s, 1969 },
    { u"The Dark Knight"_s, 2008 },
    { u"Mr. Nobody"_s, 2009 },
    { u"1917"_s, 2019 },
    { u"Blade Runner 2049"_s, 2017 },
    { u"Uncut Gems"_s, 2019 },
    { u"The Intouchables"_s, 2011, u"Intouchables"_s },
    { u"Qu'est-ce qu'on a fait au Bon Dieu"_s, 2014 },
    { u"Heat"_s, 1995 },
    { u"Sen to Chihiro no Kamikakushi"_s, 2001, u"Le Voyage de Chihiro"_s, {}, true },
    { u"Your Name."_s, 2016, {}, {}, true },
};

// Shows with a country, a number for a name or in it, dots and an apostrophe, a French name, two
// names; anime.
const QList<TitleRow> Shows {
    { u"Dark"_s, 2017 },
    { u"The Office"_s, 2005, {}, u"US"_s },
    { u"Le Bureau des légendes"_s, 2015 },
    { u"Money Heist"_s, 2017, u"La Casa de Papel"_s },
    { u"24"_s, 2001 },
    { u"The 100"_s, 2014 },
    { u"9-1-1"_s, 2018 },
    { u"Marvel's Agents of S.H.I.E.L.D."_s, 2013 },
    { u"Lupin"_s, 2021 },
    { u"Shingeki no Kyojin"_s, 2013, u"Attack on Titan"_s, {}, true },
    { u"Mob Psycho 100"_s, 2016, {}, {}, true },
    { u"86"_s, 2021, {}, {}, true },
};

// The third title has accents and spaces, so `{episode.}` gives "Passe.et.present" where
// `{episode}` keeps it as written.
const QList<EpisodeSlot> Episodes { { 1, 1, u"Secrets"_s }, { 1, 2, u"Mensonges"_s }, { 1, 3, u"Passé et présent"_s } };

// The trailing spaces keep "Le " from matching "Les ..." and "A " from matching "An ...", so no
// entry is a prefix of another and their order is free.
const QStringList Articles { u"The "_s, u"Le "_s, u"La "_s, u"Les "_s, u"L'"_s, u"A "_s, u"An "_s };

QString withoutAccents(const QString& text)
{
    QString plain;
    // Form D splits "é" into "e" and a combining accent, and the loop then drops the accent. A
    // letter with no such decomposition stays as it is.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    }
    return plain;
}

/// Words joined by `joint`, accents and punctuation left out: an English possessive loses its
/// apostrophe ("Marvels"), a French elision keeps its letter apart ("L.Armee").
QString joined(const QString& text, const QString& joint)
{
    // Has to run before `apart`, which would otherwise turn "Marvel's" into "Marvel.s".
    static const QRegularExpression possessive(uR"(['’]s\b)"_s);
    static const QRegularExpression apart(uR"([^\p{L}\p{N}]+)"_s);
    QString words = withoutAccents(text);
    words.replace(possessive, u"s"_s);
    words.replace(apart, joint);
    // Punctuation at either end becomes a joint too: "S.H.I.E.L.D." ends in one that must go.
    // `joint` must not be empty, or these loops would never end.
    while (words.endsWith(joint))
        words.chop(joint.size());
    while (words.startsWith(joint))
        words.remove(0, joint.size());
    return words;
}

QString articleAfter(const QString& title)
{
    for (const QString& article : Articles) {
        // The size check leaves alone a title that is nothing but an article. "L'Armée des ombres"
        // becomes "Armée des ombres, L'".
        if (title.startsWith(article) && title.size() > article.size())
            return title.sliced(article.size()) + u", "_s + article.trimmed();
    }
    return title;
}

QString twoDigits(int number)
{
    return QString::number(number).rightJustified(2, u'0');
}

} // namespace Spelling

const QList<TitleRow>& filmTitles()
{
    return Spelling::Films;
}

const QList<TitleRow>& showTitles()
{
    return Spelling::Shows;
}

const QList<EpisodeSlot>& episodes()
{
    return Spelling::Episodes;
}

QStringList shownNames(const TitleRow& title)
{
    QStringList names { title.name };
    if (!title.folderName.isEmpty())
        names.append(title.folderName);
    if (!title.country.isEmpty()) {
        // Walks a copy, since appending to the list being iterated would invalidate its iterators.
        for (const QString& name : QStringList(names))
            names.append(name + u" ("_s + title.country + u')');
    }
    return names;
}

QString spelled(const QString& pattern, const TitleRow& title, bool folder, const EpisodeSlot& slot)
{
    using namespace Spelling;
    const QString name = folder && !title.folderName.isEmpty() ? title.folderName : title.name;
    const QString country = title.country.isEmpty() ? QString() : u" ("_s + title.country + u')';
    QString text = pattern;
    // The country follows the moved article: "Office, The (US)". Braces are part of each
    // placeholder, so `{title}` can't match inside `{title.}`, and matching is case-sensitive,
    // which keeps `{S}` apart from `{s}`.
    text.replace(u"{title, the}"_s, articleAfter(name) + country);
    text.replace(u"{title.}"_s, joined(name + country, u"."_s));
    // Replaces spaces alone, so accents, apostrophes and dots stay, unlike the forms that go
    // through `joined`.
    text.replace(u"{title_}"_s, QString(name + country).replace(u' ', u'_'));
    text.replace(u"{TITLE_}"_s, joined(name + country, u"_"_s).toUpper());
    text.replace(u"{title-}"_s, joined(name + country, u"-"_s).toLower());
    text.replace(u"{title}"_s, name + country);
    text.replace(u"{year}"_s, QString::number(title.year));
    text.replace(u"{S}"_s, twoDigits(slot.season));
    text.replace(u"{s}"_s, QString::number(slot.season));
    text.replace(u"{EEE}"_s, QString::number(slot.episode).rightJustified(3, u'0'));
    text.replace(u"{E}"_s, twoDigits(slot.episode));
    text.replace(u"{episode.}"_s, joined(slot.title, u"."_s));
    text.replace(u"{episode}"_s, slot.title);
    return text;
}

bool names(const NameForm& form, const TitleRow& title)
{
    // An anime still takes the general conventions; what is refused is an anime-only form for
    // another title.
    return !form.animeOnly || title.anime;
}

bool givesYear(const QString& pattern)
{
    return pattern.contains(u"{year}"_s);
}

} // namespace LayoutTables
