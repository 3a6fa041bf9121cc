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
    for (const Line& line : lines()) {
        if (line.message.contains(fragment))
            return true;
    }
    return false;
}
