/*
 * Turns inotify events below the library folders into one debounced callback on the owner's
 * thread. The public methods hand their work to a worker on its own thread through blocking queued
 * calls, so the worker has finished when they return; called from that thread, they would
 * deadlock. There, each batch of changes restarts a single-shot timer. When it runs out, a queued
 * call takes the worker's generation number back to the owner, which calls back only if that
 * number is still current.
 */
#include "Services/Library/FolderWatcher.h"

#include "Models/FrenchCount.h"
#include "Platform/CrashHandler.h"
#include "Platform/InotifyTree.h"
#include "Platform/LogCategories.h"
#include "Services/Library/FolderVisits.h"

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
        // A running tree gets the longer list at once; otherwise the next `start` passes it on.
        if (m_tree)
            m_tree->setIgnoredNames(m_ignoredNames);
    }

    // The new folders are watched before the old watch ends, and a change the old one saw and did not
    // tell yet is told all the same: none is lost to a restart.
    void start(const QStringList& paths, quint64 generation)
    {
        if (paths.isEmpty()) {
            stop();
            return;
        }
        // Kept for `fire`: the owner compares it with its own number when the notification
        // arrives.
        m_generation = generation;
        auto tree = std::make_unique<InotifyTree>();
        if (tree->descriptor() < 0) {
            qCCritical(lcWatcher) << "Impossible de créer la surveillance des dossiers";
            stop();
            return;
        }
        tree->setIgnoredNames(m_ignoredNames);
        tree->setFollowLink(linksFollowed(paths));
        const QStringList watched = tree->watch(paths);
        for (const QString& path : paths) {
            if (!watched.contains(path))
                qCWarning(lcWatcher).noquote() << QStringLiteral("Dossier non surveillé : « %1 »").arg(path);
        }
        // Asked before `stop` destroys the old timer and tree. A timer still running already means
        // a change is due, so the old tree is then not drained.
        const bool pending = (m_timer && m_timer->isActive()) || (m_tree && m_tree->drainEvents());
        stop();
        m_tree = std::move(tree);
        m_notifier = std::make_unique<QSocketNotifier>(m_tree->descriptor(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { onEvents(); });
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { fire(); });
        // The quiet period starts afresh, so a carried-over change waits a whole interval more.
        if (pending)
            m_timer->start(m_debounce);
        if (!watched.isEmpty())
            qCInfo(lcWatcher).noquote() << QStringLiteral("Surveillance active sur ")
                    + FrenchCount::counted(watched.size(), u"dossier");
    }

    void stop()
    {
        // The notifier goes before the tree whose descriptor it watches.
        m_timer.reset();
        m_notifier.reset();
        m_tree.reset();
    }

private:
    // The links the library scan follows: those that lead out of the library folders, neither to
    // a folder on the way nor to one holding a library folder.
    static InotifyTree::FollowLink linksFollowed(const QStringList& paths)
    {
        // `followsLink` compares real paths, so links are resolved here once; a folder that is not
        // there is left out.
        QStringList libraryFolders;
        for (const QString& path : paths) {
            if (const QString real = FolderVisits::realPath(path); !real.isEmpty())
                libraryFolders.append(real);
        }
        return [libraryFolders](const QString& folder, const QString& link) {
            return FolderVisits::followsLink(folder, link, libraryFolders);
        };
    }

    void onEvents()
    {
        // Starting a running timer begins its wait again: with 4000 ms, changes at 0 and 3000 ms
        // give one notification at 7000 ms.
        if (m_tree && m_tree->drainEvents())
            m_timer->start(m_debounce);
    }

    void fire()
    {
        // Runs on the owner's thread. The generation is copied now, so a later `start` cannot make
        // an old notification look current.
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
    // Kept here because each `start` builds a new tree, which must be given the names again.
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
    // The worker has no parent, as `moveToThread` requires, so it is deleted when its thread
    // finishes.
    connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

FolderWatcher::~FolderWatcher()
{
    // Must come before `quit`: the blocking call needs the thread's event loop still running.
    stop();
    m_thread->quit();
    m_thread->wait();
}

void FolderWatcher::start(const QStringList& paths)
{
    // A notification on its way stays due: a restart drops no change (`stop` does).
    const quint64 generation = paths.isEmpty() ? ++m_generation : m_generation;
    m_watching = !paths.isEmpty();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, paths, generation] { worker->start(paths, generation); },
        Qt::BlockingQueuedConnection);
}

void FolderWatcher::stop()
{
    // Raised before the worker stops: a notification already queued to this thread then carries an
    // older number. At generation 3, a restart with folders keeps 3 and its notification passes; a
    // stop makes it 4 and the notification is dropped.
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
