/*
 * Builds release archives in memory and signs bytes with Ed25519 keys generated on first use.
 * `releaseArchive()` puts a small shell script and a desktop entry through `tarXz()`, where
 * libarchive hands its output to `collect()` piece by piece. Keys differ from run to run, so a
 * signature has to be checked against the public key of the same run.
 */
#include "ReleaseFixtures.h"

#include <QCryptographicHash>
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/stat.h>

namespace {

la_ssize_t collect(archive*, void* target, const void* buffer, size_t length)
{
    // `target` is the byte array given to `archive_write_open`. Returning the full length tells
    // libarchive that the whole piece was taken.
    static_cast<QByteArray*>(target)->append(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    return static_cast<la_ssize_t>(length);
}

ReleaseFixtures::SigningKey makeKey()
{
    ReleaseFixtures::SigningKey key;
    EVP_PKEY* made = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    key.privateKey = made;
    size_t length = 32;
    key.publicKey.resize(32);
    EVP_PKEY_get_raw_public_key(made, reinterpret_cast<unsigned char*>(key.publicKey.data()), &length);
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the buffer itself, hence the `OPENSSL_free`
    // below. For Ed25519 the DER form is 44 bytes: a 12-byte header, then the 32 raw ones.
    const int derLength = i2d_PUBKEY(made, &der);
    key.publicKeyBase64 = QByteArray(reinterpret_cast<const char*>(der), derLength).toBase64();
    OPENSSL_free(der);
    return key;
}

} // namespace

namespace ReleaseFixtures {

QByteArray programPrinting(const QString& version)
{
    // Called with any other first argument, or none, the script prints nothing.
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + version.toUtf8() + "; fi\n";
}

QByteArray tarXz(const QList<Entry>& entries)
{
    QByteArray bytes;
    archive* writer = archive_write_new();
    // Filter and format must be chosen before the archive is opened.
    archive_write_add_filter_xz(writer);
    archive_write_set_format_pax_restricted(writer);
    archive_write_open(writer, &bytes, nullptr, collect, nullptr);
    for (const Entry& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.toUtf8().constData());
        if (item.kind == Entry::Kind::symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.linkTarget.toUtf8().constData());
            archive_entry_set_perm(entry, 0777);
        } else if (item.kind == Entry::Kind::folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0755);
            // The tar header carries the size, so it has to be set before the header is written;
            // the data follows.
            archive_entry_set_size(entry, item.data.size());
        }
        archive_write_header(writer, entry);
        if (item.kind == Entry::Kind::file)
            archive_write_data(writer, item.data.constData(), static_cast<size_t>(item.data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive and flushes the compressor into `bytes`; read earlier,
    // they would be cut short.
    archive_write_close(writer);
    archive_write_free(writer);
    return bytes;
}

QByteArray releaseArchive(const QString& version)
{
    // Both entries take the default kind, file, and so get mode 0755.
    return tarXz({ { QStringLiteral("vimbo"), programPrinting(version) },
        { QStringLiteral("vimbo.desktop"), "[Desktop Entry]\nName=Vimbo " + version.toUtf8() + "\nExec=vimbo %u\n" } });
}

QByteArray SigningKey::sign(const QByteArray& message) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 hashes the message itself; it is signed in one call, not
    // in updates.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(privateKey));
    // An Ed25519 signature is 64 bytes, which makes 88 characters of Base64.
    QByteArray signature(64, '\0');
    size_t length = 64;
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
        reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()));
    EVP_MD_CTX_free(context);
    return signature.toBase64();
}

const SigningKey& testKey()
{
    static const SigningKey key = makeKey();
    return key;
}

const SigningKey& strangerKey()
{
    // A static of its own, so a second key pair is generated, apart from `testKey()`.
    static const SigningKey key = makeKey();
    return key;
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace ReleaseFixtures
