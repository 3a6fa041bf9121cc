#include "Platform/AppPaths.h"

#include "Platform/PrivateFolder.h"

#include <QStandardPaths>

namespace {

const QString ProgramFolder = QStringLiteral("Vimbo");

QString ensured(QStandardPaths::StandardLocation base)
{
    // GenericXxxLocation reads the XDG variables on every call, so a test's sandbox takes effect at once.
    const QString path = QStandardPaths::writableLocation(base) + QLatin1Char('/') + ProgramFolder;
    // The program's folder holds the library, the viewing history and the keys: its owner alone may
    // enter it. Missing folders are made private; one left open by an earlier version is closed.
    (void)PrivateFolder::ensure(path);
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
