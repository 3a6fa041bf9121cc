#include "Services/Playback/PlayerLogSink.h"

#include <QMutexLocker>

PlayerLogSink::PlayerLogSink(std::unique_ptr<QFile> file, qint64 capBytes)
    : m_file(std::move(file))
    , m_capBytes(capBytes)
{
}

void PlayerLogSink::receive(VlcLogLevel level, const QString& message)
{
    const QString text = message.trimmed();
    if (text.isEmpty())
        return;
    QMutexLocker lock(&m_lock);
    if (m_last == text) {
        ++m_repeats; // the level is not compared: the same text at another level is a repeat
        return;
    }
    flushRepeats();
    m_last = text;
    write((level == VlcLogLevel::Error ? QStringLiteral("[ERR] ") : QStringLiteral("[AVERT] ")) + text);
}

void PlayerLogSink::flushRepeats()
{
    if (m_repeats < 1)
        return;
    write(QStringLiteral("      (répété %1 fois)").arg(m_repeats));
    m_repeats = 0;
}

void PlayerLogSink::write(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    if (m_file->size() + bytes.size() > m_capBytes)
        keepRecentHalf();
    m_file->write(bytes);
    m_file->flush();
}

void PlayerLogSink::keepRecentHalf()
{
    // A long session of warnings must not fill the disk: keep the newest half, from a line start.
    const qint64 keep = m_capBytes / 2;
    m_file->seek(std::max<qint64>(0, m_file->size() - keep));
    QByteArray tail = m_file->read(keep);
    const qsizetype lineStart = tail.indexOf('\n');
    tail = lineStart < 0 ? QByteArray() : tail.mid(lineStart + 1);
    m_file->resize(0);
    m_file->seek(0);
    m_file->write(tail);
}
