#pragma once

#include <QByteArray>
#include <optional>

/// Ed25519 signatures of published releases, checked with libcrypto. The public key is a build
/// setting (`VIMBO_RELEASE_PUBLIC_KEY`), never a secret; the private key stays with the publisher.
namespace ReleaseSignature {

/// The 32 bytes of a public key given in Base64, raw or as the DER form `openssl pkey -pubout
/// -outform DER` writes; none for anything else.
[[nodiscard]] std::optional<QByteArray> publicKey(const QByteArray& base64);

/// Whether `signatureBase64` is `publicKey`'s signature of `message`.
[[nodiscard]] bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signatureBase64);

} // namespace ReleaseSignature
