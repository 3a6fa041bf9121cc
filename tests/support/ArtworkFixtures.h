#pragma once

#include "FakeHttpServer.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <chrono>

/// A picture as the fake server sends it: PNG bytes, after `delay`.
inline FakeResponse pngResponse(const QImage& image, std::chrono::milliseconds delay = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    FakeResponse response;
    response.body = bytes;
    response.headers = { { "Content-Type", "image/png" } };
    response.delay = delay;
    return response;
}

/// A plain picture of one colour.
inline FakeResponse pngResponse(QSize size, QColor colour, std::chrono::milliseconds delay = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return pngResponse(image, delay);
}

/// A poster-like picture: a dark gradient with a title.
inline FakeResponse posterResponse(const QString& title, QColor top, QColor bottom)
{
    QImage image(500, 750, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 750);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(240, 230, 210));
    QFont font(QStringLiteral("Inter Display"));
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 520, 500, 120), Qt::AlignCenter, title);
    painter.end();
    return pngResponse(image);
}

/// Serves artwork for `name` on `server` and returns its address: a poster with the name's start
/// when `size` is upright, a plain picture of `top` when it is wide (a backdrop).
inline QString servedArtwork(FakeHttpServer& server, const QString& name, QColor top, QSize size = QSize(500, 750))
{
    const QString path = QStringLiteral("/images/%1.png").arg(qHash(name));
    if (size.width() > size.height())
        server.route("GET", path, pngResponse(size, top));
    else
        server.route("GET", path, posterResponse(name.left(14).toUpper(), top, QColor(20, 18, 24)));
    return server.baseUrl().toString() + path;
}
