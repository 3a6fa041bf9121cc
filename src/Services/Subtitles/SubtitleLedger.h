#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <optional>

/// Remembers, per video file, how the last subtitle attempt ended, so that the background sweep
/// does not search again for nothing. Kept in "etat.json" beside the stored subtitles, keyed by the
/// file id alone (a change of language does not clear it). Saves are gathered: a change schedules
/// one write a moment later, so a first sweep over a large library does not rewrite the whole
/// file at every record. Those writes run off the owner's thread, one after the other in the order
/// of the changes; what is pending is written when the ledger goes. Lives on one thread.
class SubtitleLedger : public QObject
{
    Q_OBJECT
public:
    enum class State {
        selfSufficient, ///< its own tracks suffice, as the sweep judged
        fetched, ///< a subtitle was stored for it
        notFound, ///< the last search found nothing suitable, or the download was unusable
    };
    Q_ENUM(State)

    struct Entry
    {
        State state = State::notFound;
        QDateTime date;

        bool operator==(const Entry&) const = default;
    };

    /// The only form written; a file of another form is not taken over.
    static constexpr qint64 Rule = 3;
    static constexpr std::chrono::milliseconds DefaultSaveDelay { 2000 };

    /// Loads `path`; an unreadable, undecodable or foreign file gives an empty ledger.
    explicit SubtitleLedger(
        QString path, std::chrono::milliseconds saveDelay = DefaultSaveDelay, QObject* parent = nullptr);
    ~SubtitleLedger() override;

    SubtitleLedger(const SubtitleLedger&) = delete;
    SubtitleLedger& operator=(const SubtitleLedger&) = delete;

    [[nodiscard]] std::optional<Entry> entry(const QString& fileID) const;
    [[nodiscard]] const QHash<QString, Entry>& entries() const { return m_entries; }
    void record(State state, const QString& fileID, const QDateTime& date);
    void forget(const QString& fileID);
    void forgetAll();
    /// Writes pending changes now and waits for every write (atomic; failures are ignored, memory
    /// stays authoritative).
    void flush();
    [[nodiscard]] bool hasPendingChanges() const { return m_dirty; }

private:
    void changed();
    /// Hands the entries as they stand to the writer.
    void save();

    QString m_path;
    QHash<QString, Entry> m_entries;
    QTimer m_saveTimer;
    bool m_dirty = false;
    QThreadPool m_writer; ///< one thread: writes land in the order they were asked
};
