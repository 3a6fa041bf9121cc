#pragma once

#include "Models/Result.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/AccountSession.h"
#include "Services/Account/AuthLink.h"

#include <QCoroTask>
#include <QObject>
#include <QPromise>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class SupabaseClient;

/// What a backend call made for the user needs: the client and a session with time left.
struct AccountAccess
{
    SupabaseClient* client = nullptr;
    AccountSession session;
};

/// The signed-in account: holds the session, keeps it in the credentials file between launches,
/// renews it before it runs out, and carries out the account operations of the screens. Every
/// backend call made for the user takes its session from `authorized()`; nothing else renews or
/// stores sessions. A failed renewal never signs the user out.
class AccountService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY sessionChanged FINAL)
    /// The signed-in account's address; empty when signed out or when the backend gave none.
    Q_PROPERTY(QString email READ email NOTIFY sessionChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(QString lastError READ lastErrorText WRITE setLastErrorText NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(QString notice READ noticeText WRITE setNoticeText NOTIFY noticeChanged FINAL)
    Q_PROPERTY(bool hasPendingRecovery READ hasPendingRecovery NOTIFY pendingRecoveryChanged FINAL)
    Q_PROPERTY(QString confirmationNotice READ confirmationNoticeText WRITE setConfirmationNoticeText NOTIFY
            confirmationNoticeChanged FINAL)

public:
    /// A session with this little time left, or less, is renewed before it is used.
    static constexpr std::chrono::seconds RenewalMargin { 60 };
    /// The secret of the credentials file that holds the session between launches.
    static inline const QString SessionSecret = QStringLiteral("account.session");

    /// Reads the stored session, taken as it is (`keepAlive()` renews it when needed).
    AccountService(SupabaseClient& client, Clock& clock, QObject* parent = nullptr);
    ~AccountService() override;

    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    [[nodiscard]] const std::optional<AccountSession>& session() const { return m_session; }
    /// The signed-in account's user id, or nothing.
    [[nodiscard]] std::optional<QString> userID() const
    {
        return m_session ? std::optional(m_session->userID) : std::nullopt;
    }
    [[nodiscard]] bool isSignedIn() const { return m_session.has_value(); }
    [[nodiscard]] QString email() const { return m_session ? m_session->email : QString(); }
    [[nodiscard]] bool isWorking() const { return m_working > 0; }
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(const std::optional<QString>& text);
    [[nodiscard]] const std::optional<QString>& notice() const { return m_notice; }
    void setNotice(const std::optional<QString>& text);
    [[nodiscard]] const std::optional<QString>& pendingRecovery() const { return m_pendingRecovery; }
    void setPendingRecovery(const std::optional<QString>& token);
    [[nodiscard]] bool hasPendingRecovery() const { return m_pendingRecovery.has_value(); }
    [[nodiscard]] const std::optional<QString>& confirmationNotice() const { return m_confirmationNotice; }
    void setConfirmationNotice(const std::optional<QString>& text);

    /// Renews the session when it needs it; a failure is only logged.
    [[nodiscard]] QCoro::Task<> keepAlive();
    /// The client with a session that has at least `RenewalMargin` left, renewed and stored first
    /// when it had less. Callers that find it near its end together share one renewal.
    [[nodiscard]] QCoro::Task<Result<AccountAccess, AccountError>> authorized();

    // The screens' operations: failures end in `lastError`, successes in `notice`.
    [[nodiscard]] QCoro::Task<> signUp(QString email, QString password);
    /// An e-mail address, or a handle (with or without its "@").
    [[nodiscard]] QCoro::Task<> signInWithIdentifier(QString identifier, QString password);
    [[nodiscard]] QCoro::Task<> signIn(QString email, QString password);
    /// Forgets the session here whatever the backend answers; the library stays as it is.
    [[nodiscard]] QCoro::Task<> signOut();
    [[nodiscard]] QCoro::Task<> resetPassword(QString email);
    /// Sets the new password with the pending recovery's token; nothing without one.
    [[nodiscard]] QCoro::Task<> applyRecovery(QString password);

    /// What a link of the program's scheme says, applied: a recovery becomes pending, an error the
    /// last error, a confirmation the confirmation notice.
    void apply(const AuthLink::Outcome& outcome);

    /// Splitting at every "@" gives two pieces, the first not empty, the second holding a ".".
    [[nodiscard]] static bool looksLikeEmail(const QString& text);
    /// The stored form of a session: "expiresAt" in seconds since 1 January 2001 (UTC).
    [[nodiscard]] static QByteArray encoded(const AccountSession& session);
    [[nodiscard]] static std::optional<AccountSession> decoded(const QByteArray& json);

Q_SIGNALS:
    void sessionChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    void noticeChanged();
    void pendingRecoveryChanged();
    void confirmationNoticeChanged();

private:
    /// One renewal in flight, shared by everyone who needs it.
    struct Renewal
    {
        QPromise<void> done;
        std::optional<Result<AccountSession, AccountError>> outcome;
    };
    [[nodiscard]] static std::optional<AccountSession> loadSession();
    void store(const AccountSession& session);
    void forget();
    [[nodiscard]] bool needsRenewal(const AccountSession& session) const;
    [[nodiscard]] QCoro::Task<Result<AccountSession, AccountError>> renewed();
    [[nodiscard]] QCoro::Task<> runRenewal(std::shared_ptr<Renewal> renewal, AccountSession held);
    // The screens' operations start busy with no error nor notice, and end with the failure's text.
    void begin();
    void end(const std::optional<AccountError>& failure);
    /// A sign-in or sign-up's answer: its session stored, else its failure.
    [[nodiscard]] std::optional<AccountError> adopt(const Result<AccountSession, AccountError>& answer);

    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    void setLastErrorText(const QString& text) { setLastError(nonEmpty(text)); }
    [[nodiscard]] QString noticeText() const { return m_notice.value_or(QString()); }
    void setNoticeText(const QString& text) { setNotice(nonEmpty(text)); }
    [[nodiscard]] QString confirmationNoticeText() const { return m_confirmationNotice.value_or(QString()); }
    void setConfirmationNoticeText(const QString& text) { setConfirmationNotice(nonEmpty(text)); }
    [[nodiscard]] static std::optional<QString> nonEmpty(const QString& text);

    SupabaseClient& m_client;
    Clock& m_clock;
    std::optional<AccountSession> m_session;
    int m_working = 0; ///< operations running; they do not exclude each other
    std::optional<QString> m_lastError;
    std::optional<QString> m_notice;
    std::optional<QString> m_pendingRecovery;
    std::optional<QString> m_confirmationNotice;
    std::shared_ptr<Renewal> m_renewal;
};
