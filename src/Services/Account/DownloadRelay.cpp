/*
 * Publishes the state of the download queue to the backend for the signed-in account, from a loop
 * that demarrer starts. Each pass reads the queue and writes it when isDue finds its empreinte
 * changed or the last write too old. m_generation retires an earlier loop when a new one starts,
 * and m_inPass keeps two passes from overlapping.
 */
#include "Services/Account/DownloadRelay.h"

#include "Platform/Clock.h"
#include "Platform/MachineName.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Download/DownloadEngine.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The relay's own category, under the program's prefix like the others.
Q_LOGGING_CATEGORY(lcRelais, "com.vimbo.app.relais")

const QString Relayed = u"vimbo_downloads"_s;

} // namespace

DownloadRelay::DownloadRelay(AccountService& account, const DownloadEngine& engine, Clock& clock, QObject* parent)
    : DownloadRelay(
          account,
          [&engine] {
              // The engine is captured by reference and read afresh at each pass made while signed
              // in, so it must outlive the relay.
              return RelayedQueue { engine.torrents(), engine.isRunning(), engine.disqueRefuseLesEcritures(),
                  engine.portEstJoignable() };
          },
          [] { return MachineName::deviceName(QDBusConnection::systemBus()); }, clock, parent)
{
}

DownloadRelay::DownloadRelay(AccountService& account, Reader read, Namer deviceName, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_read(std::move(read))
    , m_deviceName(std::move(deviceName))
    , m_clock(clock)
{
}

DownloadRelay::~DownloadRelay() = default;

// Raising the generation makes a loop already running stop at its next check. The task can be
// discarded because a QCoro task starts at once and runs on without its handle.
void DownloadRelay::demarrer()
{
    (void)loop(++m_generation);
}

// Holds the relay weakly: the loop ends at its next step once the relay is gone or restarted.
QCoro::Task<> DownloadRelay::loop(int generation)
{
    QPointer<DownloadRelay> self(this);
    Clock& clock = m_clock;
    while (self && self->m_generation == generation) {
        auto passing = publier();
        co_await passing;
        if (!self || self->m_generation != generation)
            co_return;
        co_await clock.sleep(Period);
    }
}

QCoro::Task<> DownloadRelay::publier()
{
    // A call that arrives during a pass returns at once, without waiting for that pass to end.
    if (m_inPass)
        co_return;
    m_inPass = true;
    QPointer<DownloadRelay> self(this);
    auto passing = publierUneFois();
    co_await passing;
    if (self)
        m_inPass = false;
}

QCoro::Task<> DownloadRelay::publierUneFois()
{
    if (!m_account.isSignedIn())
        co_return;
    RelayContenu contenu = RelayContenu::of(m_read());
    // Taken before the content is moved into the row and before the first suspension, so the value
    // stored at the end describes what was written, even if the queue has changed meanwhile.
    const QString empreinte = contenu.empreinte();
    if (!isDue(empreinte))
        co_return;
    QPointer<DownloadRelay> self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCWarning(lcRelais).noquote() << "Relais non publié :" << access.error().description();
        co_return;
    }
    // The name is asked for once, at the first authorized write, and kept for the relay's
    // lifetime.
    if (!m_device) {
        auto naming = m_deviceName();
        QString device = co_await naming;
        if (!self)
            co_return;
        m_device = std::move(device);
    }
    const RelayCharge charge { access->session.userID, std::move(contenu), *m_device, m_clock.now() };
    auto upserting = access->client->upsert(QList<RelayCharge> { charge }, Relayed, access->session, { u"user_id"_s });
    const Result<Done, AccountError> written = co_await upserting;
    if (!self)
        co_return;
    if (!written) {
        qCWarning(lcRelais).noquote() << "Relais non publié :" << written.error().description();
        co_return;
    }
    // Set after a successful write alone, so a failed pass leaves the content due at the next one.
    m_derniereEmpreinte = empreinte;
    m_derniereEcriture = m_clock.monotonic();
}

bool DownloadRelay::isDue(const QString& empreinte) const
{
    if (!m_derniereEcriture || m_derniereEmpreinte != empreinte)
        return true;
    // Unchanged content is still written again once more than Rewrite has passed. The monotonic
    // clock keeps this interval independent of changes to the system's date.
    return m_clock.monotonic() - *m_derniereEcriture > Rewrite;
}
