#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// `Symbols` in QML: the glyph and the font that draw a named symbol ("star.fill"); `SymbolIcon`
/// uses it.
class QmlSymbols : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The character of `name`; empty for an unknown name.
    Q_INVOKABLE static QString glyph(const QString& name);
    /// The symbol font at `size` points.
    Q_INVOKABLE static QFont font(qreal size);
};
