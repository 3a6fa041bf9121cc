#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

/// Watches the library folders and everything below them, and calls back on the main thread once
/// they have been quiet for a while. One callback stands for any number of changes of any kind,
/// the program's own included, save files of an ignored name.
class FolderWatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultDebounce { 4000 };

    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    /// (Re)starts watching exactly these absolute folder paths, with the folders linked below them
    /// that the library scan reads; an empty list only stops. A change seen before a restart and
    /// not told yet is told all the same.
    void start(const QStringList& paths);
    /// Stops watching; a pending notification is dropped and none is scheduled afterwards.
    void stop();

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    /// Changes to files of this name (and to their temporary copies while written) never call back:
    /// a file the program itself writes there again and again.
    void ignoreFileName(const QString& name);
    /// Quiet time required before the callback runs.
    void setDebounceInterval(std::chrono::milliseconds interval);
    [[nodiscard]] bool isWatching() const { return m_watching; }

private:
    class Worker;
    void deliver(quint64 generation);

    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr; ///< lives on m_thread
    std::function<void()> m_onChange;
    quint64 m_generation = 0; ///< bumped by start and stop, so that a stale notification is dropped
    bool m_watching = false;
};
