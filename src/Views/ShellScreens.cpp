#include "ShellScreens.h"

#include "DetailScreens.h"

#include <QFile>

namespace {

const QString ShellScreensModuleFolder = QStringLiteral("qrc:/qt-project.org/imports/Vimbo/");

} // namespace

QVariantMap ShellScreens::screen(const QString& file)
{
    const DetailScreen drawn = DetailScreens::drawn({ QUrl(ShellScreensModuleFolder + file), {}, file });
    return { { QStringLiteral("source"), drawn.source }, { QStringLiteral("arguments"), drawn.arguments } };
}

bool ShellScreens::available(const QString& file)
{
    return QFile::exists(QUrl(ShellScreensModuleFolder + file).path().prepend(QLatin1Char(':')));
}
