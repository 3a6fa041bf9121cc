#pragma once

#include "Persistence/VimboDatabase.h"

#include <QSemaphore>
#include <thread>

/// Holds the library database in a transaction on a thread of its own, so that a store's load
/// waits for it and a screen can be seen while the library loads. Never on the thread pool: Qt's
/// raster painting uses it. Let go by `end()`, or after 10 s at worst, should the screen read it too.
class DatabaseHold
{
public:
    explicit DatabaseHold(VimboDatabase& database)
        : m_holder([this, &database] {
            (void)database.db().transaction([this]() -> Result<Done, SQLiteError> {
                m_held.release();
                (void)m_release.tryAcquire(1, 10'000);
                return Done {};
            });
        })
    {
        (void)m_held.tryAcquire(1, 10'000);
    }
    ~DatabaseHold() { end(); }

    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    void end()
    {
        m_release.release();
        if (m_holder.joinable())
            m_holder.join();
    }

private:
    QSemaphore m_held;
    QSemaphore m_release;
    std::thread m_holder;
};
