#include "Services/Remote/AccesDistant.h"

#include "Platform/Clock.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

// The checker's own category: its lines say who was refused, never with what token.
Q_LOGGING_CATEGORY(lcAcces, "com.vimbo.app.acces")

struct AccesDistant::Check
{
    quint64 generation = 0;
    bool done = false;
    std::optional<QString> account;
};

AccesDistant::AccesDistant(Clock& clock, Lookup lookup, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_lookup(std::move(lookup))
{
}

AccesDistant::~AccesDistant() = default;

void AccesDistant::definirProprietaire(std::optional<QString> userID)
{
    m_owner = std::move(userID);
    ++m_ownerGeneration;
    m_connus.clear();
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

QCoro::Task<bool> AccesDistant::autorise(QString token)
{
    if (!m_owner || !plausible(token))
        co_return false;
    const std::optional<QDateTime> expiry = expiration(token);
    if (expiry && *expiry <= m_clock.now()) {
        qCInfo(lcAcces).noquote() << u"Jeton distant périmé, refusé sans appel réseau."_s;
        co_return false;
    }
    if (const auto known = m_connus.constFind(token); known != m_connus.constEnd() && known->jusqua > m_clock.now())
        co_return known->compte == *m_owner;
    std::shared_ptr<Check> check = m_checks.value(token);
    if (!check) {
        // A flood of made-up tokens must not become a flood of requests: the phone asks again.
        if (m_checks.size() >= MaxChecks)
            co_return false;
        check = std::make_shared<Check>(Check { m_ownerGeneration, false, std::nullopt });
        m_checks.insert(token, check);
        (void)ask(token, check);
    }
    QPointer<AccesDistant> self(this);
    while (!check->done) {
        // Named: g++ 12 mishandles a temporary awaited in place.
        auto checkDone = qCoro(this, &AccesDistant::checkEnded);
        co_await checkDone;
        if (!self)
            co_return false;
    }
    // An owner change during the check makes its answer meaningless.
    co_return check->generation == m_ownerGeneration && check->account && m_owner && *check->account == *m_owner;
}

QCoro::Task<> AccesDistant::ask(QString token, std::shared_ptr<Check> check)
{
    QPointer<AccesDistant> self(this);
    std::optional<QString> account;
    if (m_lookup) {
        auto lookup = m_lookup(token);
        account = co_await lookup;
    }
    if (!self)
        co_return;
    check->account = account;
    check->done = true;
    m_checks.remove(token);
    if (account && check->generation == m_ownerGeneration) {
        remember(token, *account, expiration(token));
        if (!m_owner || *account != *m_owner)
            qCInfo(lcAcces).noquote() << u"Un autre compte a tenté d'ouvrir la médiathèque : refusé."_s;
    }
    Q_EMIT checkEnded();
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
