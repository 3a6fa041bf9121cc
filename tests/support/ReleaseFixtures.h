#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// Release archives and signatures for the update tests: a .tar.xz made entry by entry (links and
/// odd names included) and an Ed25519 key made for the test run.
namespace ReleaseFixtures {

struct Entry
{
    enum class Kind { file, symlink, folder };
    QString name;
    QByteArray data; ///< a file's bytes
    Kind kind = Kind::file;
    QString linkTarget;
};

/// A program that prints `version` when asked "--version".
[[nodiscard]] QByteArray programPrinting(const QString& version);
/// A .tar.xz holding `entries`, in order.
[[nodiscard]] QByteArray tarXz(const QList<Entry>& entries);
/// The usual archive: the program and its desktop entry.
[[nodiscard]] QByteArray releaseArchive(const QString& version);

/// A key pair made once per test program.
struct SigningKey
{
    QByteArray publicKey; ///< raw 32 bytes
    QByteArray publicKeyBase64; ///< DER, as `openssl pkey -pubout -outform DER | base64` gives it
    [[nodiscard]] QByteArray sign(const QByteArray& message) const; ///< Base64
    void* privateKey = nullptr; ///< EVP_PKEY*, kept for the run
};
[[nodiscard]] const SigningKey& testKey();
/// Another key, whose signatures the test key refuses.
[[nodiscard]] const SigningKey& strangerKey();

[[nodiscard]] QString sha256Hex(const QByteArray& bytes);

} // namespace ReleaseFixtures
