#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;

/// Decides whether a phone's token opens the library: the backend must attribute it to the
/// account signed in here (the owner). Answers are remembered per token for at most an hour (less
/// when the token expires sooner); an expired token is refused without asking anybody. One
/// backend check runs per token at a time, a few per address and a bounded number in all; a check
/// during which the owner changed is refused and forgotten. A new token past those bounds is
/// refused unasked, except that an address a token was admitted from (the phone) is never held up
/// by the others' checks. Lives on the GUI thread.
class AccesDistant : public QObject
{
    Q_OBJECT
public:
    /// The account behind a token as the backend reports it; none for a refusal, a failure or no
    /// configured backend.
    using Lookup = std::function<QCoro::Task<std::optional<QString>>(QString token)>;

    /// Checks of new tokens in flight from one address: made-up tokens from one host never hold up
    /// another's.
    static constexpr int MaxChecksPerAddress = 2;
    /// Checks in flight in all, whatever the addresses, but for the phone's.
    static constexpr int MaxChecks = 32;
    static constexpr qint64 RememberedSeconds = 3600;

    AccesDistant(Clock& clock, Lookup lookup, QObject* parent = nullptr);
    ~AccesDistant() override;

    AccesDistant(const AccesDistant&) = delete;
    AccesDistant& operator=(const AccesDistant&) = delete;

    /// The signed-in account's user id, none when signed out; forgets every remembered answer.
    void definirProprietaire(std::optional<QString> userID);
    [[nodiscard]] const std::optional<QString>& proprietaire() const { return m_owner; }
    /// `from`: the address the request came from.
    [[nodiscard]] QCoro::Task<bool> autorise(QString token, QHostAddress from = {});
    /// The "exp" of a JSON Web Token's payload; none when it cannot be read. The signature is not
    /// checked: only the backend's answer proves a token.
    [[nodiscard]] static std::optional<QDateTime> expiration(const QString& token);

Q_SIGNALS:
    /// Told by every `definirProprietaire`: whatever was admitted before is not any more.
    void proprietaireChanged();

private:
    struct Verdict
    {
        QString compte;
        QDateTime jusqua;
    };
    struct Check;

    [[nodiscard]] QCoro::Task<> ask(QString token, std::shared_ptr<Check> check);
    [[nodiscard]] bool roomForCheck(const QHostAddress& from) const;
    void admittedFrom(const QHostAddress& from);
    void remember(const QString& token, const QString& account, const std::optional<QDateTime>& expiry);

    Clock& m_clock;
    Lookup m_lookup;
    QHash<QString, Verdict> m_connus;
    std::optional<QString> m_owner;
    quint64 m_ownerGeneration = 0; ///< counts owner changes, so that a check can tell one happened
    QHash<QString, std::shared_ptr<Check>> m_checks; ///< the backend checks in flight, by token
    QSet<QHostAddress> m_phones; ///< the addresses the owner's tokens were admitted from
};
