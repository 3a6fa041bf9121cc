/*
 * Keeps secrets as Base64 texts in one JSON file. A read takes the file's bytes through
 * readTable() and parsed() into a table whose state tells how far it got; get() then decodes one
 * entry, while set() changes one entry and writes the whole table back. The state decides what
 * set() does with the existing file: a missing one counts as an empty table, a malformed one is
 * moved away first, and an unreadable one stops the write. Writers share a mutex; get() takes no
 * lock and relies on the file being replaced as a whole.
 */
#include "Persistence/SecretStore.h"

#include "Platform/AppPaths.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"
#include "Platform/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringDecoder>

namespace {

const QString MigrationFlag = QStringLiteral("secrets.migratedFromKeychain");

// set() is a read-change-write of the whole file: two writers must not interleave.
QMutex writers;

// A default-made table means "no file". Entries are filled only in state Read and stay empty in
// the others, which is why get() can look an account up without checking the state.
struct SecretStoreTable
{
    enum class State { Missing, Read, Malformed, Unreadable };
    State state = State::Missing;
    QHash<QString, QString> entries; ///< account → Base64 text
    QString error;
};

SecretStoreTable parsed(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return { SecretStoreTable::State::Malformed, {}, {} };
    SecretStoreTable table { SecretStoreTable::State::Read, {}, {} };
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not a text condemns the whole file: {"a":"YWJj","b":1} gives
        // Malformed, not a table with "a" alone, since the next set() would then silently drop
        // "b".
        if (!it.value().isString())
            return { SecretStoreTable::State::Malformed, {}, {} };
        table.entries.insert(it.key(), it.value().toString());
    }
    return table;
}

SecretStoreTable readTable()
{
    QFile file(SecretStore::filePath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return { SecretStoreTable::State::Unreadable, {}, file.errorString() };
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading fails midway. Without this test the cut-off
    // text would count as Malformed, and set() would replace a file it must leave alone.
    if (file.error() != QFileDevice::NoError)
        return { SecretStoreTable::State::Unreadable, {}, file.errorString() };
    return parsed(bytes);
}

QByteArray encoded(const QHash<QString, QString>& entries)
{
    QJsonObject object;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void keepMalformedAside()
{
    const QString aside = SecretStore::filePath() + QStringLiteral(".illisible-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (QFile::rename(SecretStore::filePath(), aside))
        QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qCWarning(lcSecrets) << "Fichier de clés illisible, mis de côté dans" << aside;
}

Result<Done, SecretStoreError> refused(SecretStoreError error)
{
    qCCritical(lcSecrets).noquote() << "Clés non enregistrées:" << error.description();
    return error;
}

} // namespace

QString SecretStoreError::description() const
{
    switch (kind) {
    case Kind::Unreadable:
        return QStringLiteral("Le fichier des clés existe mais ne peut pas être lu (%1) : rien n'a été "
                              "modifié, pour ne pas perdre les clés qu'il contient.")
            .arg(detail);
    case Kind::WriteFailed:
        return QStringLiteral("Le fichier des clés n'a pas pu être écrit (%1).").arg(detail);
    }
    return detail;
}

namespace SecretStore {

QString filePath()
{
    return AppPaths::supportDirectory() + QStringLiteral("/credentials.json");
}

std::optional<QString> get(const QString& account)
{
    const QString stored = readTable().entries.value(account);
    if (stored.isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray bytes = decoded ? *decoded : QByteArray();
    // Stateless makes a sequence cut off at the end an error instead of a wait for more bytes;
    // ConvertInitialBom keeps a leading byte order mark as part of the secret.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder works only when its result becomes a QString: with `auto` here, hasError() would
    // be asked before any decoding.
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

Result<Done, SecretStoreError> set(const std::optional<QString>& value, const QString& account)
{
    QMutexLocker locker(&writers);
    SecretStoreTable table = readTable();
    if (table.state == SecretStoreTable::State::Unreadable)
        return refused({ SecretStoreError::Kind::Unreadable, table.error });
    if (table.state == SecretStoreTable::State::Malformed)
        keepMalformedAside();

    // An empty value is removed because get() could not tell it from an absent one. Otherwise "é",
    // bytes C3 A9, is stored as "w6k=".
    if (!value || value->isEmpty())
        table.entries.remove(account);
    else
        table.entries.insert(account, QString::fromLatin1(value->toUtf8().toBase64()));

    Result<Done, QString> written = PrivateFile::write(filePath(), encoded(table.entries));
    if (!written)
        return refused({ SecretStoreError::Kind::WriteFailed, written.error() });
    return Done {};
}

void migrateFromKeychainIfNeeded(UserDefaults& defaults)
{
    if (defaults.boolValue(MigrationFlag))
        return;
    defaults.setValue(MigrationFlag, true);
}

} // namespace SecretStore
