/*
 * Keeps the RPC login and the daemon's settings as two JSON files in one folder. A launch needs
 * the login from `credentials` first, then `prepareSettings` to copy it into the daemon's own
 * file, so that both sides use the same password. Reading never fails outright: a file that gives
 * no object counts as an empty one, and each reader supplies its defaults.
 */
#include "Services/Download/DaemonSetup.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Platform/PrivateFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

const QString CredentialsFile = QStringLiteral("rpc-credentials.json");
const QString SettingsFile = QStringLiteral("settings.json");
const QString UserName = QStringLiteral("vimbo");
constexpr int PasswordBytes = 24;

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Written whole, readable by the user alone from the first byte on.
Result<Done, QString> writePrivately(const QString& path, const QJsonObject& content)
{
    return PrivateFile::write(path, QJsonDocument(content).toJson(QJsonDocument::Compact));
}

QString randomPassword()
{
    // The 24 bytes are filled as six 32-bit words and give 32 characters of text, without padding.
    // The size must stay a multiple of 4, or the last bytes would be left uninitialised.
    QByteArray bytes(PasswordBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), PasswordBytes / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

namespace DaemonSetup {

QString configFolder()
{
    const QString folder = AppPaths::supportDirectory() + QStringLiteral("/transmission");
    (void)PrivateFolder::ensure(folder);
    return folder;
}

RPCCredentials credentials(const QString& folder)
{
    const QString path = folder + QLatin1Char('/') + CredentialsFile;
    const QJsonObject stored = readObject(path);
    const QString password = stored.value(QLatin1String("password")).toString();
    // The password alone decides whether the stored login is used: an empty one counts as missing,
    // while a missing user name falls back to the default.
    if (!password.isEmpty())
        return { stored.value(QLatin1String("username")).toString(UserName), password };
    const RPCCredentials made { UserName, randomPassword() };
    (void)writePrivately(
        path, { { QStringLiteral("username"), made.username }, { QStringLiteral("password"), made.password } });
    return made;
}

Result<Done, QString> prepareSettings(const QString& folder, const RPCCredentials& login)
{
    const QString path = folder + QLatin1Char('/') + SettingsFile;
    // The existing settings are read first and only the three login keys are replaced, so the rest
    // of the file survives the rewrite.
    QJsonObject settings = readObject(path);
    settings.insert(QStringLiteral("rpc-authentication-required"), true);
    settings.insert(QStringLiteral("rpc-username"), login.username);
    settings.insert(QStringLiteral("rpc-password"), login.password);
    // The daemon appends to its log and keeps the mode it finds.
    (void)PrivateFile::create(folder + QStringLiteral("/daemon.log"));
    return writePrivately(path, settings);
}

QList<QHostAddress> peerAddresses(const QString& folder)
{
    // A default stands in for a key that is missing or is not a string. The IPv4 address comes
    // first in the list.
    const QJsonObject settings = readObject(folder + QLatin1Char('/') + SettingsFile);
    return { QHostAddress(settings.value(QLatin1String("bind-address-ipv4")).toString(QStringLiteral("0.0.0.0"))),
        QHostAddress(settings.value(QLatin1String("bind-address-ipv6")).toString(QStringLiteral("::"))) };
}

} // namespace DaemonSetup
