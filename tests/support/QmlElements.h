#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

/// The elements of a QML source file as the rules read from the views see them: each element of the
/// types asked for, the line it opens on and its own properties as written (not its children's).
/// Comments and the insides of strings are not read as code.
namespace QmlElements {

struct Element
{
    QString type;
    int line = 0;
    QHash<QString, QString> properties; ///< its own, not its children's: name → value as written
    QString parent; ///< the type of the element it lies in; empty for the file's root
};

[[nodiscard]] QList<Element> of(const QString& source, const QSet<QString>& types);
/// The type of the file's root element ("Item" for `Item { … }`).
[[nodiscard]] QString rootType(const QString& source);

/// Each view of the program (`src/Views`, every `.qml` below it), by its path under that folder.
[[nodiscard]] QHash<QString, QString> views();

} // namespace QmlElements
