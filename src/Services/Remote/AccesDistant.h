#pragma once

#include "Services/Account/TokenAccount.h"
#include "Services/Remote/PeerFilter.h"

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
/// when the token expires sooner); an expired token is refused without asking anybody. A check the
/// backend could not answer is no refusal: the phone is told to ask again. One backend check runs
/// per token at a time, a few per stranger (an address, or an IPv6 /64 off the server's links);
/// past those, a new token of an address that has none under way waits for its turn, and another is
/// turned away as busy, never as refused. A bounded number run in all; the others wait for their
/// turn, which goes to the stranger with the fewest checks under way, so that a crowd's made-up
/// tokens never keep another's out. A check in line keeps its place whatever becomes of its
/// requests: it is asked in its turn and its answer remembered, for the phone's next request. The
/// line is bounded by turning new tokens away as busy while it is full. An address a token was
/// admitted from (the phone) never waits for the others' checks. A check during which the owner
/// changed means nothing: it is forgotten and told busy, to be asked again. Lives on the GUI thread.
class AccesDistant : public QObject
{
    Q_OBJECT
public:
    /// What the backend says of a token.
    using Lookup = std::function<QCoro::Task<TokenAccount>(QString token)>;
    /// What a request is told while it waits on the check of its token: true while the check waits
    /// for its turn, false once it is under way. Told for as long as the caller holds it.
    using Attente = std::function<void(bool enFile)>;

    /// What a token's check comes to.
    enum class Decision {
        admis,
        refuse, ///< not the owner's token, or nobody signed in
        occupe, ///< not checked for now: the phone asks again
        injoignable, ///< the backend could not be asked, or did not answer in time: asked again later
    };

    /// Checks of new tokens from one stranger, under way or waiting: made-up tokens from one host
    /// never hold up another's.
    static constexpr int MaxChecksPerAddress = 2;
    /// Checks under way in all, but for the phone's: the phone server gives them half its places.
    static constexpr int MaxChecks = 16;
    /// Checks waiting for their turn, in rounds of the checks under way.
    static constexpr int RoundsInLine = 4;
    static constexpr qint64 RememberedSeconds = 3600;

    AccesDistant(Clock& clock, Lookup lookup, int maxChecks = MaxChecks, QObject* parent = nullptr);
    ~AccesDistant() override;

    AccesDistant(const AccesDistant&) = delete;
    AccesDistant& operator=(const AccesDistant&) = delete;

    /// The signed-in account's user id, none when signed out; forgets every remembered answer.
    void definirProprietaire(std::optional<QString> userID);
    [[nodiscard]] const std::optional<QString>& proprietaire() const { return m_owner; }
    /// `from`: where the request came from; `attente`: see `Attente`, none to wait in any case.
    [[nodiscard]] QCoro::Task<Decision> decide(
        QString token, RequestOrigin from = {}, std::shared_ptr<const Attente> attente = {});
    /// Whether `decide` admits the token, the stranger counted as `from` stands for off the links.
    [[nodiscard]] QCoro::Task<bool> autorise(
        QString token, QHostAddress from = {}, std::shared_ptr<const Attente> attente = {});
    /// The "exp" of a JSON Web Token's payload; none when it cannot be read. The signature is not
    /// checked: only the backend's answer proves a token.
    [[nodiscard]] static std::optional<QDateTime> expiration(const QString& token);
    /// Whether the check of `token` waits for its turn.
    [[nodiscard]] bool attendSonTour(const QString& token) const;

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

    /// Whether a new token from there is checked now, waits for its turn, or is turned away.
    enum class Room { now, inTurn, none };

    /// The check of a new token from `from`; none when it is turned away.
    [[nodiscard]] std::shared_ptr<Check> newCheck(const QString& token, const RequestOrigin& from);
    void start(QString token, std::shared_ptr<Check> check);
    /// Starts the waiting checks while there is room, the stranger with the fewest under way first.
    void startWaiting();
    [[nodiscard]] int underWay() const;
    /// What the check's answer comes to for a request from `from`.
    [[nodiscard]] Decision decisionOn(const TokenAccount& account, const QHostAddress& from);
    [[nodiscard]] QCoro::Task<> ask(QString token, std::shared_ptr<Check> check);
    [[nodiscard]] Room roomForCheck(const RequestOrigin& from);
    void admittedFrom(const QHostAddress& from);
    void remember(const QString& token, const QString& account, const std::optional<QDateTime>& expiry);

    Clock& m_clock;
    Lookup m_lookup;
    const int m_maxChecks;
    const int m_maxInLine;
    QHash<QString, Verdict> m_connus;
    std::optional<QString> m_owner;
    quint64 m_ownerGeneration = 0; ///< counts owner changes, so that a check can tell one happened
    QHash<QString, std::shared_ptr<Check>> m_checks; ///< the backend checks under way or waiting, by token
    quint64 m_arrivals = 0; ///< counts the checks made, so that the longest waiting goes first
    QSet<QHostAddress> m_phones; ///< the addresses the owner's tokens were admitted from
};
