#include "Platform/OutsideReading.h"

#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace OutsideReading {

namespace {

// The readings under way, for the quit to stop them and wait for their end.
struct UnderWay
{
    std::mutex lock;
    std::condition_variable over;
    std::vector<Counted*> readings;
};

UnderWay& underWayReadings()
{
    // Never destroyed: a reading may end on its pool's thread after the program's globals are gone.
    static UnderWay* const readings = new UnderWay;
    return *readings;
}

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

MemoryAllotment& picturesMemory()
{
    // Never destroyed, as the pools.
    static MemoryAllotment* const allotment = new MemoryAllotment(PicturesMemory);
    return *allotment;
}

int underWay()
{
    UnderWay& state = underWayReadings();
    const std::lock_guard guard(state.lock);
    return int(state.readings.size());
}

void stopUnderWay()
{
    {
        UnderWay& state = underWayReadings();
        const std::lock_guard guard(state.lock);
        for (Counted* reading : state.readings)
            reading->stop();
    }
    picturesMemory().wake();
}

bool overWithin(std::chrono::milliseconds patience)
{
    UnderWay& state = underWayReadings();
    std::unique_lock guard(state.lock);
    return state.over.wait_for(guard, patience, [&state] { return state.readings.empty(); });
}

Counted::Counted()
{
    UnderWay& state = underWayReadings();
    const std::lock_guard guard(state.lock);
    state.readings.push_back(this);
}

Counted::~Counted()
{
    UnderWay& state = underWayReadings();
    const std::lock_guard guard(state.lock);
    std::erase(state.readings, this);
    if (state.readings.empty())
        state.over.notify_all();
}

} // namespace OutsideReading
