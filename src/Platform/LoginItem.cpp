/*
 * Turns opening at login on and off by writing or deleting one autostart file, whose content is
 * the only state. `set()` first asks `isRegistered()`, does nothing when the answer already
 * matches, and asks again at the end, so a failed write or removal shows in its result as well as
 * in the log. An entry the user disabled counts as not registered: `set(true)` writes over it,
 * while `set(false)` leaves it in place.
 */
#include "Platform/LoginItem.h"

#include "Platform/DesktopEntry.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QStandardPaths>

namespace {

/// None for a path no desktop entry can hold.
std::optional<QByteArray> entryFor(const QString& executable)
{
    const std::optional<QString> exec = DesktopEntry::quotedExec(executable);
    if (!exec)
        return std::nullopt;
    // Both values go in through one `arg` call, so a "%2" inside the path is not taken for the
    // second placeholder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vimbo\n"
                          "Exec=%1 %2\n"
                          "Icon=vimbo\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec, QLatin1String(LoginItem::LaunchedAtLoginFlag))
        .toUtf8();
}

// An entry the user switched off in the desktop's settings, or hid, does not start the program.
bool disabledBy(const QByteArray& line)
{
    // Trimmed so that a line ending in a carriage return still matches.
    const QByteArray trimmed = line.trimmed();
    return trimmed == "Hidden=true" || trimmed == "X-GNOME-Autostart-enabled=false";
}

} // namespace

namespace LoginItem {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/vimbo.desktop");
}

bool isRegistered()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    return std::none_of(lines.begin(), lines.end(), disabledBy);
}

bool set(bool enabled, const QString& executable)
{
    if (enabled == isRegistered())
        return enabled;
    if (enabled) {
        const std::optional<QByteArray> entry = entryFor(executable);
        if (!entry)
            qCWarning(lcOuverture) << "Ouverture au démarrage : le chemin du programme contient un saut de ligne.";
        else if (const auto written = PrivateFile::write(entryPath(), *entry); !written)
            qCWarning(lcOuverture) << "Ouverture au démarrage :" << written.error();
    } else if (QFile file(entryPath()); !file.remove()) {
        qCWarning(lcOuverture) << "Ouverture au démarrage :" << file.errorString();
    }
    return isRegistered();
}

} // namespace LoginItem
