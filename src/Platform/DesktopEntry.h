#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

/// The program's desktop entry in the user's applications folder, so that the links of the
/// backend's e-mails ("vimbo:…") open this very program, even one built from source.
namespace DesktopEntry {

/// An Exec value that keeps spaces and the desktop entry's special characters.
[[nodiscard]] QString quotedExec(const QString& executable);
/// The packaged entry with its Exec line starting `executable` with the opened link.
[[nodiscard]] QByteArray forExecutable(const QByteArray& packaged, const QString& executable);
/// "vimbo.desktop" in $XDG_DATA_HOME/applications.
[[nodiscard]] QString path();

/// Runs a command with its arguments, without waiting for it.
using Runner = std::function<void(const QString& program, const QStringList& arguments)>;

/// Writes the entry when it is missing or starts another program, and then makes it the handler
/// of the "vimbo" scheme with xdg-mime. True when it wrote.
bool registerSchemeHandler(const QString& executable, const Runner& run);

} // namespace DesktopEntry
