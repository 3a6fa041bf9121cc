/*
 * Stands between a settings page and the account, sync and phone server services of one
 * AppContainer. Apart from the typed fields, the mode and the outcome of the last server address,
 * nothing is cached: getters ask the services on each read, and their signals are all turned into
 * the single changed(). Actions go the other way, from the page to a service, and their effects
 * come back through those signals. Without a container the getters fall back to neutral values and
 * the service actions do nothing.
 */
#include "AccountSettings.h"

#include "App/AppContainer.h"
#include "Design/Format.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SyncService.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Remote/LibraryServer.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Where chooseServer() keeps the address; having no address is recorded by removing the key, not
// by storing an empty text.
const QString AccountURLKey = u"account.url"_s;

// Blanks at both ends go, line breaks stay: a pasted address keeps what the user can see.
QString blanksTrimmed(const QString& text)
{
    // isSpace() is true for line breaks too, so they are excluded by hand. A line break also stops
    // the trimming: " x \n" becomes "x \n", its inner blank kept.
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text.at(first)))
        ++first;
    // For a text of blanks alone, first has already reached last, so this loop does not run and
    // the result is empty.
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// The composition root syncs after any sign-in.
QCoro::Task<> signIn(
    QPointer<AccountSettings> page, AccountService* account, bool creating, QString email, QString password)
{
    // Page and account can both be destroyed while the answer is awaited, hence a guarded pointer
    // for each. The texts are taken by value so that they live in the coroutine as long as it
    // runs.
    const QPointer<AccountService> signingIn(account);
    auto asking = creating ? account->signUp(email, password) : account->signIn(email, password);
    co_await asking;
    // The pointer is tested before the account is asked anything. Being signed in is the sole test
    // of success, so a sign-up that opens no session also ends here.
    if (!signingIn || !account->isSignedIn())
        co_return; // the fields keep what was typed
    if (page)
        page->setPassword(QString());
}

} // namespace

AccountSettings::AccountSettings(QObject* parent)
    : QObject(parent)
{
}

void AccountSettings::setContainer(AppContainer* container)
{
    if (m_container == container)
        return;
    // The old services are reached through m_container, so they must be disconnected before it is
    // replaced; otherwise they would go on redrawing a page that no longer shows them.
    if (m_container) {
        disconnect(m_container->account(), nullptr, this, nullptr);
        disconnect(m_container->sync(), nullptr, this, nullptr);
        disconnect(m_container->localServer(), nullptr, this, nullptr);
    }
    m_container = container;
    follow();
    Q_EMIT changed();
}

// Every published value of the account, the sync and the phone server redraws the page.
void AccountSettings::follow()
{
    if (!m_container)
        return;
    AccountService* account = m_container->account();
    // The loop works because these four signals share one signature, which a braced list of member
    // pointers requires.
    for (auto signal : { &AccountService::sessionChanged, &AccountService::isWorkingChanged,
             &AccountService::lastErrorChanged, &AccountService::noticeChanged })
        connect(account, signal, this, &AccountSettings::changed);
    SyncService* sync = m_container->sync();
    connect(sync, &SyncService::stateChanged, this, &AccountSettings::changed);
    connect(sync, &SyncService::lastSyncChanged, this, &AccountSettings::changed);
    LibraryServer* server = m_container->localServer();
    connect(server, &LibraryServer::statutChanged, this, &AccountSettings::changed);
    connect(server, &LibraryServer::isRunningChanged, this, &AccountSettings::changed);
}

void AccountSettings::setOnly(const QString& only)
{
    if (m_only == only)
        return;
    m_only = only;
    Q_EMIT changed();
}

void AccountSettings::setEmail(const QString& email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT changed();
}

void AccountSettings::setPassword(const QString& password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT changed();
}

// The form ignores `only`: signed out, it shows in each variant of the page. Signed in, "compte"
// gives the account and device sections, "synchronisation" the sync sections alone, and any other
// value all of them.
bool AccountSettings::showsSignIn() const
{
    return !isSignedIn();
}

bool AccountSettings::showsAccount() const
{
    return isSignedIn() && m_only != u"synchronisation"_s;
}

bool AccountSettings::showsSyncSections() const
{
    return m_only != u"compte"_s;
}

// The phone's access and the crash reports belong to this computer, signed in or not: no part of
// the sync.
bool AccountSettings::showsDeviceSections() const
{
    return m_only != u"synchronisation"_s;
}

QString AccountSettings::signInTitle() const
{
    return m_creating ? u"Créer un compte"_s : u"Se connecter"_s;
}

QString AccountSettings::primaryTitle() const
{
    return m_creating ? u"Créer le compte"_s : u"Se connecter"_s;
}

QString AccountSettings::switchTitle() const
{
    return m_creating ? u"J'ai déjà un compte"_s : u"Créer un compte"_s;
}

