/*
 * Holds a finished avatar disc for each account, so that looking one up costs two table reads and
 * no decoding. Each set of texts handed over becomes a numbered batch: its digests are found,
 * missing discs are decoded or joined if under way, and all of them are awaited. Only the newest
 * batch may then replace the accounts' table and drop unused discs. Jobs given to OutsideReading
 * work on copies, never on the members.
 */
#include "Services/Account/AvatarDiscs.h"

#include "Platform/OutsideReading.h"

#include <QCoroFuture>
#include <QPointer>
#include <QSet>

AvatarDiscs::AvatarDiscs(Digest digest, QObject* parent)
    : QObject(parent)
    , m_digest(digest)
{
}

AvatarDiscs::~AvatarDiscs() = default;

QUrl AvatarDiscs::source(const QString& user) const
{
    const auto held = m_held.constFind(user);
    return held == m_held.cend() ? QUrl() : m_discs.value(held->digest);
}

QCoro::Task<> AvatarDiscs::keep(const QHash<QString, QString>& avatars)
{
    // The number rises before the coroutine starts, which at once makes any batch still suspended
    // outdated.
    return settling(++m_batch, avatars);
}

QCoro::Task<> AvatarDiscs::settling(quint64 batch, QHash<QString, QString> avatars)
{
    const QPointer self(this);
    auto digesting = digests(avatars);
    const QHash<QString, QByteArray> digested = co_await digesting;
    if (!self)
        co_return;
    const QHash<QByteArray, Making> waiting = decodings(avatars, digested);
    QHash<QByteArray, QUrl> discs;
    for (auto each = waiting.cbegin(); each != waiting.cend(); ++each) {
        Making making = each.value();
        const std::optional<std::optional<QUrl>> disc = co_await making;
        if (!self)
            co_return;
        // Failure at either level becomes an empty address, stored like a disc, so a text that
        // makes no picture is not decoded again while a profile carries it.
        discs.insert(each.key(), disc.value_or(std::nullopt).value_or(QUrl()));
        // A later batch that joined this decoding holds its own copy of the future and is not
        // disturbed.
        m_making.remove(each.key());
    }
    // Texts handed over since wait for the discs they need themselves.
    if (batch != m_batch)
        co_return;
    // New discs go in before settle(), which removes from the whole table those no account
    // carries.
    m_discs.insert(discs);
    if (settle(avatars, digested))
        Q_EMIT made();
}

QCoro::Task<QHash<QString, QByteArray>> AvatarDiscs::digests(QHash<QString, QString> avatars) const
{
    QHash<QString, QByteArray> known;
    QHash<QString, QString> unknown;
    for (auto [user, text] : avatars.asKeyValueRange()) {
        const auto held = m_held.constFind(user);
        // Tests whether both strings share one buffer, not their characters. An equal text in
        // another buffer is merely hashed again.
        if (held != m_held.cend() && held->text.isSharedWith(text))
            known.insert(user, held->digest);
        else
            unknown.insert(user, text);
    }
    if (unknown.isEmpty())
        co_return known;
    // The job owns its copies, and no member is read after the await, so the object may be gone by
    // then.
    QFuture<QHash<QString, QByteArray>> making = OutsideReading::aside(
        [unknown, digest = m_digest, known]() mutable {
            for (auto [user, text] : unknown.asKeyValueRange())
                known.insert(user, digest(text));
            return known;
        },
        OutsideReading::Lane::shared);
    const QHash<QString, QByteArray> made = co_await making;
    co_return made;
}

QHash<QByteArray, AvatarDiscs::Making> AvatarDiscs::decodings(
    const QHash<QString, QString>& avatars, const QHash<QString, QByteArray>& digests)
{
    QHash<QByteArray, Making> decodings;
    for (auto [user, digest] : digests.asKeyValueRange()) {
        // Accounts with the same text share a digest, hence a single decoding.
        if (m_discs.contains(digest) || decodings.contains(digest))
            continue;
        auto making = m_making.constFind(digest);
        if (making == m_making.cend()) {
            making = m_making.insert(digest,
                OutsideReading::run(
                    [text = avatars.value(user)] { return AvatarImage::disc(text); }, OutsideReading::Lane::pictures));
        }
        decodings.insert(digest, *making);
    }
    return decodings;
}

bool AvatarDiscs::settle(const QHash<QString, QString>& avatars, const QHash<QString, QByteArray>& digests)
{
    QHash<QString, Held> held;
    // The size reveals removed accounts, the loop new or altered ones: going from A and B to A and
    // C keeps the size at 2, but C is not found.
    bool changed = digests.size() != m_held.size();
    for (auto [user, digest] : digests.asKeyValueRange()) {
        const auto before = m_held.constFind(user);
        changed = changed || before == m_held.cend() || before->digest != digest;
        held.insert(user, Held { avatars.value(user), digest });
    }
    m_held = std::move(held);
    // The discs of texts no profile carries any more go.
    QSet<QByteArray> carried;
    for (const Held& each : std::as_const(m_held))
        carried.insert(each.digest);
    m_discs.removeIf([&carried](const auto& disc) { return !carried.contains(disc.key()); });
    return changed;
}
