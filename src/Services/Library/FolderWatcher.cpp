#include "Services/Library/FolderWatcher.h"

#include "Models/FrenchCount.h"
#include "Platform/CrashHandler.h"
#include "Platform/InotifyTree.h"
#include "Platform/LogCategories.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

/// Owns the inotify trees and the quiet-period timer on the watcher's own thread.
class FolderWatcher::Worker : public QObject
{
public:
    explicit Worker(FolderWatcher* owner)
        : m_owner(owner)
    {
    }

    void setDebounce(std::chrono::milliseconds interval) { m_debounce = interval; }
    void ignore(const QString& name)
    {
        if (!m_ignoredNames.contains(name))
            m_ignoredNames.append(name);
        if (m_tree)
            m_tree->setIgnoredNames(m_ignoredNames);
    }

    void start(const QStringList& paths, quint64 generation)
    {
        stop();
        if (paths.isEmpty())
            return;
        m_generation = generation;
        m_tree = std::make_unique<InotifyTree>();
        if (m_tree->descriptor() < 0) {
            qCCritical(lcWatcher) << "Impossible de créer la surveillance des dossiers";
            m_tree.reset();
            return;
        }
        m_tree->setIgnoredNames(m_ignoredNames);
        const QStringList watched = m_tree->watch(paths);
        for (const QString& path : paths) {
            if (!watched.contains(path))
                qCWarning(lcWatcher).noquote() << QStringLiteral("Dossier non surveillé : « %1 »").arg(path);
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_tree->descriptor(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { onEvents(); });
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { fire(); });
        if (!watched.isEmpty())
            qCInfo(lcWatcher).noquote() << QStringLiteral("Surveillance active sur ")
                    + FrenchCount::counted(watched.size(), u"dossier");
    }

    void stop()
    {
        m_timer.reset();
        m_notifier.reset();
        m_tree.reset();
    }

private:
    void onEvents()
    {
        if (m_tree && m_tree->drainEvents())
            m_timer->start(m_debounce);
    }

    void fire()
    {
        QMetaObject::invokeMethod(
            m_owner,
            [owner = m_owner, generation = m_generation] {
                if (owner)
                    owner->deliver(generation);
            },
            Qt::QueuedConnection);
    }

    QPointer<FolderWatcher> m_owner;
    std::unique_ptr<InotifyTree> m_tree;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
    std::chrono::milliseconds m_debounce = DefaultDebounce;
    QStringList m_ignoredNames;
    quint64 m_generation = 0;
};

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent)
    , m_thread(std::make_unique<QThread>())
    , m_worker(new Worker(this))
{
    m_thread->setObjectName(QStringLiteral("com.vimbo.folder-watcher"));
    m_worker->moveToThread(m_thread.get());
    CrashHandler::protect(*m_thread);
    connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

FolderWatcher::~FolderWatcher()
{
    stop();
    m_thread->quit();
    m_thread->wait();
}

void FolderWatcher::start(const QStringList& paths)
{
    const quint64 generation = ++m_generation;
    m_watching = !paths.isEmpty();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, paths, generation] { worker->start(paths, generation); },
        Qt::BlockingQueuedConnection);
}

void FolderWatcher::stop()
{
    ++m_generation;
    m_watching = false;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->stop(); }, Qt::BlockingQueuedConnection);
}

void FolderWatcher::ignoreFileName(const QString& name)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, name] { worker->ignore(name); }, Qt::BlockingQueuedConnection);
}

void FolderWatcher::setDebounceInterval(std::chrono::milliseconds interval)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, interval] { worker->setDebounce(interval); }, Qt::BlockingQueuedConnection);
}

void FolderWatcher::deliver(quint64 generation)
{
    if (generation == m_generation && m_onChange)
        m_onChange();
}
