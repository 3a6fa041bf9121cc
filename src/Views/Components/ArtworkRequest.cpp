#include "ArtworkRequest.h"

namespace {

const QString AmbientPrefix = QStringLiteral("ambient/");

} // namespace

std::optional<ArtworkRequest> ArtworkRequest::parse(const QString& id)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QString address = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    if (address.isEmpty())
        return std::nullopt;
    if (id.startsWith(AmbientPrefix))
        return ArtworkRequest { address, AmbientMaxPixel, true };
    bool ok = false;
    const int maxPixel = id.left(slash).toInt(&ok);
    if (!ok || maxPixel < 0)
        return std::nullopt;
    return ArtworkRequest { address, maxPixel, false };
}

QString ArtworkRequest::id() const
{
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(address));
    return (ambient ? AmbientPrefix : QString::number(maxPixel) + QLatin1Char('/')) + encoded;
}

QUrl ArtworkRequest::source(const QString& provider) const
{
    return QUrl(QStringLiteral("image://") + provider + QLatin1Char('/') + id());
}
