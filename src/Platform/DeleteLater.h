#pragma once

#include <QObject>
#include <memory>

/// Deletes a QObject at the next turn of its thread's event loop. A coroutine awaiting a network
/// reply resumes inside the reply's `finished` (an abort emits it from within `abort()`, which goes
/// on using the reply afterwards): a reply it owns must not be deleted there.
struct DeleteLater
{
    void operator()(QObject* object) const { object->deleteLater(); }
};

/// Sole ownership of a QObject that goes with `deleteLater()`.
template <typename T> using LaterDeleted = std::unique_ptr<T, DeleteLater>;
