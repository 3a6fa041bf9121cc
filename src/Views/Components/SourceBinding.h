#pragma once

#include <QObject>

/// A view model's service set from QML: the receiver's connections leave the old service and
/// `follow` makes them on the new one. False when `source` is already held, and the setter then
/// has nothing to announce.
template <typename Held, typename Source, typename Follow>
bool rebindSource(QObject* receiver, Held& held, Source* source, Follow follow)
{
    if (held == source)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, receiver, nullptr);
    held = source;
    if (source)
        follow(source);
    return true;
}
