/*
 * Holds one title for its page and turns it into the values the QML sections bind to. Both ways of
 * creating the page end in start(), which makes the action, review and file helpers and subscribes
 * to the store. From then on followStore() replaces the held title when it differs, passes it to
 * the file list and signals the bindings. Commands read that same title and go out to the store,
 * the application state or the desktop. Before start() has run, the helpers and services are null,
 * which is why commands test for them.
 */
#include "TitlePage.h"

#include "App/AppState.h"
#include "Detail/RematchSearch.h"
#include "Detail/ReviewEditor.h"
#include "Detail/TitleActions.h"
#include "Detail/TitleFiles.h"
#include "Detail/TitleTexts.h"
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Player/PlayerWindowController.h"
#include "Services/Playback/NativePlayer.h"
#include "Store/LibraryStore.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>

TitlePage::TitlePage(QObject* parent)
    : QObject(parent)
{
}

TitlePage::TitlePage(LibraryActions::Services services, Clock& clock, const QString& mediaID,
    std::function<void(NativePlayer&)> presentPlayer, QObject* parent)
    : QObject(parent)
    , m_mediaID(mediaID)
{
    // Starting here sets m_actions, which turns a later componentComplete() or setMediaID() into a
    // no-op.
    start(services, clock, std::move(presentPlayer));
}

TitlePage::~TitlePage() = default;

void TitlePage::componentComplete()
{
    // Recorded before the early returns, so that an id set later knows it has to start the page
    // itself.
    m_complete = true;
    QQmlEngine* engine = qmlEngine(this);
    // A page without an id waits here; one that already has its helpers must not build them twice.
    if (!engine || m_mediaID.isEmpty() || m_actions)
        return;
    const int type = qmlTypeId("Vimbo", 1, 0, "LibraryActions");
    const auto* shared = engine->singletonInstance<LibraryActions*>(type);
    // start() dereferences the store and the playback coordinator, so both are required. The other
    // services may be null.
    if (!shared || !shared->store() || !shared->playback())
        return;
    LibraryActions::Services services { shared->store(), shared->playback(), shared->appState(), shared->settings(),
        shared->player() };
    // The player window is made after the screens: looked up when the button is pressed.
    QPointer<QQmlEngine> guarded(engine);
    AppSettings* settings = services.settings;
    // With the engine or the player window gone, the callback does nothing.
    start(services, Clock::system(), [guarded, settings](NativePlayer& player) {
        if (auto* window = guarded ? PlayerWindowController::of(*guarded) : nullptr)
            window->present(player, { settings && settings->playOnExternalDisplay(), false });
    });
}

void TitlePage::setMediaID(const QString& mediaID)
{
    if (mediaID == m_mediaID || m_actions)
        return; // a page shows one title for its whole life
    m_mediaID = mediaID;
    emit mediaIDChanged();
    // An id bound before completion is only stored; one that arrives afterwards has missed
    // componentComplete(), so it is run again.
    if (m_complete)
        componentComplete();
}

void TitlePage::start(LibraryActions::Services services, Clock& clock, std::function<void(NativePlayer&)> presentPlayer)
{
    m_services = services;
    // This copy is the fallback for a title that later disappears from the store.
    if (const auto found = services.store->item(m_mediaID))
        m_openedWith = *found;
    // When the store has no such title, the fallback is an empty item that still carries the
    // page's id.
    m_openedWith.media.id = m_mediaID;
    m_item = m_openedWith;
    // The helpers are children of the page and are destroyed with it.
    m_actions = new TitleActions(*services.store, *services.playback, m_mediaID, this);
    m_actions->followPlayer(services.player, std::move(presentPlayer));
    m_review = new ReviewEditor(*services.store, clock, m_mediaID, this);
    m_files = new TitleFiles(*services.store, *services.playback, this);
    m_files->show(m_item);
    m_clock = &clock;
    // Both store signals lead to the same slot, which looks the title up again whatever the signal
    // carries.
    connect(services.store, &LibraryStore::itemsChanged, this, &TitlePage::followStore);
    connect(services.store, &LibraryStore::itemChanged, this, &TitlePage::followStore);
    // Signalled last, so that bindings woken by it find the helpers, the item and the clock in
    // place.
    emit servicesChanged();
    emit itemChanged();
}

void TitlePage::followStore()
{
    std::optional<LibraryItem> found = m_services.store->item(m_mediaID);
    // A title missing from the store falls back to the version first opened, not to the latest one
    // seen.
    LibraryItem latest = found ? std::move(*found) : m_openedWith;
    // The store also signals for changes to other titles; stopping here spares a redraw and a new
    // disk check.
    if (latest == m_item)
        return;
    m_item = std::move(latest);
    // The file list is updated before the signal, so bindings don't see a new title beside old
    // files.
    m_files->show(m_item);
    emit itemChanged();
}