// The address is checked only for being typed (blanks count), the password only for its length.
bool AccountSettings::canSubmit() const
{
    // Refusing while the account works keeps a second press from sending the form twice. With a
    // minimum of 6, a password of 5 is refused and one of 6 accepted.
    return m_container && !isWorking() && !m_email.isEmpty() && m_password.size() >= MinimumPassword;
}

bool AccountSettings::isWorking() const
{
    return m_container && m_container->account()->isWorking();
}

QString AccountSettings::lastError() const
{
    // No error becomes an empty text, so the page has one case to test instead of two.
    return m_container ? m_container->account()->lastError().value_or(QString()) : QString();
}

QString AccountSettings::notice() const
{
    return m_container ? m_container->account()->notice().value_or(QString()) : QString();
}

bool AccountSettings::isSignedIn() const
{
    return m_container && m_container->account()->isSignedIn();
}

QString AccountSettings::accountName() const
{
    const QString address = m_container ? m_container->account()->email() : QString();
    return address.isEmpty() ? u"Connecté"_s : address;
}

bool AccountSettings::isSyncing() const
{
    return m_container && m_container->sync()->state() == SyncService::State::syncing;
}

QString AccountSettings::syncLabel() const
{
    return syncLabel(isSyncing(), m_container ? m_container->sync()->lastSync() : std::nullopt,
        QDateTime::currentDateTimeUtc());
}

// A running sync wins over the date of the last one. The present time is a parameter, so the
// result depends on the arguments alone.
QString AccountSettings::syncLabel(bool syncing, const std::optional<QDateTime>& lastSync, const QDateTime& now)
{
    if (syncing)
        return u"Synchronisation en cours…"_s;
    if (lastSync)
        return u"Synchronisé "_s + Format::relative(lastSync, now);
    return u"Jamais synchronisé"_s;
}

QString AccountSettings::syncFailure() const
{
    // The message is read in the failed state only, so one kept from an earlier attempt cannot
    // show beside a later success.
    if (!m_container || m_container->sync()->state() != SyncService::State::failed)
        return {};
    return m_container->sync()->failure();
}

bool AccountSettings::hasServer() const
{
    return m_container && BackendRelay::current(m_container->defaults(), *m_container->settings()).isConfigured();
}

QString AccountSettings::server() const
{
    if (!hasServer())
        return u"Aucun serveur configuré"_s;
    return BackendRelay::current(m_container->defaults(), *m_container->settings()).baseUrl;
}

QString AccountSettings::sharingStatus() const
{
    return m_container ? m_container->localServer()->statut() : QString();
}

bool AccountSettings::sharingFailed() const
{
    if (!m_container)
        return false;
    const LibraryServer& server = *m_container->localServer();
    // Running unannounced is a half failure: the phone has to be told the address.
    return server.isRunning() ? !server.isAnnounced() : !server.statut().isEmpty();
}

void AccountSettings::submit()
{
    // Checked again here because the method can be called from QML whatever the button's state.
    // The task returned by signIn() can be dropped: a QCoro coroutine runs on without its task
    // object.
    if (!canSubmit())
        return;
    (void)signIn(this, m_container->account(), m_creating, blanksTrimmed(m_email), m_password);
}

void AccountSettings::switchMode()
{
    m_creating = !m_creating;
    if (m_container) {
        // An error or notice belongs to the attempt made in the previous mode and would mislead
        // under the other form. The typed address and password stay.
        m_container->account()->setLastError(std::nullopt);
        m_container->account()->setNotice(std::nullopt);
    }
    Q_EMIT changed();
}

void AccountSettings::synchronize()
{
    // A request made during a sync is ignored, not queued.
    if (m_container && !isSyncing())
        (void)m_container->sync()->sync();
}

void AccountSettings::signOut()
{
    if (m_container)
        (void)m_container->account()->signOut();
}

void AccountSettings::chooseServer(const QString& text)
{
    if (!m_container)
        return;
    const QString typed = text.trimmed();
    const std::optional<QString> usable = BackendRelay::usableAddress(typed);
    // An empty text is a request to forget the address, not a mistake. Only a non-empty text with
    // no usable form is refused, and the address stored before then stays.
    m_serverRefused = !typed.isEmpty() && !usable;
    if (m_serverRefused) {
        m_serverStatus = u"Adresse refusée : elle doit commencer par https://, ou par http:// vers cet ordinateur."_s;
    } else {
        // What is stored is the form usableAddress() returned, not the text as typed.
        if (usable)
            m_container->defaults().setValue(AccountURLKey, *usable);
        else
            m_container->defaults().remove(AccountURLKey);
        m_serverStatus = u"Pris en compte au prochain lancement de Vimbo."_s;
    }
    Q_EMIT changed();
}
