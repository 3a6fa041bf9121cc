#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <chrono>

class Clock;

/// Which release sources gave transfers whose trackers failed during the last week, kept across
/// runs in "source-reputation.json". One instance serves the whole program (the composition root
/// makes it); every operation is safe on any thread and takes one lock for its whole duration.
/// The file is read on first use; every change rewrites it whole.
class SourceReputation
{
public:
    /// The failures of one source.
    struct Record
    {
        int failures = 0;
        QDateTime last; ///< when the last failure was recorded

        bool operator==(const Record&) const = default;
    };

    /// How long a source is remembered after its last failure.
    static constexpr std::chrono::seconds Memory { 604800 };
    /// A source with more failures than this is blocked.
    static constexpr int BlockedAbove = 2;

    explicit SourceReputation(Clock& clock, QString filePath = defaultFilePath());

    SourceReputation(const SourceReputation&) = delete;
    SourceReputation& operator=(const SourceReputation&) = delete;

    /// "source-reputation.json" in the support folder.
    [[nodiscard]] static QString defaultFilePath();

    /// One more failure for the source, dated now.
    void recordFailure(const QString& source);
    /// Forgets the source; the file is rewritten only when it had a record.
    void recordSuccess(const QString& source);
    /// Forgets the source and rewrites the file in every case.
    void forgive(const QString& source);
    /// Forgets every source (the engine's own link was at fault).
    void reset();

    [[nodiscard]] int failures(const QString& source) const;
    [[nodiscard]] bool isBlocked(const QString& source) const;
    /// The sources with at least one failure less than a week old.
    [[nodiscard]] QSet<QString> troubled() const;

private:
    void loadIfNeeded() const;
    /// Drops expired records, recomputes the troubled set and writes the file (lock held).
    void refresh();
    void dropExpired(QHash<QString, Record>& records) const;

    Clock& m_clock;
    const QString m_filePath;
    mutable QMutex m_lock;
    mutable bool m_loaded = false;
    mutable QHash<QString, Record> m_records;
    mutable QSet<QString> m_troubled;
};