RematchSearch* TitlePage::rematch() const
{
    return m_rematch;
}

QVariantMap TitlePage::heroFor(const Media& media, MediaKind kind, const QString& metaLine)
{
    // The poster also stands in for a missing backdrop; with neither, both addresses are empty
    // strings.
    const QString poster = media.posterURL.value_or(QString());
    // A missing rating becomes an invalid QVariant, which QML can tell apart from a real rating of
    // 0.
    const auto optional = [](const auto& value) { return value ? QVariant(*value) : QVariant(); };
    return {
        { QStringLiteral("title"), media.title },
        { QStringLiteral("originalTitle"), TitleTexts::shownOriginalTitle(media.originalTitle, media.title) },
        { QStringLiteral("metaLine"), metaLine },
        { QStringLiteral("certification"), media.certification.value_or(QString()) },
        { QStringLiteral("posterURL"), poster },
        { QStringLiteral("backdropURL"), media.backdropURL.value_or(poster) },
        { QStringLiteral("symbol"), kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film") },
        { QStringLiteral("ratings"),
            QVariantMap { { QStringLiteral("imdbRating"), optional(media.imdbRating) },
                { QStringLiteral("imdbVotes"), optional(media.imdbVotes) },
                { QStringLiteral("rottenTomatoes"), optional(media.rottenTomatoes) },
                { QStringLiteral("tmdbRating"), optional(media.tmdbRating) },
                { QStringLiteral("tmdbVotes"), optional(media.tmdbVotes) },
                { QStringLiteral("metascore"), optional(media.metascore) } } },
    };
}

QVariantList TitlePage::castFaces(const QList<CastMember>& cast)
{
    // Keeps the order of the cast given. A missing character or photo becomes an empty string, so
    // each key is present.
    QVariantList faces;
    for (const CastMember& member : cast) {
        faces.append(QVariantMap { { QStringLiteral("personID"), member.id }, { QStringLiteral("name"), member.name },
            { QStringLiteral("character"), member.character.value_or(QString()) },
            { QStringLiteral("photo"), member.profilePath.value_or(QString()) },
            { QStringLiteral("help"), QStringLiteral("Voir la filmographie de ") + member.name } });
    }
    return faces;
}

QVariantMap TitlePage::hero() const
{
    const LibraryItem& item = currentItem();
    QVariantMap shown = heroFor(item.media, item.media.kind, TitleTexts::metaLine(item));
    // Added here because it depends on the library item's files, which heroFor() does not receive:
    // it gets only the media record.
    shown.insert(QStringLiteral("hasPrimaryFile"), item.primaryFile().has_value());
    return shown;
}

bool TitlePage::isSeries() const
{
    return currentItem().media.kind == MediaKind::series;
}

QString TitlePage::overview() const
{
    return currentItem().media.overview.value_or(QString());
}

qint64 TitlePage::tmdbID() const
{
    return currentItem().media.tmdbID.value_or(0);
}

QStringList TitlePage::genres() const
{
    return currentItem().media.genres;
}

bool TitlePage::showsBanner() const
{
    return TitleTexts::showsIdentificationProblem(currentItem().media);
}

QString TitlePage::bannerHeadline() const
{
    return TitleTexts::identificationHeadline(currentItem().media.metadataState);
}

QString TitlePage::bannerMessage() const
{
    return currentItem().media.metadataError.value_or(QString());
}

QVariantList TitlePage::cast() const
{
    return castFaces(currentItem().media.cast);
}

QVariantList TitlePage::detailRows() const
{
    QVariantList cells;
    // The page's clock is set by start(); a binding read earlier uses the system time.
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
    for (const TitleTexts::DetailRow& row : TitleTexts::detailRows(currentItem(), now))
        cells.append(QVariantMap { { QStringLiteral("label"), row.label }, { QStringLiteral("value"), row.value } });
    return cells;
}

QString TitlePage::deleteQuestion() const
{
    return QStringLiteral("Supprimer ") + FrenchText::quoted(currentItem().media.title) + QStringLiteral(" ?");
}

QString TitlePage::imdbAddress() const
{
    // An empty string means there is no address, and openIMDb() relies on that to do nothing.
    return TitleTexts::imdbAddress(currentItem().media, ImdbSite).value_or(QString());
}

QString TitlePage::tmdbAddress() const
{
    return TitleTexts::tmdbAddress(currentItem().media, TmdbSite).value_or(QString());
}

void TitlePage::setSelectedSeason(std::optional<qint64> season)
{
    // Stops a two-way binding from signalling again when it writes back the same season.
    if (season == m_selectedSeason)
        return;
    m_selectedSeason = season;
    emit selectedSeasonChanged();
}

QVariant TitlePage::selectedSeasonValue() const
{
    return m_selectedSeason ? QVariant(*m_selectedSeason) : QVariant();
}

void TitlePage::setSelectedSeasonValue(const QVariant& season)
{
    // Undefined and null both clear the selection, while 0 stays a season of its own: 0 selects
    // season 0, null selects none.
    setSelectedSeason(season.isValid() && !season.isNull() ? std::optional<qint64>(season.toLongLong()) : std::nullopt);
}

void TitlePage::appeared()
{
    // QML may show the page before its services are found, hence the tests on the helpers.
    if (m_review)
        m_review->load();
    // A season already chosen survives leaving the page and coming back. A title without seasons
    // leaves the selection empty.
    if (!m_selectedSeason) {
        const QList<qint64> seasons = currentItem().seasons();
        if (!seasons.isEmpty())
            setSelectedSeason(seasons.first());
    }
    if (m_files)
        m_files->show(m_item); // the files may have gone meanwhile
}

void TitlePage::disappeared()
{
    if (m_review)
        m_review->flush();
}

QUrl TitlePage::sectionSource(const QString& fileName)
{
    // QFile wants the ":/" form and QML the "qrc:/" form, so ":/a/B.qml" is tested and
    // "qrc:/a/B.qml" returned.
    const QString path = QStringLiteral(":/qt-project.org/imports/Vimbo/Detail/") + fileName;
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

void TitlePage::openPerson(qint64 personID, const QString& name) const
{
    if (m_services.appState)
        m_services.appState->push(AppRoute::person(personID, name));
}

void TitlePage::deleteFromDisk()
{
    // The item is passed by value, so the coroutine keeps its own copy when followStore() replaces
    // the held one.
    if (m_services.store)
        (void)deleteThenLeave(currentItem()); // outlives the page, which it leaves
}

QCoro::Task<> TitlePage::deleteThenLeave(LibraryItem item)
{
    // Copied out of the page before the wait: the page may be destroyed meanwhile, so nothing
    // after the co_await may touch its members. The guarded pointer also covers the application
    // state going away.
    QPointer<AppState> appState = m_services.appState;
    auto deleting = m_services.store->deleteFromDisk(item);
    // A title left with files that stayed on disk keeps its page; the store's banner says why.
    const bool titleLeft = co_await deleting;
    // Leave only the page's own route: the user may have gone elsewhere meanwhile.
    if (titleLeft && appState && !appState->path().isEmpty()
        && appState->path().last() == AppRoute::media(item.media.id))
        appState->popRoute();
}

void TitlePage::searchOtherRelease() const
{
    if (!m_services.appState)
        return;
    const Media& media = currentItem().media;
    ReleaseQuery query;
    // An absent or empty original title falls back to the displayed one, so the query does not
    // lose its title.
    query.title = media.originalTitle && !media.originalTitle->isEmpty() ? *media.originalTitle : media.title;
    query.year = media.year ? std::optional<int>(int(*media.year)) : std::nullopt;
    query.kind = media.kind;
    m_services.appState->setPendingDownload(PendingDownload::make(query, std::nullopt, media.posterURL));
}

void TitlePage::copyFilePath() const
{
    // Without a primary file the clipboard keeps what it held.
    const auto file = currentItem().primaryFile();
    if (!file)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(file->path);
}

void TitlePage::openIMDb() const
{
    if (const QString address = imdbAddress(); !address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void TitlePage::openTMDB() const
{
    if (const QString address = tmdbAddress(); !address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void TitlePage::retryIdentification() const
{
    // The page does not wait for the result; a changed title comes back through followStore().
    if (m_services.store)
        (void)m_services.store->refreshMetadata(MetadataScope::single(m_mediaID)); // the store's own work
}

void TitlePage::openRematch()
{
    if (!m_services.store)
        return;
    // An open search is closed first, so the page holds one at a time and its old results are not
    // shown again.
    closeRematch();
    m_rematch = new RematchSearch(*m_services.store, currentItem(), this);
    // Connected before the search starts, so that an early finish still closes the sheet.
    connect(m_rematch, &RematchSearch::finished, this, &TitlePage::closeRematch);
    emit rematchChanged();
    m_rematch->search();
}

void TitlePage::closeRematch()
{
    // Lets openRematch() call this whether or not a search is open.
    if (!m_rematch)
        return;
    m_rematch->close();
    // This can run from the search's own finished signal, so deletion waits for the event loop
    // instead of destroying the sender while it is emitting.
    m_rematch->deleteLater();
    // Cleared by hand because the object lives on until the deferred deletion, and bindings woken
    // by the signal must already read null.
    m_rematch = nullptr;
    emit rematchChanged();
}
