/*
 * Maps a screen's file name to its address in the program's resources, and tells whether it is
 * there.
 */
#include "ShellScreens.h"

#include "DetailScreens.h"

#include <QFile>

namespace {

const QString ShellScreensModuleFolder = QStringLiteral("qrc:/qt-project.org/imports/Vimbo/");

} // namespace

QVariantMap ShellScreens::screen(const QString& file)
{
    return DetailScreens::toVariant(DetailScreens::drawn({ QUrl(ShellScreensModuleFolder + file), {}, file }));
}

bool ShellScreens::available(const QString& file)
{
    // QFile wants a resource path, not a URL: "qrc:/a.qml" becomes ":/a.qml".
    return QFile::exists(QUrl(ShellScreensModuleFolder + file).path().prepend(QLatin1Char(':')));
}
