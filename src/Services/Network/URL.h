#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>
#include <utility>

namespace URL {

/// The address of `path` under `base` with the query items whose value is present and not empty,
/// sorted by name (so equal requests give equal addresses). A final "/" of the base path is
/// dropped; `path` gets a leading "/" when it lacks one. Path and values are percent-encoded,
/// "+", "&" and "=" included, so a value is never misread by the server. None when `base` is not
/// a valid address.
[[nodiscard]] std::optional<QUrl> build(
    const QString& base, const QString& path, const QHash<QString, std::optional<QString>>& query);

/// The text as an http or https address with a host; none for anything else (a relative path, a
/// file: or data: address, which would read local data instead of a web service).
[[nodiscard]] std::optional<QUrl> webAddress(const QString& text);

/// "name=value&…" in the order given, names and values percent-encoded except for the unreserved
/// characters, so "+", "&" and "=" in a value keep their meaning.
[[nodiscard]] QString orderedQuery(const QList<std::pair<QString, QString>>& items);

/// The text as one piece of a path: the characters a path allows (unreserved, sub-delimiters, ":",
/// "@" and "/") stay, every other one becomes the percent-encoded bytes of its UTF-8 form.
[[nodiscard]] QString pathEncoded(const QString& text);

/// Letters, marks and numbers of any script and the characters of `alsoKept` as they are; every
/// other character as %XX per UTF-8 byte.
[[nodiscard]] QString keepingAlphanumerics(const QString& text, QStringView alsoKept = {});

} // namespace URL
