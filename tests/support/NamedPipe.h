#pragma once

#include "TestWait.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

/// A named pipe with no writer where a program expects a file: opening it to read in the usual way
/// waits for a writer for ever. `release()` opens its other end for a moment, which frees a reader
/// held in its opening; the pipe does so as it goes.
class NamedPipe
{
public:
    explicit NamedPipe(QString path)
        : m_path(std::move(path))
        , m_made(::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0)
    {
    }
    ~NamedPipe() { release(); }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    [[nodiscard]] bool made() const { return m_made; }
    [[nodiscard]] const QString& path() const { return m_path; }

    /// Opens the writing end and closes it: a reader held in its opening reads the pipe's end.
    void release() const
    {
        const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }

    /// Runs `work` on a thread of its own: true when it ended by itself, with no writer ever at the
    /// pipe; otherwise the pipe lets the held reader go, so that the thread can end, and false.
    [[nodiscard]] bool endsWithoutAWriter(const std::function<void()>& work) const
    {
        std::atomic<bool> ended = false;
        std::thread thread([&] {
            work();
            ended = true;
        });
        const bool alone = TestWait::until([&ended] { return ended.load(); });
        while (!ended) {
            release();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        thread.join();
        return alone;
    }

    /// Runs `work` on this thread, whose event loop the work may turn: true when it ended by itself,
    /// with no writer ever at the pipe; otherwise, once a wait's usual ceiling has passed, a watcher
    /// lets the held reader go so that the work can end, and false.
    [[nodiscard]] bool endsHereWithoutAWriter(const std::function<void()>& work) const
    {
        std::atomic<bool> ended = false;
        std::atomic<bool> freed = false;
        std::thread watcher([&] {
            const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!ended && std::chrono::steady_clock::now() < ceiling)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (!ended) {
                freed = true;
                release();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        work();
        ended = true;
        watcher.join();
        return !freed;
    }

private:
    QString m_path;
    bool m_made;
};
