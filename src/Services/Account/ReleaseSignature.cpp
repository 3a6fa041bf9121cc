/*
 * Checks Ed25519 signatures given in Base64. publicKey brings either accepted key form down to the
 * 32 raw bytes that verify expects, so it runs first. Malformed input and libcrypto failures give
 * no key or false, without telling the cause.
 */
#include "Services/Account/ReleaseSignature.h"

#include <memory>
#include <openssl/evp.h>

namespace {

constexpr qsizetype KeySize = 32;
constexpr qsizetype SignatureSize = 64;
// The DER SubjectPublicKeyInfo of an Ed25519 key is this prefix and the raw key.
const QByteArray DerPrefix = QByteArray::fromHex("302a300506032b6570032100");

std::optional<QByteArray> strictBase64(const QByteArray& text)
{
    // Whitespace around the text, such as a file's last newline, is trimmed first, since strict
    // decoding would refuse it.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

namespace ReleaseSignature {

std::optional<QByteArray> publicKey(const QByteArray& base64)
{
    const std::optional<QByteArray> bytes = strictBase64(base64);
    if (!bytes)
        return std::nullopt;
    if (bytes->size() == KeySize)
        return *bytes;
    // The length is checked with the prefix: 12 bytes and 32 make 44, so trailing bytes are
    // refused.
    if (bytes->size() == DerPrefix.size() + KeySize && bytes->startsWith(DerPrefix))
        return bytes->right(KeySize);
    return std::nullopt;
}

bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signatureBase64)
{
    const std::optional<QByteArray> signature = strictBase64(signatureBase64);
    if (publicKey.size() != KeySize || !signature || signature->size() != SignatureSize)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char*>(publicKey.constData()), KeySize),
        EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL requires null here.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because a mismatch returns 0 and other errors may be negative, which would
    // convert to true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->constData()),
               SignatureSize, reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<std::size_t>(message.size()))
        == 1;
}

} // namespace ReleaseSignature
