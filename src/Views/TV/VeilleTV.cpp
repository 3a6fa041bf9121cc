#include "VeilleTV.h"

#include "Platform/Clock.h"

#include <QPointer>

VeilleTV::VeilleTV(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void VeilleTV::relancer()
{
    setRepos(false);
    const quint64 tour = ++m_tour;
    (void)compter(tour);
}

QCoro::Task<> VeilleTV::compter(quint64 tour)
{
    QPointer<VeilleTV> self(this);
    Clock& clock = m_clock;
    // A monotonic deadline: a change of the wall clock neither shortens nor stretches the wait.
    auto sleep = clock.sleepUntil(clock.monotonic() + Delai);
    co_await sleep;
    if (!self || self->m_tour != tour)
        co_return;
    self->setRepos(true);
}

void VeilleTV::setRepos(bool repos)
{
    if (m_repos == repos)
        return;
    m_repos = repos;
    Q_EMIT reposChanged();
}
