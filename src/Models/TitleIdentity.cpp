#include "Models/TitleIdentity.h"

#include "Models/Media.h"

#include <QSet>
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

} // namespace

QString titleKey(QStringView title)
{
    QString key = Media::sortKey(title);
    for (QChar& c : key) {
        if (!c.isLetterOrNumber())
            c = u' ';
    }
    key = Media::sortKey(key.simplified());
    for (const QStringView elided : { u"l ", u"d " }) {
        if (key.startsWith(elided))
            return key.sliced(elided.size());
    }
    return key;
}

bool spelledAlike(QStringView a, QStringView b)
{
    return compact(titleKey(a)) == compact(titleKey(b));
}

bool folderSpellsFilm(QStringView folderTitle, QStringView fileTitle)
{
    const QString folder = compact(titleKey(folderTitle));
    const QString file = titleKey(fileTitle);
    return folder == compact(file) || folder == compact(withoutLanguage(file));
}

bool sameShowTitle(QStringView a, QStringView b)
{
    const QString keyA = titleKey(a);
    const QString keyB = titleKey(b);
    const QString countryA = countryOfKey(keyA);
    const QString countryB = countryOfKey(keyB);
    if (!countryA.isEmpty() && !countryB.isEmpty() && countryA != countryB)
        return false;
    return compact(keyWithoutCountry(keyA)) == compact(keyWithoutCountry(keyB));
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
    return rawValue(kind) + u':' + (kind == MediaKind::series ? showKey(title) : filmKey(title, year));
}

QStringList Names::filmKeys() const
{
    QStringList keys;
    for (const QString& title : titles) {
        const QString key = filmKey(title, year);
        if (!title.trimmed().isEmpty() && !keys.contains(key))
            keys.append(key);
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
        const QString name = compact(keyWithoutCountry(titleKey(title)));
        if (!name.isEmpty() && !keys.contains(name + u'|' + tag))
            keys.append(name + u'|' + tag);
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
