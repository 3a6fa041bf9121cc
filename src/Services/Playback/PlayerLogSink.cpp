/*
 * Each message is either written at once or held back as part of a repeating cycle, which is later
 * summed up in one count line. `receive` tests it against the cycle under way, then against the
 * last texts written, and holds the lock throughout, so the helpers rely on it and take none.
 * While a cycle is followed nothing is written, so `m_recent` stays still and can serve as the
 * pattern.
 */
#include "Services/Playback/PlayerLogSink.h"

#include <QMutexLocker>
#include <utility>

PlayerLogSink::PlayerLogSink(std::unique_ptr<QFile> file, qint64 capBytes)
    : m_file(std::move(file))
    , m_capBytes(capBytes)
{
}

void PlayerLogSink::receive(VlcLogLevel level, const QString& message)
{
    const Message received { level, message.trimmed() };
    if (received.text.isEmpty())
        return;
    QMutexLocker lock(&m_lock);
    // The level is not compared: the same text at another level is a repeat.
    if (m_cycle > 0 && follow(received))
        return;
    // Must come before the new search: it writes the held messages, which changes the texts a
    // cycle is looked for in. After A B A B C, the second A B counts as one repeat, and C ends the
    // cycle.
    endCycle();
    m_cycle = cycleEndingWith(received.text);
    if (m_cycle > 0 && follow(received))
        return;
    writeMessage(received);
}

qsizetype PlayerLogSink::cycleEndingWith(const QString& text) const
{
    for (qsizetype back = 1; back <= m_recent.size(); ++back) {
        if (m_recent.at(m_recent.size() - back) == text)
            return back;
    }
    return 0;
}

bool PlayerLogSink::follow(const Message& message)
{
    if (m_recent.at(m_recent.size() - m_cycle + m_partial.size()) != message.text)
        return false;
    m_partial.append(message);
    if (m_partial.size() == m_cycle) {
        ++m_repeats;
        m_partial.clear();
    }
    return true;
}

void PlayerLogSink::endCycle()
{
    if (m_repeats > 0) {
        write(m_cycle == 1
                ? QStringLiteral("      (répété %1 fois)").arg(m_repeats)
                : QStringLiteral("      (les %1 lignes précédentes répétées %2 fois)").arg(m_cycle).arg(m_repeats));
    }
    m_repeats = 0;
    m_cycle = 0;
    for (const Message& message : std::exchange(m_partial, {}))
        writeMessage(message);
}

void PlayerLogSink::writeMessage(const Message& message)
{
    write((message.level == VlcLogLevel::Error ? QStringLiteral("[ERR] ") : QStringLiteral("[AVERT] ")) + message.text);
    m_recent.append(message.text);
    if (m_recent.size() > LongestFoldedCycle)
        m_recent.removeFirst();
}

void PlayerLogSink::write(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    if (m_file->size() + bytes.size() > m_capBytes)
        keepRecentHalf();
    m_file->write(bytes);
    // `PlaybackLog::mentions` reads the file through its own handle, so a line must not wait in
    // this one's buffer.
    m_file->flush();
}

void PlayerLogSink::keepRecentHalf()
{
    // A long session of warnings must not fill the disk: keep the newest half, from a line start.
    const qint64 keep = m_capBytes / 2;
    m_file->seek(std::max<qint64>(0, m_file->size() - keep));
    QByteArray tail = m_file->read(keep);
    const qsizetype lineStart = tail.indexOf('\n');
    // The cut usually falls inside a line, so everything up to the first line break goes.
    tail = lineStart < 0 ? QByteArray() : tail.mid(lineStart + 1);
    m_file->resize(0);
    m_file->seek(0);
    m_file->write(tail);
}
