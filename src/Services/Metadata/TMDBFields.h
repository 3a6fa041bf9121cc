#pragma once

#include "Models/CastMember.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

/// The values the library shows, read out of TMDB records: a year, the directors, the cast, the
/// best trailer, a certification. Pure and total: no state, no network, any thread.
namespace TMDBFields {

/// TMDB's image server; image paths follow a size name ("w185").
inline const QString DefaultImageBase = QStringLiteral("https://image.tmdb.org/t/p/");

/// The web pages a trailer opens on.
struct VideoHosts
{
    QString youtube = QStringLiteral("https://www.youtube.com");
    QString vimeo = QStringLiteral("https://vimeo.com");
};

/// The year that begins a date text ("2019-04-24" → 2019); none when its first four characters
/// are not a whole number.
[[nodiscard]] std::optional<qint64> year(const std::optional<QString>& date);

/// The names of the crew whose job is "Director" (any case), in TMDB's order, repeats kept.
[[nodiscard]] QStringList directors(const std::optional<TMDBCredits>& credits);

/// The first `limit` actors by billing order (an absent order counts as 999), with their
/// portraits as addresses at size "w185".
[[nodiscard]] QList<CastMember> cast(
    const std::optional<TMDBCredits>& credits, qsizetype limit, const QString& imageBase = DefaultImageBase);

/// The web page of the best video: YouTube before other sites, a trailer before a teaser or a
/// clip, official first, French before English.
[[nodiscard]] std::optional<QString> trailerURL(const std::optional<TMDBVideos>& videos, const VideoHosts& hosts = {});

/// The first certification that is not empty, trying the countries in the order given.
[[nodiscard]] std::optional<QString> certification(
    const std::optional<TMDBReleaseDates>& releaseDates, const QStringList& preferred);
[[nodiscard]] std::optional<QString> certification(
    const std::optional<TMDBContentRatings>& ratings, const QStringList& preferred);

/// The address of an image path at a size; a path that is already an address ("http…") is kept.
/// None without a path or when no valid address results.
[[nodiscard]] std::optional<QUrl> imageURL(
    const std::optional<QString>& path, const QString& size, const QString& imageBase = DefaultImageBase);

} // namespace TMDBFields
