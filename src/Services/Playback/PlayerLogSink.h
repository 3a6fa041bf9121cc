#pragma once

#include "Platform/VlcInstance.h"

#include <QFile>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

/// Writes libVLC's errors and warnings to the player log, one line each ("[ERR] …", "[AVERT] …"),
/// folding a run of identical messages into one "      (répété N fois)" line. Messages come from
/// libVLC's threads; one is handled at a time. The file is kept under a size cap by dropping its
/// oldest lines.
class PlayerLogSink
{
public:
    PlayerLogSink(std::unique_ptr<QFile> file, qint64 capBytes);

    PlayerLogSink(const PlayerLogSink&) = delete;
    PlayerLogSink& operator=(const PlayerLogSink&) = delete;

    void receive(VlcLogLevel level, const QString& message);

private:
    void flushRepeats();
    void write(const QString& line);
    void keepRecentHalf();

    QMutex m_lock;
    std::unique_ptr<QFile> m_file;
    qint64 m_capBytes = 0;
    std::optional<QString> m_last;
    int m_repeats = 0;
};
