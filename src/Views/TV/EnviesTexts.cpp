#include "EnviesTexts.h"

#include "Design/Format.h"

namespace EnviesTexts {

std::optional<QString> note(const LibraryItem& item)
{
    // The IMDb value wins when present, even at 0: a title rated 0 there shows no rating.
    const std::optional<double> rating = item.media.imdbRating ? item.media.imdbRating : item.media.tmdbRating;
    if (!rating || *rating <= 0)
        return std::nullopt;
    return QString::number(*rating, 'f', 1);
}

QList<Fait> faits(const LibraryItem& item)
{
    QList<Fait> line;
    if (item.media.year)
        line.append({ QString::number(*item.media.year), false, false });
    if (const std::optional<QString> runtime = Format::runtime(item.media.runtime))
        line.append({ *runtime, true, false });
    if (const std::optional<QString> rating = note(item))
        line.append({ *rating, true, true });
    return line;
}

QString genres(const LibraryItem& item)
{
    return QStringList(item.media.genres.mid(0, 3)).join(QStringLiteral(" · "));
}

QString resume(const LibraryItem& item)
{
    const QString overview = item.media.overview.value_or(QString());
    if (overview.trimmed().isEmpty())
        return QStringLiteral("Pas de résumé pour ce titre.");
    return overview;
}

} // namespace EnviesTexts
