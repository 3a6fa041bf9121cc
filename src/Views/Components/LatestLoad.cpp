/*
 * Hands out load tickets from a counter and reports the turns of one loading flag.
 */
#include "Components/LatestLoad.h"

LatestLoad::LatestLoad(std::function<void()> loadingChanged)
    : m_loadingChanged(std::move(loadingChanged))
{
}

LatestLoad::Ticket LatestLoad::begin(bool waits)
{
    const Ticket ticket = ++m_latest;
    setLoading(waits);
    return ticket;
}

void LatestLoad::drop()
{
    ++m_latest;
    setLoading(false);
}

void LatestLoad::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    // Stored first, so that a callback asking `isLoading()` reads the new value.
    m_loading = loading;
    if (m_loadingChanged)
        m_loadingChanged();
}
