/*
 * Links a screen to the shared services and answers its questions about the session, with neutral
 * values while a service is absent. The services come through setServices(), called directly or by
 * componentComplete() once QML has built the object. From then on the watch service's and the
 * account's signals all merge into `changed`, which the common properties use. Subclasses add
 * their own connections in servicesSet().
 */
#include "WatchScreenModel.h"

#include "Models/MediaKey.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/WatchTogetherService.h"
#include "Store/LibraryStore.h"

#include <QQmlEngine>

WatchScreenModel::WatchScreenModel(QObject* parent)
    : QObject(parent)
{
}

void WatchScreenModel::componentComplete()
{
    QQmlEngine* engine = qmlEngine(this);
    // Services given beforehand win over the engine's; an object outside any engine keeps null
    // services.
    if (m_given || !engine)
        return;
    const int type = qmlTypeId("Vimbo", 1, 0, "LibraryActions");
    // The services are borrowed from the engine's LibraryActions singleton, so these screens work
    // on the same objects; if it can't be had, they stay unset.
    if (const auto* shared = engine->singletonInstance<LibraryActions*>(type))
        setServices(shared->services());
}

void WatchScreenModel::setServices(const LibraryActions::Services& services)
{
    // Set before anything else, so that a later componentComplete() leaves these services in
    // place.
    m_given = true;
    m_services = services;
    if (auto* watch = m_services.watchTogether) {
        // The loop variable has a single type, so a signal added to this list must have the same
        // signature as the others.
        for (auto signal : { &WatchTogetherService::roleChanged, &WatchTogetherService::sessionChanged,
                 &WatchTogetherService::participantsChanged, &WatchTogetherService::isWorkingChanged,
                 &WatchTogetherService::lastErrorChanged })
            connect(watch, signal, this, &WatchScreenModel::changed);
    }
    if (m_services.account)
        connect(m_services.account, &AccountService::sessionChanged, this, &WatchScreenModel::changed);
    // Runs once m_services is filled, as overrides read it, and before `changed`, so their
    // connections exist when QML reads again.
    servicesSet();
    emit changed();
}

WatchScreen::Situation WatchScreenModel::situation() const
{
    return WatchScreen::situationOf(m_services.account, m_services.watchTogether);
}

bool WatchScreenModel::hasSession() const
{
    return watch() && watch()->session();
}

bool WatchScreenModel::isWorking() const
{
    return watch() && watch()->isWorking();
}

bool WatchScreenModel::isHost() const
{
    return watch() && watch()->role() == WatchTogetherService::Role::host;
}

QString WatchScreenModel::sessionCode() const
{
    return watch() ? watch()->code() : QString();
}

QString WatchScreenModel::lastError() const
{
    return watch() ? watch()->lastError().value_or(QString()) : QString();
}

void WatchScreenModel::leave()
{
    if (watch())
        (void)watch()->leave();
}

QStringList WatchScreenModel::participantNames() const
{
    QStringList names;
    if (watch()) {
        for (const QString& name : watch()->participantNames())
            names.append(WatchScreen::participantName(name));
    }
    return names;
}

void WatchScreenModel::hostTitle(const QString& mediaID)
{
    const std::optional<LibraryItem> item = m_services.store ? m_services.store->item(mediaID) : std::nullopt;
    // An ID the library doesn't hold opens nothing and reports nothing; the item is needed for the
    // key, title and poster sent below.
    if (!watch() || !item)
        return;
    const Media& media = item->media;
    (void)watch()->host(MediaKey::make(media.kind, media.tmdbID, media.title, media.year), media.title, media.posterURL);
}
