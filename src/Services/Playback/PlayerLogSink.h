#pragma once

#include "Platform/VlcInstance.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

/// Writes libVLC's errors and warnings to the player log, one line each ("[ERR] …", "[AVERT] …"),
/// folding a run of identical messages into one "      (répété N fois)" line, and a cycle of up to
/// `LongestFoldedCycle` messages said again and again (a failing output retried many times a
/// second) into one "      (les K lignes précédentes répétées N fois)" line. Messages come from
/// libVLC's threads; one is handled at a time. The file is kept under a size cap by dropping its
/// oldest lines.
class PlayerLogSink
{
public:
    static constexpr qsizetype LongestFoldedCycle = 8;

    PlayerLogSink(std::unique_ptr<QFile> file, qint64 capBytes);

    PlayerLogSink(const PlayerLogSink&) = delete;
    PlayerLogSink& operator=(const PlayerLogSink&) = delete;

    void receive(VlcLogLevel level, const QString& message);

private:
    struct Message
    {
        VlcLogLevel level = VlcLogLevel::Warning;
        QString text;
    };

    /// The shortest cycle that `text` would repeat: how far back it was last written; 0 for none.
    [[nodiscard]] qsizetype cycleEndingWith(const QString& text) const;
    /// Takes `message` as the next one of the cycle; false when it is not.
    bool follow(const Message& message);
    /// Writes the count of the cycle's repeats, then the messages of its unfinished repeat.
    void endCycle();
    void writeMessage(const Message& message);
    void write(const QString& line);
    void keepRecentHalf();

    QMutex m_lock;
    std::unique_ptr<QFile> m_file;
    qint64 m_capBytes = 0;
    QList<QString> m_recent; ///< the texts last written, newest last
    qsizetype m_cycle = 0; ///< length of the cycle being repeated; 0 when none
    QList<Message> m_partial; ///< the messages of the cycle's current repeat, not written
    int m_repeats = 0; ///< whole repeats of the cycle, not written
};
