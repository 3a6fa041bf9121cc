#pragma once

#include "FakeHttpServer.h"

#include <QBuffer>
#include <QImage>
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
