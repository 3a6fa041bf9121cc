#include "Models/MediaKey.h"

#include "Models/Text.h"
#include "Models/TitleMatcher.h"

namespace MediaKey {

namespace {
// Eight digest bytes: short enough for the keys, enough to keep one person's titles apart.
constexpr qsizetype HashDigits = 16;
} // namespace

QString make(MediaKind kind, std::optional<qint64> tmdbID, QStringView title, std::optional<qint64> year)
{
    if (tmdbID)
        return rawValue(kind) + QStringLiteral(":tmdb:") + QString::number(*tmdbID);
    QString input = TitleMatcher::normalize(title) + u'|';
    if (year)
        input += QString::number(*year);
    return rawValue(kind) + QStringLiteral(":hash:") + Text::sha256Hex(input.toUtf8()).left(HashDigits);
}

} // namespace MediaKey
