/*
 * Extracts, checks and composes magnet links. The reading side first isolates the run of
 * characters after the hash marker, then tests that whole run as hexadecimal or base32, so a hash
 * that is too long is refused and not shortened. The writing side percent-encodes its inputs but
 * doesn't check the hash, which is left to the callers.
 */
#include "Services/Download/MagnetLink.h"

#include "Models/SearchSources.h"
#include "Services/Network/URL.h"

#include <QUrl>
#include <algorithm>

namespace {

const QString HashMarker = QStringLiteral("xt=urn:btih:");

/// The run of letters and numbers that follows the hash marker; none without the marker.
std::optional<QString> hashAfterMarker(const QString& text)
{
    const qsizetype marker = text.indexOf(HashMarker, 0, Qt::CaseInsensitive);
    if (marker < 0)
        return std::nullopt;
    const qsizetype start = marker + HashMarker.size();
    qsizetype end = start;
    // The run ends at the first other character, such as the "&" before the next parameter. It may
    // hold any Unicode letter or number, so the hash tests below compare against ASCII ranges.
    while (end < text.size() && text.at(end).isLetterOrNumber())
        ++end;
    return text.mid(start, end - start);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHexHash(QStringView hash)
{
    return hash.size() == 40 && std::all_of(hash.begin(), hash.end(), isHexDigit);
}

bool isBase32Hash(QStringView hash)
{
    auto isBase32
        = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'2' && c <= u'7'); };
    return hash.size() == 32 && std::all_of(hash.begin(), hash.end(), isBase32);
}

/// RFC 4648 base32 (upper or lower case) of a 20-byte hash, as hexadecimal.
QString hexOfBase32(QStringView hash)
{
    // The input must already have passed isBase32Hash: other characters would give meaningless
    // values. Its 32 characters carry 160 bits, exactly 20 bytes, so no bits are left over at the
    // end.
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : hash) {
        const char16_t u = c.toUpper().unicode();
        // "A" to "Z" give 0 to 25 and "2" to "7" give 26 to 31. At most 7 bits wait from earlier
        // characters, so 12 are needed at once; older ones may fall off the top of the 32-bit
        // buffer.
        buffer = (buffer << 5U) | quint32(u >= u'A' && u <= u'Z' ? u - u'A' : u - u'2' + 26);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            // Takes the oldest 8 waiting bits. For "77" the buffer is 1023 with 10 bits; 2 stay
            // behind, and 1023 >> 2 gives the byte 255, "ff".
            bytes.append(char((buffer >> unsigned(bits)) & 0xFFU));
        }
    }
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

namespace MagnetLink {

const QStringList& trackers()
{
    static const QStringList list {
        QStringLiteral("udp://tracker.opentrackr.org:1337/announce"),
        QStringLiteral("udp://open.demonii.com:1337/announce"),
        QStringLiteral("udp://tracker.openbittorrent.com:6969/announce"),
        QStringLiteral("udp://exodus.desync.com:6969/announce"),
        QStringLiteral("udp://tracker.torrent.eu.org:451/announce"),
    };
    return list;
}

std::optional<QString> infoHash(const QString& text)
{
    const std::optional<QString> hash = hashAfterMarker(text);
    if (!hash || !isHexHash(*hash))
        return std::nullopt;
    return hash->toLower();
}

std::optional<QString> bittorrentHash(const QString& link)
{
    if (QUrl(link, QUrl::StrictMode).scheme().toLower() != QLatin1String("magnet"))
        return std::nullopt;
    const std::optional<QString> hash = hashAfterMarker(link);
    if (!hash)
        return std::nullopt;
    if (isHexHash(*hash))
        return hash->toLower();
    // Converting to hexadecimal gives the same torrent one spelling, whichever form its link used.
    if (isBase32Hash(*hash))
        return hexOfBase32(*hash);
    return std::nullopt;
}

bool empreinteValide(const QString& hash)
{
    const QString trimmed = SearchSources::trimmedBlanks(hash);
    // The length test comes first, so any_of runs on exactly 40 digits and needs just one that
    // isn't "0".
    return isHexHash(trimmed) && std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c != u'0'; });
}

QString composer(const QString& empreinte, const QString& nom, const QStringList& annonces)
{
    // The "&" and "=" of the link's own structure are added outside the encoding; those inside a
    // name or tracker address are encoded and can't be taken for separators.
    QString link = QStringLiteral("magnet:?xt=urn:btih:") + URL::keepingAlphanumerics(empreinte)
        + QStringLiteral("&dn=") + URL::keepingAlphanumerics(nom);
    for (const QString& tracker : annonces)
        link += QStringLiteral("&tr=") + URL::keepingAlphanumerics(tracker);
    return link;
}

bool isAcceptedLink(const QString& link)
{
    const QString scheme = QUrl(link, QUrl::StrictMode).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return URL::webAddress(link).has_value();
    if (scheme != QLatin1String("magnet"))
        return false;
    const std::optional<QString> hash = hashAfterMarker(link);
    // These are the same tests as in bittorrentHash, so a magnet link is accepted exactly when
    // that function finds a hash in it. Keep the two in step.
    return hash && (isHexHash(*hash) || isBase32Hash(*hash));
}

} // namespace MagnetLink
