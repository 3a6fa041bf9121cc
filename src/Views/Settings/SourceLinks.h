#pragma once

#include <QObject>
#include <QPointer>
#include <initializer_list>

/// How the settings pages' view models hold the services they show: by guarded pointers, repeating
/// some of a service's signals as one of their own.
namespace SourceLinks {

/// Puts `value` in `field`, cutting every connection from the previous service to `watcher`; false
/// when `value` was already there.
template <typename T> bool replace(QPointer<T>& field, T* value, QObject* watcher)
{
    if (value == field)
        return false;
    if (field)
        field->disconnect(watcher);
    field = value;
    return true;
}

/// Connects each of `emitters` of `sender`, when there is one, to `signal` of `receiver`, once.
template <typename Sender, typename Receiver>
void forward(
    Sender* sender, std::initializer_list<void (Sender::*)()> emitters, Receiver* receiver, void (Receiver::*signal)())
{
    if (!sender)
        return;
    for (auto emitted : emitters)
        QObject::connect(sender, emitted, receiver, signal, Qt::UniqueConnection);
}

} // namespace SourceLinks
