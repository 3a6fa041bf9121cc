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

void HomeModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Still unseen while it catches up: the banner takes its title without an entrance.
    if (shown)
        catchUp();
    m_shown = shown;
    ++m_rotationRun;
    if (m_shown && m_nextTurn)
        (void)rotate(m_rotationRun);
    Q_EMIT shownChanged();
}

// The turns due while the screen could not be seen, at once and as one step; the schedule stays
// the one they kept.
void HomeModel::catchUp()
{
    if (!m_nextTurn)
        return;
    const std::chrono::milliseconds now = m_services.clock->monotonic();
    if (now < *m_nextTurn)
        return;
    const auto missed = (now - *m_nextTurn) / RotationPeriod + 1;
    *m_nextTurn += missed * RotationPeriod;
    if (m_pool.size() < 2 || m_hoveringHero)
        return;
    setSpotlightIndex(SpotlightPool::stepped(m_spotlightIndex, int(missed % m_pool.size()), m_pool.size()));
}

// Ticks every period while the screen is shown; a chevron does not move the schedule. Hiding the
// screen ends the run: its wait lapses without a turn.
QCoro::Task<> HomeModel::rotate(quint64 run)
{
    QPointer<HomeModel> self(this);
    Clock* clock = m_services.clock;
    while (self && run == self->m_rotationRun) {
        auto waiting = clock->sleepUntil(*self->m_nextTurn);
        co_await waiting;
        if (!self || run != self->m_rotationRun)
            co_return;
        *self->m_nextTurn += RotationPeriod;
        self->advanceSpotlight();
    }
}
