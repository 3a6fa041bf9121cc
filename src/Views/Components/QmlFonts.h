#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// `Fonts` in QML: the type scale (`Fonts.title`, `Fonts.caption`…) and the interface font at any
/// size for the few texts outside the scale.
class QmlFonts : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Fonts)
    QML_SINGLETON

    Q_PROPERTY(QFont hero READ hero CONSTANT FINAL)
    Q_PROPERTY(QFont title READ title CONSTANT FINAL)
    Q_PROPERTY(QFont section READ section CONSTANT FINAL)
    Q_PROPERTY(QFont cardTitle READ cardTitle CONSTANT FINAL)
    Q_PROPERTY(QFont body READ body CONSTANT FINAL)
    Q_PROPERTY(QFont caption READ caption CONSTANT FINAL)
    Q_PROPERTY(QFont badge READ badge CONSTANT FINAL)

public:
    using QObject::QObject;

    [[nodiscard]] static QFont hero();
    [[nodiscard]] static QFont title();
    [[nodiscard]] static QFont section();
    [[nodiscard]] static QFont cardTitle();
    [[nodiscard]] static QFont body();
    [[nodiscard]] static QFont caption();
    [[nodiscard]] static QFont badge();

    /// The interface font at `size` points and `weight` (Font.Normal, Font.DemiBold…).
    Q_INVOKABLE static QFont system(qreal size, int weight = QFont::Normal);
};
