/*
 * Feeds the profile header from three sources that can be set in any order or be missing: the
 * social service, the account and the library store. Each setter ties its source's signals to
 * identityChanged or countersChanged, and the getters compute their value afresh from the sources
 * at each read, so little is cached here. The name and the copied mark are the only values held.
 * Opening the sheet and saving a photo run as coroutines, which must allow for objects that vanish
 * while they wait.
 */
#include "ProfileHeader.h"

#include "Components/CardTexts.h"
#include "Components/SourceBinding.h"
#include "FriendFaces.h"
#include "Models/FrenchCount.h"
#include "Platform/Background.h"
#include "ProfileFavorites.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Store/LibraryStore.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <algorithm>

namespace {

// Decoding a photo of more pixels than this is refused (a 64-megapixel camera still fits).
constexpr int MaximumPhotoMegapixels = 256;

} // namespace

ProfileHeader::ProfileHeader(QObject* parent)
    : QObject(parent)
{
}

void ProfileHeader::setSocial(SocialService* social)
{
    // The new source's later changes are wired in the callback; the signals below cover the switch
    // itself, since values read from the old source are stale at once.
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        connect(source, &SocialService::profileChanged, this, &ProfileHeader::identityChanged);
        connect(source, &SocialService::avatarsChanged, this, &ProfileHeader::identityChanged);
        connect(source, &SocialService::friendsChanged, this, &ProfileHeader::countersChanged);
    });
    if (!moved)
        return;
    emit socialChanged();
    emit identityChanged();
    emit countersChanged();
}

void ProfileHeader::setAccount(AccountService* account)
{
    const bool moved = rebindSource(this, m_account, account, [this](AccountService* source) {
        connect(source, &AccountService::sessionChanged, this, &ProfileHeader::identityChanged);
    });
    if (!moved)
        return;
    emit accountChanged();
    emit identityChanged();
}

void ProfileHeader::setStore(LibraryStore* store)
{
    if (!ProfileFavorites::follow(this, m_store, store, &ProfileHeader::countersChanged))
        return;
    emit storeChanged();
    emit countersChanged();
}

QUrl ProfileHeader::avatarSource() const
{
    // The profile is an optional, so it is tested before being dereferenced; without one the
    // address is empty.
    return m_social && m_social->profile() ? m_social->avatarSource(*m_social->profile()) : QUrl();
}

QString ProfileHeader::initial() const
{
    return FriendFaces::initial(m_social ? m_social->handle() : QString());
}

bool ProfileHeader::owner() const
{
    return m_social && m_social->hasProfile() && FriendFaces::isOwner(m_social->handle());
}

QString ProfileHeader::handleLine() const
{
    if (m_social && m_social->hasProfile())
        return u'@' + m_social->handle();
    return m_account ? m_account->email() : QString();
}

void ProfileHeader::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

int ProfileHeader::vusCount(const QList<LibraryItem>& items)
{
    return static_cast<int>(std::count_if(items.cbegin(), items.cend(),
        [](const LibraryItem& item) { return item.isAllWatched(); }));
}

QString ProfileHeader::counterLabel(qsizetype count, const QString& plural, const QString& singular)
{
    return FrenchCount::isPlural(count) ? plural : singular;
}

QVariantList ProfileHeader::counters() const
{
    // A missing source counts as 0, so the three counters are present from the start and keep
    // their order.
    const qsizetype favorites = m_store ? m_store->favorites().size() : 0;
    const qsizetype friends = m_social ? m_social->friends().size() : 0;
    const qsizetype watched = m_store ? vusCount(m_store->items()) : 0;
    auto counter = [](qsizetype value, const QString& plural, const QString& singular) {
        return QVariantMap { { QStringLiteral("value"), value },
            { QStringLiteral("label"), counterLabel(value, plural, singular) } };
    };
    return { counter(favorites, QStringLiteral("coups de cœur"), QStringLiteral("coup de cœur")),
        counter(friends, QStringLiteral("amis"), QStringLiteral("ami")),
        counter(watched, QStringLiteral("vus"), QStringLiteral("vu")) };
}

