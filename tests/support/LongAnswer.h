#pragma once

#include <QByteArray>

/// A valid Torznab answer of `count` short releases ("Film 0", "Film 1"…, each with a web link of
/// its own): 62,000 of them fill 3.9 MiB, within an index answer's cap on bytes, and the reading's
/// bounds on memory and steps let them all through.
inline QByteArray longTorznabAnswer(int count)
{
    QByteArray items;
    items.reserve(qsizetype(count) * 66);
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        items += "<item><title>Film " + number + "</title><link>http://h/" + number + "</link></item>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>I</title>)" + items
        + "</channel></rss>";
}
