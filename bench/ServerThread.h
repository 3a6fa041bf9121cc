#pragma once

// Fake servers for the benchmarks, on a thread of their own: writing a long answer is not counted
// as the program's work.

#include "FakeHttpServer.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

/// Fake servers made, set up and destroyed on a thread of their own.
class ServerThread
{
public:
    ServerThread()
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    /// Runs `work` on the servers' thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&m_anchor, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_anchor;
};

/// One fake HTTP server living on the servers' thread.
class ThreadedServer
{
public:
    ThreadedServer(ServerThread& thread, const std::function<void(FakeHttpServer&)>& setUp)
        : m_thread(thread)
    {
        m_thread.run([this, &setUp] {
            m_server = new FakeHttpServer;
            setUp(*m_server);
            m_base = m_server->baseUrl().toString();
        });
    }
    ~ThreadedServer()
    {
        m_thread.run([this] { delete m_server; });
    }
    ThreadedServer(const ThreadedServer&) = delete;
    ThreadedServer& operator=(const ThreadedServer&) = delete;

    [[nodiscard]] const QString& base() const { return m_base; }

private:
    ServerThread& m_thread;
    FakeHttpServer* m_server = nullptr;
    QString m_base;
};
