#include "Services/Remote/AccesDistant.h"

#include "Platform/Clock.h"
#include "Platform/SharedOutcome.h"
#include "Services/Remote/PeerFilter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

// The checker's own category: its lines say who was refused, never with what token.
Q_LOGGING_CATEGORY(lcAcces, "com.vimbo.app.acces")

/// One backend check: its requests wait for its own outcome, so that checks ending together wake
/// each request once.
struct AccesDistant::Check
{
    quint64 generation = 0; ///< the owner's when it was asked
    QHostAddress from; ///< the address whose new token it checks
    QHostAddress stranger; ///< whom that address stands for
    quint64 arrival = 0;
    bool asked = false;
    std::vector<std::weak_ptr<const Attente>> requests;
    SharedOutcome<TokenAccount> account;

    void join(const std::weak_ptr<const Attente>& request)
    {
        std::erase_if(requests, [](const auto& gone) { return gone.expired(); });
        requests.push_back(request);
        if (!asked)
            tell(request);
    }
    void tell(const std::weak_ptr<const Attente>& request) const
    {
        if (const std::shared_ptr<const Attente> attente = request.lock(); attente && *attente)
            (*attente)(!asked);
    }
};

AccesDistant::AccesDistant(Clock& clock, Lookup lookup, int maxChecks, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_lookup(std::move(lookup))
    , m_maxChecks(maxChecks)
    , m_maxInLine(RoundsInLine * maxChecks)
{
}

AccesDistant::~AccesDistant() = default;

void AccesDistant::definirProprietaire(std::optional<QString> userID)
{
    m_owner = std::move(userID);
    ++m_ownerGeneration;
    m_connus.clear();
    m_phones.clear();
    Q_EMIT proprietaireChanged();
}

std::optional<QDateTime> AccesDistant::expiration(const QString& token)
{
    const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        pieces[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonValue exp = QJsonDocument::fromJson(*decoded).object().value("exp"_L1);
    if (!exp.isDouble())
        return std::nullopt;
    const double seconds = exp.toDouble();
    // Beyond what a date holds, the token is as good as never expiring.
    if (!(seconds > -1e13 && seconds < 1e13))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

namespace {

/// A token is printable ASCII without spaces (a JWT is base64url and dots): anything else could
/// not travel in a header to the backend.
bool plausible(const QString& token)
{
    return !token.isEmpty()
        && std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

} // namespace

QCoro::Task<bool> AccesDistant::autorise(QString token, QHostAddress from, std::shared_ptr<const Attente> attente)
{
    auto decision = decide(std::move(token), RequestOrigin { from, strangerOf(from) }, std::move(attente));
    const Decision decided = co_await decision;
    co_return decided == Decision::admis;
}

QCoro::Task<AccesDistant::Decision> AccesDistant::decide(
    QString token, RequestOrigin from, std::shared_ptr<const Attente> attente)
{
    // Told only while the caller holds it: its connection may go before the verdict comes.
    const std::weak_ptr<const Attente> request = attente;
    attente.reset();
    if (!m_owner || !plausible(token))
        co_return Decision::refuse;
    const std::optional<QDateTime> expiry = expiration(token);
    if (expiry && *expiry <= m_clock.now()) {
        qCInfo(lcAcces).noquote() << u"Jeton distant périmé, refusé sans appel réseau."_s;
        co_return Decision::refuse;
    }
    if (const auto known = m_connus.constFind(token); known != m_connus.constEnd() && known->jusqua > m_clock.now()) {
        const bool admitted = known->compte == *m_owner;
        if (admitted)
            admittedFrom(from.address);
        co_return admitted ? Decision::admis : Decision::refuse;
    }
    std::shared_ptr<Check> check = m_checks.value(token);
    if (!check)
        check = newCheck(token, from);
    // A flood of made-up tokens must not become a flood of requests: the phone asks again.
    if (!check)
        co_return Decision::occupe;
    check->join(request);
    QPointer<AccesDistant> self(this);
    auto answer = check->account.wait();
    const TokenAccount account = co_await answer;
    // An owner change during the check makes its answer meaningless.
    if (!self || check->generation != m_ownerGeneration)
        co_return Decision::occupe;
    co_return decisionOn(account, from.address);
}

AccesDistant::Decision AccesDistant::decisionOn(const TokenAccount& account, const QHostAddress& from)
{
    switch (account.kind) {
    case TokenAccount::Kind::unanswered:
        return Decision::injoignable;
    case TokenAccount::Kind::refused:
        return Decision::refuse;
    case TokenAccount::Kind::account:
        break;
    }
    if (!m_owner || account.userID != *m_owner)
        return Decision::refuse;
    admittedFrom(from);
    return Decision::admis;
}

AccesDistant::Room AccesDistant::roomForCheck(const RequestOrigin& from)
{
    // The phone's own checks are counted by its address: a crowd beside it on its /64 holds it up in nothing.
    const bool phone = m_phones.contains(from.address);
    const auto count
        = [this](const auto& counted) { return std::count_if(m_checks.cbegin(), m_checks.cend(), counted); };
    const auto own = count([&from](const std::shared_ptr<Check>& check) { return check->from == from.address; });
    const auto share = phone
        ? own
        : count([&from](const std::shared_ptr<Check>& check) { return check->stranger == from.stranger; });
    if (share < MaxChecksPerAddress)
        return Room::now;
    // Another address of a crowded network may be a neighbour's, the phone's among them.
    return own == 0 ? Room::inTurn : Room::none;
}

std::shared_ptr<AccesDistant::Check> AccesDistant::newCheck(const QString& token, const RequestOrigin& from)
{
    const Room room = roomForCheck(from);
    if (room == Room::none)
        return {};
    // One in line goes when a check ends: at once when none is under way to end.
    const int underWay = this->underWay();
    const bool now = m_phones.contains(from.address) || underWay == 0 || (room == Room::now && underWay < m_maxChecks);
    // The line is bounded by those it turns away, never by dropping those in it.
    if (!now && m_checks.size() - underWay >= m_maxInLine)
        return {};
    auto check = std::make_shared<Check>();
    check->from = from.address;
    check->stranger = from.stranger;
    check->arrival = m_arrivals++;
    m_checks.insert(token, check);
    if (now)
        start(token, check);
    return check;
}

void AccesDistant::start(QString token, std::shared_ptr<Check> check)
{
    check->asked = true;
    check->generation = m_ownerGeneration;
    for (const std::weak_ptr<const Attente>& request : check->requests)
        check->tell(request);
    (void)ask(std::move(token), std::move(check));
}

bool AccesDistant::attendSonTour(const QString& token) const
{
    const std::shared_ptr<Check> check = m_checks.value(token);
    return check && !check->asked;
}

int AccesDistant::underWay() const
{
    return int(std::count_if(
        m_checks.cbegin(), m_checks.cend(), [](const std::shared_ptr<Check>& check) { return check->asked; }));
}

void AccesDistant::startWaiting()
{
    while (underWay() < m_maxChecks) {
        QHash<QHostAddress, int> asking;
        for (const std::shared_ptr<Check>& check : std::as_const(m_checks))
            asking[check->stranger] += check->asked ? 1 : 0;
        const auto rank = [&asking](const std::shared_ptr<Check>& check) {
            return std::pair(asking.value(check->stranger), check->arrival);
        };
        auto next = m_checks.cend();
        for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
            if (!it.value()->asked && (next == m_checks.cend() || rank(it.value()) < rank(next.value())))
                next = it;
        }
        if (next == m_checks.cend())
            return;
        start(next.key(), next.value());
    }
}

void AccesDistant::admittedFrom(const QHostAddress& from)
{
    // Only the owner's devices get here; a phone that changes addresses for days stays bounded.
    constexpr qsizetype MaxPhones = 64;
    if (m_phones.size() >= MaxPhones && !m_phones.contains(from))
        m_phones.clear();
    m_phones.insert(from);
}

QCoro::Task<> AccesDistant::ask(QString token, std::shared_ptr<Check> check)
{
    QPointer<AccesDistant> self(this);
    TokenAccount account;
    if (m_lookup) {
        auto lookup = m_lookup(token);
        account = co_await lookup;
    }
    if (self) {
        m_checks.remove(token);
        if (account.kind == TokenAccount::Kind::account && check->generation == m_ownerGeneration) {
            remember(token, account.userID, expiration(token));
            if (!m_owner || account.userID != *m_owner)
                qCInfo(lcAcces).noquote() << u"Un autre compte a tenté d'ouvrir la médiathèque : refusé."_s;
        }
    }
    check->account.set(account);
    if (self)
        startWaiting();
}

void AccesDistant::remember(const QString& token, const QString& account, const std::optional<QDateTime>& expiry)
{
    const QDateTime now = m_clock.now();
    for (auto entry = m_connus.begin(); entry != m_connus.end();) {
        if (entry->jusqua <= now)
            entry = m_connus.erase(entry);
        else
            ++entry;
    }
    const QDateTime hour = now.addSecs(RememberedSeconds);
    m_connus.insert(token, Verdict { account, expiry && *expiry < hour ? *expiry : hour });
}