std::optional<LibraryItem> ProfileHeader::backdropTitle(const QList<LibraryItem>& favorites)
{
    // A favourite with a backdrop wins over earlier ones without: if only the third of four has
    // one, the third is taken.
    const auto wide = std::find_if(favorites.cbegin(), favorites.cend(),
        [](const LibraryItem& item) { return item.media.backdropURL.has_value(); });
    if (wide != favorites.cend())
        return *wide;
    if (favorites.isEmpty())
        return std::nullopt;
    return favorites.first();
}

QVariantMap ProfileHeader::backdrop() const
{
    const std::optional<LibraryItem> title = m_store ? backdropTitle(m_store->favorites()) : std::nullopt;
    if (!title)
        return { { QStringLiteral("shown"), false }, { QStringLiteral("url"), QString() },
            { QStringLiteral("symbol"), QStringLiteral("film") } };
    const Media& media = title->media;
    // Falls back from the backdrop to the poster, then to an empty address. `shown` stays true
    // even then, with `symbol` there to stand for the artwork.
    return { { QStringLiteral("shown"), true },
        { QStringLiteral("url"), media.backdropURL.value_or(media.posterURL.value_or(QString())) },
        { QStringLiteral("symbol"), CardTexts::artworkSymbol(*title) } };
}

void ProfileHeader::open()
{
    if (m_social)
        (void)opening();
}

QCoro::Task<> ProfileHeader::opening()
{
    // Taken before the wait, because the coroutine's own `this` does not keep the header alive.
    const QPointer self(this);
    co_await m_social->refresh();
    // The refresh can outlast both the header and the service, so both are tested before any
    // member is used.
    if (!self || !m_social)
        co_return;
    const std::optional<VimboProfile>& profile = m_social->profile();
    // Runs after the refresh, so it replaces whatever the name field held, including text entered
    // during the wait; without a display name the field becomes empty.
    setName(profile ? profile->displayName.value_or(QString()) : QString());
}

void ProfileHeader::submitName()
{
    if (m_social)
        (void)m_social->setDisplayName(m_name.trimmed());
}

void ProfileHeader::copyHandle()
{
    const QString text = m_social && m_social->hasProfile() ? u'@' + m_social->handle() : QString();
    QGuiApplication::clipboard()->setText(text);
    if (!m_copied) {
        m_copied = true;
        emit copiedChanged();
    }
}

std::optional<QImage> ProfileHeader::readPhoto(const QString& path)
{
    const QFileInfo info(path);
    // Checked before any decoding, so that an oversized file costs only a look at its metadata. A
    // file of exactly 40 MiB still passes.
    if (!info.isFile() || info.size() > MaximumPhotoBytes)
        return std::nullopt;
    QImageReader reader(path);
    // Qt takes this limit in MiB. At 4 bytes a pixel, 256 megapixels need 256 * 4 = 1024 MiB; a
    // larger image makes the read below fail.
    reader.setAllocationLimit(MaximumPhotoMegapixels * 4);
    // Applies the orientation stored in the photo's metadata, without which many phone photos
    // would come out sideways.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

void ProfileHeader::choosePhoto(const QUrl& file)
{
    if (m_social && file.isLocalFile())
        (void)savingPhoto(file.toLocalFile());
}

QCoro::Task<> ProfileHeader::savingPhoto(QString path)
{
    // Copied before the first wait: the photo goes to the service held when it was chosen, even if
    // setSocial switches meanwhile. No member is used after that, so the header may be destroyed
    // during the read without harm.
    const QPointer<SocialService> social = m_social;
    // Named: g++ 12 destroys temporaries of a co_await expression twice.
    QFuture<std::optional<QImage>> reading = Background::run([path] { return readPhoto(path); });
    std::optional<QImage> image = co_await reading;
    if (image && social) {
        // The task has a name for the same reason as the future above.
        auto saving = social->setAvatar(std::move(image));
        co_await saving;
    }
}
