#include "Services/Metadata/TMDBFields.h"

#include "Models/Text.h"
#include "Services/Metadata/AnswerBounds.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 UnknownOrder = 999;

std::optional<qint64> tMDBFieldsWholeNumber(QStringView text)
{
    const qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

bool sameText(const std::optional<QString>& text, QLatin1StringView expected)
{
    return text.value_or(QString()).toLower() == expected;
}

int tMDBFieldsScore(const TMDBVideo& video)
{
    int total = sameText(video.site, "youtube"_L1) ? 8 : 0;
    if (sameText(video.type, "trailer"_L1))
        total += 6;
    else if (sameText(video.type, "teaser"_L1))
        total += 3;
    else if (sameText(video.type, "clip"_L1))
        total += 1;
    if (video.official.value_or(false))
        total += 2;
    if (sameText(video.iso6391, "fr"_L1))
        total += 4;
    else if (sameText(video.iso6391, "en"_L1))
        total += 1;
    return total;
}

CastMember castMember(const TMDBCastEntry& entry, const QString& imageBase)
{
    CastMember member;
    member.id = entry.id;
    member.name = entry.name;
    if (entry.character && !entry.character->isEmpty())
        member.character = entry.character;
    if (const std::optional<QUrl> portrait = TMDBFields::imageURL(entry.profilePath, QStringLiteral("w185"), imageBase))
        member.profilePath = portrait->toString(QUrl::FullyEncoded);
    member.order = entry.order.value_or(UnknownOrder);
    return member;
}

/// The first entry of `results` for each preferred country in turn, until `pick` finds a value.
template <typename Entry, typename Pick>
std::optional<QString> firstForCountries(const QList<Entry>& results, const QStringList& preferred, Pick pick)
{
    for (const QString& country : preferred) {
        const auto entry = std::ranges::find_if(results, [&](const Entry& e) { return e.iso31661 == country; });
        if (entry == results.end())
            continue;
        if (std::optional<QString> value = pick(*entry))
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace TMDBFields {

std::optional<qint64> year(const std::optional<QString>& date)
{
    if (!date || date->size() < 4)
        return std::nullopt;
    return tMDBFieldsWholeNumber(QStringView(*date).left(4));
}

QStringList directors(const std::optional<TMDBCredits>& credits)
{
    QStringList names;
    if (!credits || !credits->crew)
        return names;
    for (const TMDBCrewEntry& entry : *credits->crew) {
        if (names.size() == AnswerBounds::FewEntries)
            break; // what a title's page lists in a line or two
        if (entry.job && entry.job->compare("Director"_L1, Qt::CaseInsensitive) == 0)
            names.append(entry.name);
    }
    return names;
}

QList<CastMember> cast(const std::optional<TMDBCredits>& credits, qsizetype limit, const QString& imageBase)
{
    if (!credits || !credits->cast)
        return {};
    QList<TMDBCastEntry> entries = *credits->cast;
    std::ranges::stable_sort(entries, {}, [](const TMDBCastEntry& e) { return e.order.value_or(UnknownOrder); });
    QList<CastMember> members;
    for (const TMDBCastEntry& entry : entries.first(std::clamp<qsizetype>(limit, 0, entries.size())))
        members.append(castMember(entry, imageBase));
    return members;
}

std::optional<QString> trailerURL(const std::optional<TMDBVideos>& videos, const VideoHosts& hosts)
{
    if (!videos || !videos->results)
        return std::nullopt;
    const TMDBVideo* best = nullptr;
    for (const TMDBVideo& video : *videos->results) {
        if (video.key && !video.key->isEmpty() && (!best || tMDBFieldsScore(video) > tMDBFieldsScore(*best)))
            best = &video;
    }
    if (!best)
        return std::nullopt;
    // The key comes from outside: encoded, it can never add a path, a query item or a fragment.
    const QString key = QString::fromLatin1(QUrl::toPercentEncoding(*best->key));
    if (sameText(best->site, "vimeo"_L1))
        return hosts.vimeo + u'/' + key;
    return hosts.youtube + "/watch?v="_L1 + key;
}

std::optional<QString> certification(const std::optional<TMDBReleaseDates>& releaseDates, const QStringList& preferred)
{
    if (!releaseDates || !releaseDates->results)
        return std::nullopt;
    return firstForCountries(*releaseDates->results, preferred, [](const TMDBReleaseDateCountry& country) {
        for (const TMDBReleaseDateEntry& release : country.releaseDates.value_or(QList<TMDBReleaseDateEntry> {})) {
            if (release.certification && !release.certification->isEmpty())
                return release.certification;
        }
        return std::optional<QString>();
    });
}

std::optional<QString> certification(const std::optional<TMDBContentRatings>& ratings, const QStringList& preferred)
{
    if (!ratings || !ratings->results)
        return std::nullopt;
    return firstForCountries(*ratings->results, preferred, [](const TMDBContentRating& country) {
        return country.rating && !country.rating->isEmpty() ? country.rating : std::nullopt;
    });
}

std::optional<QUrl> imageURL(const std::optional<QString>& path, const QString& size, const QString& imageBase)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    const QUrl url(path->startsWith("http"_L1) ? *path : imageBase + size + *path);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

} // namespace TMDBFields

QString TMDBGenre::symbol() const
{
    // First keyword found in the folded name wins: "Action & Aventure" is "flame".
    static const std::pair<QLatin1StringView, QLatin1StringView> Symbols[] = {
        { "action"_L1, "flame"_L1 },
        { "aventure"_L1, "map"_L1 },
        { "animation"_L1, "scribble.variable"_L1 },
        { "comedie"_L1, "theatermasks"_L1 },
        { "crime"_L1, "exclamationmark.shield"_L1 },
        { "policier"_L1, "exclamationmark.shield"_L1 },
        { "documentaire"_L1, "doc.text.magnifyingglass"_L1 },
        { "drame"_L1, "drop"_L1 },
        { "familial"_L1, "figure.2.and.child.holdinghands"_L1 },
        { "jeunesse"_L1, "figure.2.and.child.holdinghands"_L1 },
        { "fantastique"_L1, "wand.and.stars"_L1 },
        { "fantasy"_L1, "wand.and.stars"_L1 },
        { "histoire"_L1, "building.columns"_L1 },
        { "horreur"_L1, "eye.trianglebadge.exclamationmark"_L1 },
        { "musique"_L1, "music.note"_L1 },
        { "mystere"_L1, "questionmark.circle"_L1 },
        { "romance"_L1, "heart"_L1 },
        { "science"_L1, "atom"_L1 },
        { "guerre"_L1, "shield"_L1 },
        { "western"_L1, "hare"_L1 },
        { "thriller"_L1, "bolt.heart"_L1 },
        { "telefilm"_L1, "tv"_L1 },
        { "feuilleton"_L1, "tv"_L1 },
        { "politique"_L1, "building.columns"_L1 },
        { "realite"_L1, "mic"_L1 },
        { "talk"_L1, "mic"_L1 },
    };
    const QString folded = Text::folded(name);
    for (const auto& [keyword, symbol] : Symbols) {
        if (folded.contains(keyword))
            return symbol;
    }
    return QStringLiteral("tag");
}
