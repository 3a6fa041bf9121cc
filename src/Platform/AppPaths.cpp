#include "Platform/AppPaths.h"

#include "Platform/PrivateFile.h"

#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {

const QString ProgramFolder = QStringLiteral("Vimbo");

// The program's folder holds the library, the viewing history and the keys: its owner alone may
// enter it. Missing folders are made private; one left open by an earlier version is closed.
void keepPrivate(const QString& path)
{
    (void)PrivateFile::makeFolder(path);
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & (S_IRWXG | S_IRWXO)))
        (void)::chmod(native.constData(), S_IRWXU);
}

QString ensured(QStandardPaths::StandardLocation base)
{
    // GenericXxxLocation reads the XDG variables on every call, so a test's sandbox takes effect at once.
    const QString path = QStandardPaths::writableLocation(base) + QLatin1Char('/') + ProgramFolder;
    keepPrivate(path);
    return path;
}

} // namespace

namespace AppPaths {

QString supportDirectory()
{
    return ensured(QStandardPaths::GenericDataLocation);
}
QString cachesDirectory()
{
    return ensured(QStandardPaths::GenericCacheLocation);
}
QString configDirectory()
{
    return ensured(QStandardPaths::GenericConfigLocation);
}

} // namespace AppPaths
