/*
 * Holds the signed-in session in memory, mirrors it to the secret store and runs the account calls
 * as coroutines on the backend client. Signing in or up goes through begin(), the client call,
 * adopt() and end(); adopt() hands the session to store(), which announces and saves it.
 * authorized() and keepAlive() test the expiry against the clock and, when it is near, go through
 * renewed(), where all waiters share one runRenewal(). The object may be destroyed while a call is
 * suspended, so code that touches members after a co_await first checks a QPointer taken before
 * it.
 */
#include "Services/Account/AccountService.h"

#include "Models/Text.h"
#include "Persistence/SecretStore.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Account/SupabaseClient.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The stored session counts its expiry from this moment, as the first version of the file did.
const QDateTime StoredEpoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

// The client and the clock are kept by reference and must outlive the service. No signal tells of
// the session loaded here: read it once after construction.
AccountService::AccountService(SupabaseClient& client, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
    , m_session(loadSession())
{
}

AccountService::~AccountService() = default;

// The text properties have no null, so writing an empty string to one clears the optional behind
// it.
std::optional<QString> AccountService::nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void AccountService::setLastError(const std::optional<QString>& text)
{
    // An unchanged text emits nothing; otherwise the member is assigned before the signal, so that
    // a slot reads the new value.
    if (m_lastError == text)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void AccountService::setNotice(const std::optional<QString>& text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void AccountService::setPendingRecovery(const std::optional<QString>& token)
{
    if (m_pendingRecovery == token)
        return;
    m_pendingRecovery = token;
    Q_EMIT pendingRecoveryChanged();
}

void AccountService::setConfirmationNotice(const std::optional<QString>& text)
{
    if (m_confirmationNotice == text)
        return;
    m_confirmationNotice = text;
    Q_EMIT confirmationNoticeChanged();
}

QByteArray AccountService::encoded(const AccountSession& session)
{
    // Milliseconds survive as a fraction: an expiry on 2 January 2001 at 00:00:00.500 UTC is
    // written as 86400.5.
    const QJsonObject object {
        { u"accessToken"_s, session.accessToken },
        { u"refreshToken"_s, session.refreshToken },
        { u"expiresAt"_s, double(StoredEpoch.msecsTo(session.expiresAt)) / 1000.0 },
        { u"userID"_s, session.userID },
        { u"email"_s, session.email },
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AccountSession> AccountService::decoded(const QByteArray& json)
{
    // Malformed JSON gives an empty object here, so the first check below rejects it just as it
    // does a missing key.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    for (const char* text : { "accessToken", "refreshToken", "userID", "email" }) {
        if (!object.value(QLatin1StringView(text)).isString())
            return std::nullopt;
    }
    const QJsonValue expiry = object.value(u"expiresAt"_s);
    if (!expiry.isDouble())
        return std::nullopt;
    // Rounded rather than truncated, as a decimal fraction times 1000 can land just under the
    // whole millisecond; 86400.5 comes back as 86400500 ms.
    return AccountSession { object.value(u"accessToken"_s).toString(), object.value(u"refreshToken"_s).toString(),
        StoredEpoch.addMSecs(qRound64(expiry.toDouble() * 1000.0)), object.value(u"userID"_s).toString(),
        object.value(u"email"_s).toString() };
}

// Unreadable or malformed counts as signed out, and is left in place.
std::optional<AccountSession> AccountService::loadSession()
{
    const std::optional<QString> stored = SecretStore::get(SessionSecret);
    return stored ? decoded(stored->toUtf8()) : std::nullopt;
}

void AccountService::store(const AccountSession& session)
{
    // Compared before the assignment, which would make the two equal. The file is written even
    // when nothing changed, and a failed write is only logged: the session still serves this run.
    const bool changed = m_session != session;
    m_session = session;
    if (changed)
        Q_EMIT sessionChanged();
    if (const auto saved = SecretStore::set(QString::fromUtf8(encoded(session)), SessionSecret); !saved)
        qCWarning(lcAccount).noquote() << "Session non enregistrée :" << saved.error().description();
}

void AccountService::forget()
{
    m_session.reset();
    Q_EMIT sessionChanged();
    if (const auto removed = SecretStore::set(std::nullopt, SessionSecret); !removed)
        qCWarning(lcAccount).noquote() << "Session enregistrée non effacée :" << removed.error().description();
}

bool AccountService::needsRenewal(const AccountSession& session) const
{
    // The bound is included: with a margin of 60 s, a session that expires at 12:00:00 needs
    // renewal from 11:59:00 on.
    return m_clock.now() >= session.expiresAt.addSecs(-RenewalMargin.count());
}

QCoro::Task<> AccountService::keepAlive()
{
    if (!m_session || !needsRenewal(*m_session))
        co_return;
    auto renewing = renewed();
    // No member is used after this wait, so it needs no check that the service still exists.
    const Result<AccountSession, AccountError> renewal = co_await renewing;
    if (!renewal)
        qCInfo(lcAccount).noquote() << "Jeton non renouvelé pour l'instant :" << renewal.error().description();
}

QCoro::Task<Result<AccountAccess, AccountError>> AccountService::authorized()
{
    if (!m_session)
        co_return AccountError::notSignedIn();
    if (!needsRenewal(*m_session))
        co_return AccountAccess { &m_client, *m_session };
    // The service may go while the renewal runs; its client pointer can then no longer be read
    // from here, and the caller is told that nobody is signed in.
    const QPointer self(this);
    auto renewing = renewed();
    Result<AccountSession, AccountError> renewal = co_await renewing;
    if (!self)
        co_return AccountError::notSignedIn();
    if (!renewal)
        co_return renewal.error();
    co_return AccountAccess { &m_client, std::move(renewal).value() };
}

// The refresh token rotates: a second renewal with the same one would be refused, and could
// revoke the whole session. So there is one at a time, and every caller awaits it.
QCoro::Task<Result<AccountSession, AccountError>> AccountService::renewed()
{
    // Requires a session, which both callers check first. This local pointer keeps the shared
    // state alive after runRenewal() has cleared the member.
    std::shared_ptr<Renewal> renewal = m_renewal;
    if (!renewal) {
        renewal = std::make_shared<Renewal>();
        renewal->done.start();
        // Set before the renewal starts: one that ends at once clears the member itself. Set
        // afterwards, the finished renewal would stay there and its old outcome would answer every
        // later caller.
        m_renewal = renewal;
        (void)runRenewal(renewal, *m_session); // may end at once, without a backend address
    }
    QFuture<void> finished = renewal->done.future();
    co_await finished;
    // A copy for each caller: QCoro's co_return moves from any non-const value it is given.
    Result<AccountSession, AccountError> outcome = *renewal->outcome;
    co_return outcome;
}

// Both arguments are taken by value, so they live in the coroutine's frame even if the service
// goes or its session changes. The waiters are released in either case.
QCoro::Task<> AccountService::runRenewal(std::shared_ptr<Renewal> renewal, AccountSession held)
{
    const QPointer self(this);
    auto refreshing = m_client.refresh(held);
    Result<AccountSession, AccountError> answer = co_await refreshing;
    if (self) {
        // Signed out, or in as someone else, meanwhile: the old account's tokens are not taken back.
        const bool stillHeld = m_session && m_session->refreshToken == held.refreshToken;
        // A failed answer passes through unchanged and leaves the session alone. A successful one
        // for a session no longer held is not stored: the waiters get the current session instead,
        // or notSignedIn.
        if (answer && stillHeld)
            store(*answer);
        else if (answer)
            answer = m_session ? Result<AccountSession, AccountError>(*m_session) : AccountError::notSignedIn();
        // Cleared before the promise finishes, so a caller that resumes and needs another renewal
        // starts a new one.
        if (m_renewal == renewal)
            m_renewal.reset();
    }
    // The outcome must be in place before finish(), since renewed() dereferences it as soon as the
    // future is done.
    renewal->outcome = std::move(answer);
    renewal->done.finish();
}

void AccountService::begin()
{
    // Operations may overlap, so the busy signal goes out only when the count leaves zero: a
    // second one takes it from 1 to 2 silently, and end() signals only on the return to 0.
    if (++m_working == 1)
        Q_EMIT isWorkingChanged();
    setLastError(std::nullopt);
    setNotice(std::nullopt);
}

void AccountService::end(const std::optional<AccountError>& failure)
{
    // The error is set before the count drops, so a slot told that work has ended already sees it.
    if (failure)
        setLastError(failure->description());
    if (--m_working == 0)
        Q_EMIT isWorkingChanged();
}

std::optional<AccountError> AccountService::adopt(const Result<AccountSession, AccountError>& answer)
{
    if (!answer)
        return answer.error();
    store(*answer);
    return std::nullopt;
}

QCoro::Task<> AccountService::signUp(QString email, QString password)
{
    begin();
    const QPointer self(this);
    auto signingUp = m_client.signUp(email, password);
    const Result<AccountSession, AccountError> answer = co_await signingUp;
    // Returning without end() is right here: the count went with the service.
    if (!self)
        co_return;
    const std::optional<AccountError> failure = adopt(answer);
    if (!failure)
        setNotice(u"Compte créé et connecté."_s);
    end(failure);
}

QCoro::Task<> AccountService::signInWithIdentifier(QString identifier, QString password)
{
    const QString trimmed = Text::trimmedOfBlanks(identifier).toString();
    // This branch comes before begin() because signIn() makes its own begin() and end() calls.
    if (looksLikeEmail(trimmed)) {
        auto signingIn = signIn(trimmed, password);
        co_await signingIn;
        co_return;
    }
    // One leading "@" is dropped and the rest lowercased: "@Marie" is not taken for an address,
    // its first piece being empty, and becomes "marie".
    const QString handle = (trimmed.startsWith(u'@') ? trimmed.mid(1) : trimmed).toLower();
    begin();
    const QPointer self(this);
    auto signingIn = m_client.signInWithHandle(handle, password);
    const Result<AccountSession, AccountError> answer = co_await signingIn;
    if (!self)
        co_return;
    const std::optional<AccountError> failure = adopt(answer);
    if (!failure)
        setNotice(u"Connecté en tant que @"_s + handle + u"."_s);
    end(failure);
}

QCoro::Task<> AccountService::signIn(QString email, QString password)
{
    begin();
    const QPointer self(this);
    auto signingIn = m_client.signIn(email, password);
    const Result<AccountSession, AccountError> answer = co_await signingIn;
    if (!self)
        co_return;
    const std::optional<AccountError> failure = adopt(answer);
    // Names the address the backend returned, not the one typed.
    if (!failure)
        setNotice(u"Connecté en tant que "_s + answer->email + u"."_s);
    end(failure);
}

// Not a wrapped operation: the busy flag and the error are left alone.
QCoro::Task<> AccountService::signOut()
{
    if (!m_session)
        co_return;
    const QPointer self(this);
    auto closing = m_client.signOut(*m_session);
    co_await closing;
    // Tested again after the wait: another sign-out may have finished meanwhile, and this one then
    // neither signals nor announces anything. The backend's answer is not looked at.
    if (!self || !m_session)
        co_return;
    forget();
    setNotice(u"Déconnecté. Vos données restent sur cet ordinateur."_s);
    qCInfo(lcAccount) << "Déconnecté";
}

QCoro::Task<> AccountService::resetPassword(QString email)
{
    begin();
    const QPointer self(this);
    auto asking = m_client.requestPasswordReset(email);
    const Result<Done, AccountError> answer = co_await asking;
    if (!self)
        co_return;
    // Worded conditionally, so the notice does not say whether the address has an account.
    if (answer)
        setNotice(u"Si un compte existe pour "_s + email + u", un courriel vient de partir."_s);
    end(answer ? std::nullopt : std::optional<AccountError>(answer.error()));
}

QCoro::Task<> AccountService::applyRecovery(QString password)
{
    if (!m_pendingRecovery)
        co_return;
    begin();
    const QPointer self(this);
    auto setting = m_client.setPassword(password, *m_pendingRecovery);
    const Result<Done, AccountError> answer = co_await setting;
    if (!self)
        co_return;
    // The token is dropped only on success, so after a failure the user can submit again with it.
    // No session is stored: the user signs in with the new password.
    if (answer) {
        setPendingRecovery(std::nullopt);
        setNotice(u"Mot de passe changé. Connectez‑vous avec le nouveau."_s);
    }
    end(answer ? std::nullopt : std::optional<AccountError>(answer.error()));
}

void AccountService::apply(const AuthLink::Outcome& outcome)
{
    // The outcome's text is the token for a recovery and the message for a failure; a confirmation
    // does not use it. The busy flag is not touched.
    switch (outcome.kind) {
    case AuthLink::Outcome::Kind::recovery:
        setPendingRecovery(outcome.text);
        return;
    case AuthLink::Outcome::Kind::failure:
        setLastError(outcome.text);
        return;
    case AuthLink::Outcome::Kind::confirmed:
        setConfirmationNotice(u"Votre compte est confirmé. Vous pouvez vous connecter."_s);
        return;
    }
}

bool AccountService::looksLikeEmail(const QString& text)
{
    const QStringList pieces = text.split(u'@', Qt::KeepEmptyParts);
    return pieces.size() == 2 && !pieces.first().isEmpty() && pieces.last().contains(u'.');
}
