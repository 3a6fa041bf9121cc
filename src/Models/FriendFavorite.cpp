/*
 * Turns a portable media key into a friend's favourite by splitting it at the colons and checking
 * source and number. The key itself is kept as received, since the list identifier is built from
 * it.
 */
#include "Models/FriendFavorite.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype KindPiece = 0;
constexpr qsizetype SourcePiece = 1;
constexpr qsizetype IDPiece = 2;

// A signed decimal within 64 bits, nothing else around it.
std::optional<qint64> decimal(const QString& text)
{
    static const QRegularExpression shape(u"^[+-]?[0-9]+$"_s);
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The pattern sets no limit on the digits, so overflow shows up only here: 9223372036854775808
    // matches but is refused.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<FriendFavorite> FriendFavorite::make(QString handle, std::optional<QString> displayName, QString mediaKey)
{
    const QStringList pieces = mediaKey.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() <= IDPiece || pieces.at(SourcePiece) != u"tmdb"_s)
        return std::nullopt;
    const std::optional<qint64> tmdb = decimal(pieces.at(IDPiece));
    if (!tmdb)
        return std::nullopt;
    // Any first piece other than "series" counts as a movie, so an unfamiliar kind is accepted,
    // not rejected.
    const MediaKind kind = pieces.at(KindPiece) == u"series"_s ? MediaKind::series : MediaKind::movie;
    return FriendFavorite { std::move(handle), std::move(displayName), std::move(mediaKey), tmdb, kind };
}

QString FriendFavorite::id() const
{
    return handle + u'|' + mediaKey;
}
