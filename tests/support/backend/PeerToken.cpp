/*
 * Makes and checks compact HS256 tokens: header, claims and signature, each in unpadded base64url
 * and joined by dots. sign() and verify() share signature() and the same encoding flags, so a
 * token made by one can be recomputed exactly by the other.
 */
#include "PeerToken.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace PeerToken {

namespace {

constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray& signedPart, const QByteArray& secret)
{
    return QMessageAuthenticationCode::hash(signedPart, secret, QCryptographicHash::Sha256).toBase64(Base64Url);
}

} // namespace

QByteArray sign(const QJsonObject& claims, const QByteArray& secret)
{
    const QByteArray header = QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})").toBase64(Base64Url);
    const QByteArray body = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(Base64Url);
    const QByteArray signedPart = header + '.' + body;
    return signedPart + '.' + signature(signedPart, secret);
}

std::optional<QJsonObject> verify(const QByteArray& token, const QByteArray& secret, const QDateTime& now)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray signedPart = parts[0] + '.' + parts[1];
    if (signature(signedPart, secret) != parts[2])
        return std::nullopt;
    const QJsonObject claims = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], Base64Url)).object();
    // A missing "exp" reads as 0 and so counts as expired, as does one equal to the current
    // second. The claims are decoded only once the signature has matched.
    if (claims.value(QLatin1String("exp")).toInteger() <= now.toSecsSinceEpoch())
        return std::nullopt;
    return claims;
}

} // namespace PeerToken
