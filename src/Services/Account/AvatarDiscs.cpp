#include "Services/Account/AvatarDiscs.h"

#include "Platform/OutsideReading.h"
#include "Services/Account/AvatarImage.h"

#include <QCoroFuture>
#include <QPointer>

AvatarDiscs::AvatarDiscs(QObject* parent)
    : QObject(parent)
{
}

AvatarDiscs::~AvatarDiscs() = default;

QUrl AvatarDiscs::source(const QString& avatar) const
{
    return m_discs.value(avatar);
}

void AvatarDiscs::keep(const QSet<QString>& avatars)
{
    m_kept = avatars;
    m_discs.removeIf([this](const auto& disc) { return !m_kept.contains(disc.key()); });
    for (const QString& avatar : avatars) {
        if (!m_discs.contains(avatar) && !m_underWay.contains(avatar)) {
            m_underWay.insert(avatar);
            (void)making(avatar);
        }
    }
}

QCoro::Task<> AvatarDiscs::making(QString avatar)
{
    const QPointer self(this);
    QFuture<std::optional<std::optional<QUrl>>> reading
        = OutsideReading::run([avatar] { return AvatarImage::disc(avatar); }, OutsideReading::Lane::pictures);
    const std::optional<std::optional<QUrl>> disc = co_await reading;
    if (!self)
        co_return;
    m_underWay.remove(avatar);
    // A text no profile carries any more is not kept.
    if (!m_kept.contains(avatar))
        co_return;
    m_discs.insert(avatar, disc.value_or(std::nullopt).value_or(QUrl()));
    Q_EMIT made();
}
