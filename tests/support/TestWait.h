#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <functional>

namespace TestWait {

/// Runs the event loop until `done` holds; false after `timeout`, a ceiling for slow machines and
/// not a timing assertion.
inline bool until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(15))
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace TestWait
