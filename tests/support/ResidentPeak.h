#pragma once

#include "ProcessStatus.h"

#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

/// The highest resident memory of the test process since it was made: the kernel's own peak,
/// reset at the start, or where the kernel does not allow that, samples taken every few
/// milliseconds while the event loop turns. Shows whether a stream or a text was held whole.
class ResidentPeak : public QObject
{
public:
    ResidentPeak()
        : m_start(resident())
        , m_peak(m_start)
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        m_kernelPeak = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
        connect(&m_timer, &QTimer::timeout, this, &ResidentPeak::sample);
        m_timer.start(2);
    }

    /// Bytes above the resident memory at the start.
    [[nodiscard]] qint64 growth()
    {
        sample();
        if (m_kernelPeak)
            m_peak = std::max(m_peak, kernelPeak());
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

    /// VmHWM of /proc/self/status, in bytes.
    [[nodiscard]] static qint64 kernelPeak() { return ProcessStatus::kibibytes("VmHWM") * 1024; }

    qint64 m_start;
    qint64 m_peak;
    bool m_kernelPeak = false;
    QTimer m_timer;
};
