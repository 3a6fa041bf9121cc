/*
 * Turns a trailer's address into a YouTube identifier, then into a watch link or an HTML page
 * holding the embedded player. Both results go through videoIdentifier and then isSafeIdentifier,
 * because extraction checks little more than length. The page posts the player's error numbers to
 * a script message handler, and failureMessage puts such numbers into words.
 */
#include "Services/Playback/Trailer.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace Trailer {

std::optional<QString> videoIdentifier(const QString& address)
{
    // Strict parsing makes a malformed address invalid instead of repairing it; an empty one is
    // invalid too.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("v"))) {
        const QString value = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        // An empty "v" falls through to the path: "/watch?v=" leaves the piece "watch", whose 5
        // characters are too few below.
        if (!value.isEmpty())
            return value;
    }
    const QStringList pieces = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    // A longer path counts only with an "embed" piece: "/a/embed/ID" gives "ID", "/a/b/ID" gives
    // none.
    if (pieces.size() >= 3 && !pieces.contains(QStringLiteral("embed")))
        return std::nullopt;
    if (pieces.last().size() < 6)
        return std::nullopt;
    return pieces.last();
}

bool isSafeIdentifier(const QString& identifier)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{6,64}$"));
    return safe.match(identifier).hasMatch();
}

std::optional<QUrl> watchAddress(const QString& address)
{
    const auto identifier = videoIdentifier(address);
    if (!identifier || !isSafeIdentifier(*identifier))
        return std::nullopt;
    // Only the identifier carries over; the given address's host and other query items are
    // dropped.
    return QUrl(QStringLiteral("https://www.youtube.com/watch?v=") + *identifier);
}

QString failureMessage(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("Le lien de cette bande‑annonce est invalide.");
    case 5:
        return QStringLiteral("YouTube n'a pas pu démarrer la lecture ici.");
    case 100:
        return QStringLiteral("Cette bande‑annonce a été supprimée de YouTube.");
    case 101:
    case 150:
        return QStringLiteral("L'ayant droit n'autorise pas la lecture hors de YouTube.");
    default:
        return QStringLiteral("YouTube n'a pas pu jouer cette bande‑annonce (erreur %1).").arg(code);
    }
}

QString page(const QString& address)
{
    const auto identifier = videoIdentifier(address);
    const QString videoId = identifier && isSafeIdentifier(*identifier) ? *identifier : QString();
    // Both values are filled in by one call, so a "%2" inside the first would not be replaced. A
    // percent sign before a digit elsewhere in this text would count as a placeholder; those in
    // the styles come before a semicolon.
    return QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<style>html,body{margin:0;padding:0;background:#000;height:100%;overflow:hidden}"
        "#lecteur,iframe{border:0;width:100%;height:100%;display:block}</style></head>\n"
        "<body><div id=\"lecteur\"></div>\n"
        "<script src=\"https://www.youtube.com/iframe_api\"></script>\n"
        "<script>\n"
        "function prévenir(code) { try { window.webkit.messageHandlers.vimbo.postMessage(code) } catch (e) {} }\n"
        "function onYouTubeIframeAPIReady() {\n"
        "  new YT.Player('lecteur', {\n"
        "    videoId: '%1',\n"
        "    playerVars: { autoplay:1, rel:0, modestbranding:1, playsinline:1, origin: '%2' },\n"
        "    events: { onError: function(e){ prévenir(e.data) } }\n"
        "  });\n"
        "}\n"
        "</script></body></html>\n")
        .arg(videoId, WebOrigin);
}

} // namespace Trailer
