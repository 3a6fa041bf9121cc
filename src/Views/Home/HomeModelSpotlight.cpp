// The spotlight: its pool, rebuilt on appearance and when the number of titles changes, and its
// index, moved by the chevrons and by the rotation loop on the screen's clock.
#include "HomeModel.h"
#include "Platform/Clock.h"
#include "Store/LibraryStore.h"

std::optional<LibraryItem> HomeModel::spotlight() const
{
    if (m_pool.isEmpty())
        return std::nullopt;
    return m_pool.at(std::min<qsizetype>(m_spotlightIndex, m_pool.size() - 1));
}

QString HomeModel::spotlightID() const
{
    const std::optional<LibraryItem> shown = spotlight();
    return shown ? shown->id() : QString();
}

QString HomeModel::spotlightBackdrop() const
{
    const std::optional<LibraryItem> shown = spotlight();
    return shown ? shown->media.backdropURL.value_or(QString()) : QString();
}

QString HomeModel::spotlightPosition() const
{
    return SpotlightPool::positionText(m_spotlightIndex, m_pool.size());
}

void HomeModel::setHoveringHero(bool hovering)
{
    if (hovering == m_hoveringHero)
        return;
    m_hoveringHero = hovering;
    Q_EMIT hoveringHeroChanged();
}

void HomeModel::buildSpotlightPool()
{
    const LibraryStore& store = *m_services.store;
    m_pool = SpotlightPool::build(store.continueWatching(), store.favorites(), store.items(), m_shuffle);
    m_spotlightIndex = 0;
    // Without a banner nothing can report the pointer leaving it.
    if (m_pool.isEmpty())
        setHoveringHero(false);
    Q_EMIT spotlightChanged();
}

void HomeModel::setSpotlightIndex(int index)
{
    if (index == m_spotlightIndex)
        return;
    m_spotlightIndex = index;
    Q_EMIT spotlightChanged();
}

void HomeModel::moveSpotlight(int step)
{
    setSpotlightIndex(SpotlightPool::stepped(m_spotlightIndex, step, m_pool.size()));
}

void HomeModel::advanceSpotlight()
{
    if (m_pool.size() < 2 || m_hoveringHero)
        return;
    setSpotlightIndex(SpotlightPool::advanced(m_spotlightIndex, m_pool.size()));
}

// Ticks every period whether the screen is shown or not; a chevron does not move the schedule.
QCoro::Task<> HomeModel::rotate()
{
    QPointer<HomeModel> self(this);
    Clock* clock = m_services.clock;
    std::chrono::milliseconds next = clock->monotonic() + RotationPeriod;
    while (self) {
        auto waiting = clock->sleepUntil(next);
        co_await waiting;
        if (!self)
            co_return;
        next += RotationPeriod;
        self->advanceSpotlight();
    }
}
