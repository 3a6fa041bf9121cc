#include "Platform/OutsideReading.h"

#include <QThread>
#include <algorithm>

namespace OutsideReading {

namespace {

struct SourcesPool : QThreadPool
{
    SourcesPool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2)); }
};

} // namespace

QThreadPool& pool(Lane lane)
{
    static SourcesPool sources;
    return lane == Lane::sources ? static_cast<QThreadPool&>(sources) : *QThreadPool::globalInstance();
}

} // namespace OutsideReading
