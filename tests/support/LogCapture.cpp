/*
 * Swaps Qt's process-wide message handler for one that appends to a list shared by the whole
 * program, under a mutex since any thread may log. Queries work on a copy of that list, so lines
 * may still arrive meanwhile.
 */
#include "LogCapture.h"

#include "QmlFaults.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex capturedLock;
QList<LogCapture::Line> captured;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The lock ends with this block, before the fault check: a message logged from that check
        // would otherwise wait on a mutex its own thread holds.
        QMutexLocker lock(&capturedLock);
        captured.append({ type, QString::fromLatin1(context.category ? context.category : ""), message });
    }
    // A captured screen fault still fails the test.
    QmlFaults::check(type, message);
}

} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&capturedLock);
    captured.clear();
    m_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    // Nested captures must end in reverse order, as each puts back the handler it found.
    qInstallMessageHandler(m_previous);
}

QList<LogCapture::Line> LogCapture::lines() const
{
    QMutexLocker lock(&capturedLock);
    return captured;
}

QStringList LogCapture::messages(const QString& category) const
{
    QStringList result;
    for (const Line& line : lines()) {
        if (line.category == category)
            result.append(line.message);
    }
    return result;
}

bool LogCapture::contains(const QString& fragment) const
{
    return count(fragment) > 0;
}

int LogCapture::count(const QString& fragment) const
{
    int found = 0;
    for (const Line& line : lines())
        found += line.message.contains(fragment) ? 1 : 0;
    return found;
}

std::string LogCapture::text() const
{
    QString all;
    for (const Line& line : lines())
        all += line.message + QLatin1Char('\n');
    return all.toStdString();
}
