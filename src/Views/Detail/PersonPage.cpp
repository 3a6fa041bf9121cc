/*
 * Shows one person's roles and keeps their split between owned and other titles in step with the
 * library. A load goes from appeared() or setPersonID() through load() to fetch(), which awaits
 * the store and fills the shared RoleList that both filters read. Changes of the library take the
 * shorter path of followLibrary(), which only marks the roles again. A generation number, raised
 * with each new person, tells fetch() whether its answer is still wanted.
 */
#include "Detail/PersonPage.h"

#include "App/AppState.h"
#include "Detail/PersonTexts.h"
#include "Detail/RoleList.h"
#include "Store/LibraryStore.h"

// Both filters dereference m_roles, so it must stay declared before them in the class.
PersonPage::PersonPage(QObject* parent)
    : QObject(parent)
    , m_roles(new RoleList(this))
    , m_owned(new RoleFilter(*m_roles, true, this))
    , m_others(new RoleFilter(*m_roles, false, this))
{
}

void PersonPage::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    for (const QMetaObject::Connection& connection : m_libraryConnections)
        disconnect(connection);
    m_store = store;
    if (m_store)
        m_libraryConnections = { connect(m_store, &LibraryStore::itemsChanged, this, &PersonPage::followLibrary),
            connect(m_store, &LibraryStore::itemChanged, this, &PersonPage::followLibrary) };
    emit servicesChanged();
    // Also needed when the store becomes null: inLibrary() is then false for every role, so none
    // stays marked as owned.
    followLibrary();
}

void PersonPage::setAppState(AppState* appState)
{
    if (m_appState == appState)
        return;
    m_appState = appState;
    emit servicesChanged();
}

void PersonPage::setPersonID(qint64 personID)
{
    if (m_personID == personID)
        return;
    m_personID = personID;
    ++m_generation; // an answer about the previous person is dropped
    // The fetch for the previous person returns early and never resets this flag; left true, it
    // would make appeared() skip the new person's load.
    m_fetching = false;
    clear();
    emit personIDChanged();
    if (m_shown)
        load();
}

QString PersonPage::subtitle() const
{
    return PersonTexts::summary(m_roles->roles(), m_roles->ownedCount());
}

QString PersonPage::othersTitle() const
{
    return PersonTexts::othersTitle(m_roles->ownedCount());
}

bool PersonPage::showsEmptyState() const
{
    // m_isLoading starts out true, so the empty state does not show before a first load has ended.
    return !m_isLoading && m_roles->roles().isEmpty();
}

void PersonPage::appeared()
{
    m_shown = true;
    // The load under way, even one started before the page was left, brings the answer.
    if (!m_fetching)
        load();
}

void PersonPage::load()
{
    if (!m_store)
        return;
    // What the page shows stays until a fresh answer replaces it.
    const bool quietly = !m_roles->roles().isEmpty();
    if (!quietly) {
        clear();
        setLoading(true);
    }
    m_fetching = true;
    (void)fetch(m_personID, m_generation, quietly);
}

QCoro::Task<> PersonPage::fetch(qint64 personID, quint64 generation, bool quietly)
{
    const QPointer self(this);
    auto asking = m_store->filmography(personID);
    std::optional<TMDBClient::Filmography> answer = co_await asking;
    // A stale answer leaves m_fetching alone, as the flag may by now belong to the new person's
    // load.
    if (!self || generation != m_generation)
        co_return;
    m_fetching = false;
    if (answer) {
        m_biography = answer->biography;
        m_photo = answer->photo;
        m_roles->setRoles(
            PersonTexts::sorted(std::move(answer->roles)), [this](const PersonRole& role) { return inLibrary(role); });
        emit contentChanged();
    } else if (!quietly) {
        clear();
    }
    // Comes after the roles are set: the other way round, the empty state would show briefly
    // before they arrive.
    setLoading(false);
    emit loaded();
}

void PersonPage::clear()
{
    m_biography.reset();
    m_photo.reset();
    m_roles->setRoles({}, {});
    emit contentChanged();
}

void PersonPage::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit loadingChanged();
    emit contentChanged(); // the empty state depends on it
}

void PersonPage::followLibrary()
{
    // The summary and the grid's title use only the number of owned roles, so a change that leaves
    // that number the same needs no signal from here.
    const qsizetype ownedBefore = m_roles->ownedCount();
    m_roles->refreshOwnership([this](const PersonRole& role) { return inLibrary(role); });
    if (m_roles->ownedCount() != ownedBefore)
        emit contentChanged();
}

bool PersonPage::inLibrary(const PersonRole& role) const
{
    // The kind is part of the key because TMDB numbers films and series separately: the same id
    // can name one of each.
    return m_store && m_store->localItem(role.tmdbID, role.kind).has_value();
}

void PersonPage::open(const QString& roleID) const
{
    const std::optional<PersonRole> role = m_roles->role(roleID);
    if (!role || !m_appState)
        return;
    // Looked up again at the time of opening, so the route follows the library as it is now.
    const std::optional<LibraryItem> local = m_store ? m_store->localItem(role->tmdbID, role->kind) : std::nullopt;
    m_appState->push(local ? AppRoute::media(local->id()) : AppRoute::remote(role->tmdbID, role->kind));
}
