#include "Platform/OutsideReading.h"

#include <QThread>
#include <algorithm>
#include <atomic>

namespace OutsideReading {

namespace {

std::atomic<int> readings = 0;

QThreadPool* madePool(int threads)
{
    auto* made = new QThreadPool;
    made->setMaxThreadCount(std::max(1, threads));
    return made;
}

} // namespace

QThreadPool& pool(Lane lane)
{
    // Never destroyed: a pool's destruction waits for its work, and the process's end does not.
    static QThreadPool* const shared = madePool(QThread::idealThreadCount());
    static QThreadPool* const sources = madePool(QThread::idealThreadCount() / 2);
    static QThreadPool* const pictures = madePool(QThread::idealThreadCount());
    switch (lane) {
    case Lane::sources:
        return *sources;
    case Lane::pictures:
        return *pictures;
    case Lane::shared:
        break;
    }
    return *shared;
}

int underWay()
{
    return readings.load();
}

Counted::Counted()
{
    ++readings;
}

Counted::~Counted()
{
    --readings;
}

} // namespace OutsideReading
