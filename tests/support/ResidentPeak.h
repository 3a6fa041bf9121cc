#pragma once

#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

/// The highest resident memory of the test process since it was made, sampled every few
/// milliseconds while the event loop turns: shows whether a stream was held whole.
class ResidentPeak : public QObject
{
public:
    ResidentPeak()
        : m_start(resident())
        , m_peak(m_start)
    {
        connect(&m_timer, &QTimer::timeout, this, &ResidentPeak::sample);
        m_timer.start(2);
    }

    /// Bytes above the resident memory at the start.
    [[nodiscard]] qint64 growth()
    {
        sample();
        return m_peak - m_start;
    }

    [[nodiscard]] static qint64 resident()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
    }

private:
    void sample() { m_peak = std::max(m_peak, resident()); }

    qint64 m_start;
    qint64 m_peak;
    QTimer m_timer;
};
