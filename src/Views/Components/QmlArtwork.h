#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// `Artwork` in QML: the image source that shows a web picture through the image cache. A picture
/// the cache's memory holds at that size loads at once; any other loads without holding up the
/// interface. `RemoteImage` and `AmbientBackdrop` use it.
class QmlArtwork : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Artwork)
    QML_SINGLETON

public:
    explicit QmlArtwork(QQmlEngine* engine, QObject* parent = nullptr);
    static QmlArtwork* create(QQmlEngine* engine, QJSEngine*);

    /// The source of `address` decoded at most `maxPixel` pixels on its longer side; empty for no address.
    Q_INVOKABLE QUrl source(const QString& address, int maxPixel) const;
    /// The source of a page's blurred backdrop made from `address`; empty for no address.
    Q_INVOKABLE static QUrl backdropSource(const QString& address);

private:
    QPointer<QQmlEngine> m_engine;
};
