#include "Platform/HeapPolicy.h"

#include "Platform/Background.h"

#include <QObject>
#include <malloc.h>

namespace HeapPolicy {

void apply()
{
    // Setting it turns glibc's raising of both thresholds off.
    constexpr int OwnMappingFrom = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, OwnMappingFrom);
}

QFuture<void> giveBack()
{
    return Background::run([] { (void)malloc_trim(0); });
}

void giveBackAfter(QObject& window)
{
    QObject::connect(&window, &QObject::destroyed, [] { (void)giveBack(); });
}

} // namespace HeapPolicy
