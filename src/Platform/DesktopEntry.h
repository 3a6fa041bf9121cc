#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

/// The program's desktop entry in the user's applications folder, so that the links of the
/// backend's e-mails ("vimbo:…") open this very program, even one built from source.
namespace DesktopEntry {

/// The program's path as one argument of an Exec value, by the desktop entry specification's
/// rules: in double quotes, `"`, `` ` ``, `$` and `\` escaped, then every backslash doubled (the
/// file's own escapes), and `%` doubled (a field code otherwise). None for a path with a line
/// break, which no line of the file can hold.
[[nodiscard]] std::optional<QString> quotedExec(const QString& executable);
/// The packaged entry with its Exec line starting `executable` with the opened link; none when
/// the path cannot be written.
[[nodiscard]] std::optional<QByteArray> forExecutable(const QByteArray& packaged, const QString& executable);
/// "vimbo.desktop" in $XDG_DATA_HOME/applications.
[[nodiscard]] QString path();

/// Runs a command with its arguments, without waiting for it.
using Runner = std::function<void(const QString& program, const QStringList& arguments)>;

/// Writes the entry when it is missing or starts another program, and then makes it the handler
/// of the "vimbo" scheme with xdg-mime. True when it wrote; nothing for a path with a line break.
bool registerSchemeHandler(const QString& executable, const Runner& run);

} // namespace DesktopEntry
