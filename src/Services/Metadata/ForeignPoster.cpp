#include "Services/Metadata/ForeignPoster.h"

#include "Services/Metadata/TMDBFields.h"

#include <QUrl>

namespace ForeignPoster {

// Read the way the image loader will read it: a text that merely starts like TMDB's address
// ("https://image.tmdb.org.exemple.com/", a user name, a port) names another server.
std::optional<QString> kept(const std::optional<QString>& address)
{
    if (!address)
        return std::nullopt;
    static const QUrl images(TMDBFields::DefaultImageBase);
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != images.scheme() || url.host() != images.host() || url.port() != -1
        || !url.userInfo().isEmpty() || !url.path().startsWith(images.path()))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

} // namespace ForeignPoster
