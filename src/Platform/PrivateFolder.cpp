/*
 * Prepares a folder that only the current user can enter, and refuses one that someone else could
 * control. ensure first creates what is missing, then inspects what actually lies at the path,
 * whether it was just made or was already there. The type and owner checks come before the mode is
 * changed.
 */
#include "Platform/PrivateFolder.h"

#include "Platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString privateFolderSystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

namespace PrivateFolder {

QString temporary()
{
    return QDir::tempPath() + QStringLiteral("/vimbo-") + QString::number(::geteuid());
}

Result<Done, QString> ensure(const QString& path)
{
    // cleanPath drops a trailing slash, with which lstat would follow a link instead of describing
    // it.
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // Missing folders above it are made private too, as the XDG base folders should be.
    if (!PrivateFile::makeFolder(QFileInfo(path).absolutePath()))
        return QStringLiteral("dossier parent de « %1 » impossible à créer").arg(path);
    // EEXIST is not yet acceptance: the checks below decide whether the existing entry may be
    // used.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QStringLiteral("dossier « %1 » impossible à créer : %2").arg(path, privateFolderSystemError());
    // lstat, not stat: a link named like our folder is refused, never followed.
    struct stat status
    {
    };
    if (::lstat(native.constData(), &status) != 0)
        return QStringLiteral("dossier « %1 » illisible : %2").arg(path, privateFolderSystemError());
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("« %1 » est un lien symbolique : refusé").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("« %1 » n'est pas un dossier").arg(path);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("le dossier « %1 » appartient à un autre utilisateur").arg(path);
    // Any group or other bit triggers the change: 0755 leaves 0055 under the mask and becomes
    // 0700. chmod follows links, which is why links were refused above.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(native.constData(), S_IRWXU) != 0)
        return QStringLiteral("dossier « %1 » impossible à rendre privé : %2").arg(path, privateFolderSystemError());
    return Done {};
}

bool isSymbolicLink(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace PrivateFolder
