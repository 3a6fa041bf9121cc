#include "Models/TitleIdentity.h"

#include "Models/Text.h"

#include <QSet>
#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace TitleIdentity {

namespace {

// Shows of one title from two countries, as guides write them, lie this far apart at most.
constexpr qint64 ShowYearsApart = 2;

// Languages a film's file name may end with, as a player's subtitle or audio files do ("samourai.fr").
QString withoutLanguage(const QString& key)
{
    static const QSet<QString> languages { u"fr"_s, u"en"_s, u"de"_s, u"es"_s, u"it"_s, u"nl"_s, u"pt"_s, u"ja"_s,
        u"ko"_s, u"zh"_s, u"ru"_s };
    const qsizetype space = key.lastIndexOf(u' ');
    return space > 0 && languages.contains(key.sliced(space + 1)) ? key.first(space) : key;
}

QString compact(QString key)
{
    key.remove(u' ');
    return key;
}

/// The key's last word when it is a country's code, upper case.
QString countryOfKey(const QString& key)
{
    const qsizetype space = key.lastIndexOf(u' ');
    if (space < 0 || key.size() - space != 3)
        return {};
    const QString code = key.sliced(space + 1).toUpper();
    return isCountry(code) ? code : QString();
}

QString keyWithoutCountry(const QString& key)
{
    return countryOfKey(key).isEmpty() ? key : key.first(key.lastIndexOf(u' '));
}

bool yearsClose(std::optional<qint64> a, std::optional<qint64> b)
{
    return !a || !b || std::llabs(*a - *b) <= ShowYearsApart;
}

// Written before a title's first word, an article is no part of it, once: "La La Land" is not
// "Land". A word only, as the languages write it, followed by a space or a release's dot or
// underscore; a lone letter before a dot or a hyphen is a word of its own ("D.Day", "L.627",
// "A-Team"), and an elided article keeps its letter ("L'Été" is written "L.Ete" by releases).
QString withoutLeadingArticle(const QString& folded)
{
    static const QStringView articles[] { u"the", u"an", u"a", u"les", u"le", u"la", u"une", u"un", u"des" };
    for (const QStringView article : articles) {
        if (folded.size() > article.size() + 1 && folded.startsWith(article)) {
            const QChar after = folded.at(article.size());
            if (after == u' ' || after == u'.' || after == u'_')
                return folded.sliced(article.size() + 1);
        }
    }
    return folded;
}

bool isLoneLetter(const QString& text, qsizetype at)
{
    return text.at(at).isLetter() && (at == 0 || !text.at(at - 1).isLetterOrNumber())
        && (at + 1 == text.size() || !text.at(at + 1).isLetterOrNumber());
}

// Single letters joined by dots or spaces are one word, an abbreviation: "L.A." is "LA", "D.E.B.S."
// is "DEBS", and "S H I E L D" the same read from a release's name.
QString withAbbreviationsJoined(const QString& folded)
{
    QString joined;
    joined.reserve(folded.size());
    for (qsizetype at = 0; at < folded.size(); ++at) {
        const QChar c = folded.at(at);
        const bool between = (c == u'.' || c == u' ' || c == u'_') && at > 0 && at + 1 < folded.size()
            && isLoneLetter(folded, at - 1) && isLoneLetter(folded, at + 1);
        if (!between)
            joined.append(c);
    }
    return joined;
}

// Format characters never reach a key: a zero-width space or a direction mark changes nothing a
// reader sees. A right-to-left override does: the letters after it read backwards up to its end,
// as the name is shown ("He\u202Eat" is shown "Heta", not "Heat").
QString asDisplayed(QStringView title)
{
    QString shown;
    shown.reserve(title.size());
    qsizetype reversedFrom = -1;
    for (const QChar c : title) {
        if (c == u'\u202E') {
            reversedFrom = reversedFrom < 0 ? shown.size() : reversedFrom;
        } else if (c == u'\u202C' || c == u'\u202D' || c == u'\u2069' || c == u'\n') {
            reversedFrom = -1;
        }
        if (c.category() == QChar::Other_Format)
            continue;
        shown.insert(reversedFrom < 0 ? shown.size() : reversedFrom, c);
    }
    return shown;
}

/// The title folded as shown, its abbreviations joined, from its first letter or digit.
QString foldedTitle(QStringView title)
{
    QString folded = withAbbreviationsJoined(Text::folded(asDisplayed(title)));
    const auto start = std::find_if(folded.cbegin(), folded.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    folded.remove(0, start - folded.cbegin());
    return folded;
}

QString spacedKey(QString folded)
{
    for (QChar& c : folded) {
        if (!c.isLetterOrNumber())
            c = u' ';
    }
    return folded.simplified();
}

// An elided article is set aside only as the languages write it, with its apostrophe ("L'Été
// meurtrier" is "Été meurtrier"), never where a release wrote a dot or a hyphen ("L.627", "D-War"):
// the key keeps its letter, and this other reading, the one two names are also compared by, drops
// it. Empty when the title opens with none.
QString keyWithoutElision(const QString& folded)
{
    const bool elided = folded.size() > 2 && (folded.at(0) == u'l' || folded.at(0) == u'd')
        && (folded.at(1) == u'\'' || folded.at(1) == u'\u2019') && folded.at(2).isLetterOrNumber();
    return elided ? spacedKey(folded.sliced(2)) : QString();
}

/// The keys a title is compared by: its own, and the one without its elided article.
QStringList keysOf(QStringView title)
{
    const QString folded = foldedTitle(title);
    QStringList keys { spacedKey(withoutLeadingArticle(folded)) };
    if (QString elided = keyWithoutElision(folded); !elided.isEmpty())
        keys.append(std::move(elided));
    return keys;
}

} // namespace

QString titleKey(QStringView title)
{
    return spacedKey(withoutLeadingArticle(foldedTitle(title)));
}

bool spelledAlike(QStringView a, QStringView b)
{
    const QStringList keysB = keysOf(b);
    for (const QString& keyA : keysOf(a)) {
        for (const QString& keyB : keysB) {
            if (compact(keyA) == compact(keyB))
                return true;
        }
    }
    return false;
}

bool folderSpellsFilm(QStringView folderTitle, QStringView fileTitle)
{
    const QStringList fileKeys = keysOf(fileTitle);
    for (const QString& folderKey : keysOf(folderTitle)) {
        const QString folder = compact(folderKey);
        for (const QString& file : fileKeys) {
            if (folder == compact(file) || folder == compact(withoutLanguage(file)))
                return true;
        }
    }
    return false;
}

bool sameShowTitle(QStringView a, QStringView b)
{
    const QString countryA = countryOfKey(titleKey(a));
    const QString countryB = countryOfKey(titleKey(b));
    if (!countryA.isEmpty() && !countryB.isEmpty() && countryA != countryB)
        return false;
    const QStringList keysB = keysOf(b);
    for (const QString& keyA : keysOf(a)) {
        for (const QString& keyB : keysB) {
            if (compact(keyWithoutCountry(keyA)) == compact(keyWithoutCountry(keyB)))
                return true;
        }
    }
    return false;
}

bool sameShowTitleAndCountry(QStringView a, QStringView b)
{
    return sameShowTitle(a, b) && countryOf(a) == countryOf(b);
}

bool showTitleWithin(QStringView shorter, QStringView longer)
{
    const QString inner = keyWithoutCountry(titleKey(shorter));
    const QString outer = keyWithoutCountry(titleKey(longer));
    if (inner.isEmpty())
        return false;
    return (u' ' + outer + u' ').contains(u' ' + inner + u' ');
}

bool isCountry(QStringView code)
{
    static const QSet<QString> countries { u"US"_s, u"UK"_s, u"GB"_s, u"AU"_s, u"NZ"_s, u"CA"_s, u"IE"_s, u"FR"_s,
        u"BE"_s, u"CH"_s, u"DE"_s, u"AT"_s, u"IT"_s, u"ES"_s, u"NL"_s, u"SE"_s, u"NO"_s, u"DK"_s, u"FI"_s, u"JP"_s,
        u"KR"_s, u"CN"_s, u"BR"_s, u"MX"_s, u"AR"_s, u"IN"_s, u"IL"_s, u"PL"_s, u"RU"_s };
    return code.size() == 2 && countries.contains(code.toString());
}

QString countryOf(QStringView title)
{
    return countryOfKey(titleKey(title));
}

QString bracketedCountry(QStringView title)
{
    const QStringView end = title.trimmed();
    if (end.size() < 5 || !(end.endsWith(u')') || end.endsWith(u']')))
        return {};
    const QChar open = end.at(end.size() - 4);
    const QString code = end.sliced(end.size() - 3, 2).toString().toUpper();
    return (open == u'(' || open == u'[') && isCountry(code) ? code : QString();
}

QString withoutBracketedCountry(QStringView title)
{
    if (bracketedCountry(title).isEmpty())
        return title.toString();
    return title.trimmed().chopped(4).trimmed().toString();
}

QString filmKey(QStringView title, std::optional<qint64> year)
{
    return compact(titleKey(title)) + u'|' + (year ? QString::number(*year) : QString());
}

QString showKey(QStringView title)
{
    const QString key = titleKey(title);
    return compact(keyWithoutCountry(key)) + u'|' + countryOfKey(key);
}

QString recordKey(MediaKind kind, std::optional<qint64> tmdbID, QStringView title, std::optional<qint64> year)
{
    const QString country = kind == MediaKind::series ? countryOf(title) : QString();
    if (tmdbID)
        return rawValue(kind) + u":tmdb:"_s + QString::number(*tmdbID) + u'|' + country;
    // Before identification a show's year sets it apart from its remakes as the scan sets it apart:
    // "Doctor Who (1963)" is not "Doctor Who (2005)", nor one whose name gives no year.
    const QString dated = u'|' + (year ? QString::number(*year) : QString());
    return rawValue(kind) + u':' + (kind == MediaKind::series ? showKey(title) + dated : filmKey(title, year));
}

QStringList Names::filmKeys() const
{
    QStringList keys;
    const QString dated = u'|' + (year ? QString::number(*year) : QString());
    for (const QString& title : titles) {
        for (const QString& spelled : keysOf(title)) {
            const QString key = compact(spelled) + dated;
            if (!title.trimmed().isEmpty() && !keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

QString Names::country() const
{
    for (const QString& title : titles) {
        if (const QString found = countryOf(title); !found.isEmpty())
            return found;
    }
    return {};
}

QStringList Names::showKeys() const
{
    const QString tag = country();
    QStringList keys;
    for (const QString& title : titles) {
        for (const QString& spelled : keysOf(title)) {
            const QString name = compact(keyWithoutCountry(spelled));
            if (!name.isEmpty() && !keys.contains(name + u'|' + tag))
                keys.append(name + u'|' + tag);
        }
    }
    return keys;
}

bool Names::sameShow(const Names& other) const
{
    const QString mine = country();
    const QString theirs = other.country();
    if (!yearsClose(year, other.year) || (!mine.isEmpty() && !theirs.isEmpty() && mine != theirs))
        return false;
    for (const QString& a : titles) {
        for (const QString& b : other.titles) {
            if (!titleKey(a).isEmpty() && sameShowTitle(a, b))
                return true;
        }
    }
    return false;
}

QString episodeKey(std::optional<qint64> season, std::optional<qint64> episode)
{
    if (!season || !episode)
        return {};
    return QString::asprintf("s%02llde%02lld", static_cast<long long>(*season), static_cast<long long>(*episode));
}

} // namespace TitleIdentity
