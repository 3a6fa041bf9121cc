#pragma once

#include <QCoroTask>
#include <QObject>
#include <chrono>

class Clock;

/// The TV screen's idle countdown: `repos` turns true once 45 s pass after the last restart while
/// the screen is shown. Only the latest countdown counts: a restart or a cancel makes any earlier
/// one end without effect, even when its sleep had already ended.
class VeilleTV : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool repos READ repos NOTIFY reposChanged FINAL)

public:
    static constexpr std::chrono::seconds Delai { 45 };

    /// Sleeps on `clock`, which must outlive the countdown.
    explicit VeilleTV(Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] bool repos() const { return m_repos; }

    /// Awake now, resting after the delay.
    void relancer();
    /// The screen went away: the pending countdown ends without effect; `repos` keeps its value.
    void annuler() { ++m_tour; }

Q_SIGNALS:
    void reposChanged();

private:
    [[nodiscard]] QCoro::Task<> compter(quint64 tour);
    void setRepos(bool repos);

    Clock& m_clock;
    quint64 m_tour = 0; ///< the countdown that may still act
    bool m_repos = false;
};
