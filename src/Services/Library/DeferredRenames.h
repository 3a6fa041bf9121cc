#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

/// The titles whose files a renaming pass left for having been written to lately, written down
/// beside the rename journal (readable by the user alone), so that "renamed later" outlives a quit:
/// the next launch renames them once they have been left alone long enough. Its calls may come
/// from any thread; of the states asked to be saved, the last one asked wins.
class DeferredRenames
{
public:
    struct State
    {
        QHash<QString, bool> titles; ///< by media id: whether the user asked for their renaming
        QDateTime quietAt; ///< when the last of their files has been left alone long enough

        bool operator==(const State&) const = default;
    };

    explicit DeferredRenames(QString filePath);

    DeferredRenames(const DeferredRenames&) = delete;
    DeferredRenames& operator=(const DeferredRenames&) = delete;

    /// "renommages-a-venir.json" in the folder of the rename journal at `journalPath`.
    [[nodiscard]] static QString besideJournal(const QString& journalPath);

    /// What was written down; nothing when the file is missing or damaged (said in the log).
    [[nodiscard]] State load() const;
    /// Writes `state` down durably, or removes the file when it holds no title, unless a state
    /// asked later (a higher `order`) is already written. A failure is logged.
    void save(const State& state, quint64 order);

private:
    QString m_filePath;
    QMutex m_lock; ///< one write at a time, the latest asked last
    quint64 m_written = 0;
};
