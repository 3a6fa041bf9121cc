/*
 * Fills the first-run page and keeps it current. The services come in through configure, directly
 * or by way of setContainer, and appear then starts load, a coroutine that fetches the film row,
 * the series row and the full record of the first film in turn. The feature getters derive their
 * texts from m_feature at each read, so featureChanged is enough to refresh them. The steps are
 * not stored: stepList computes them from the settings for both the display and the button
 * handler.
 */
#include "FirstRunModel.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

FirstRunModel::FirstRunModel(QObject* parent)
    : QObject(parent)
{
}

void FirstRunModel::setContainer(AppContainer* container)
{
    // Setting the same container again must not reconnect or announce anything. Only a non-null
    // container reaches configure, while servicesChanged follows every real change.
    if (container == m_container)
        return;
    m_container = container;
    if (container) {
        configure({ container->store(), container->appState(), container->settings(),
            HomeCatalogue::of(*container->store(), &container->availability()) });
    }
    Q_EMIT servicesChanged();
}

void FirstRunModel::configure(Services services)
{
    // The old connections go first; otherwise a replaced store or settings object would keep
    // signalling this model, and configuring twice with the same one would signal twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = std::move(services);
    // The wish label and symbol read the store live, so a wish list change is announced as a
    // feature change.
    if (m_services.store)
        m_connections << connect(
            m_services.store, &LibraryStore::wishlistChanged, this, &FirstRunModel::featureChanged);
    if (AppSettings* settings = m_services.settings) {
        // The list compiles because the four signals have the same member pointer type; a signal
        // with other parameters needs its own connect.
        for (auto signal : { &AppSettings::moviesFolderPathChanged, &AppSettings::seriesFolderPathChanged,
                 &AppSettings::frenchTrackersChanged, &AppSettings::tmdbKeyChanged })
            m_connections << connect(settings, signal, this, &FirstRunModel::stepsChanged);
    }
    Q_EMIT stepsChanged();
}

void FirstRunModel::appear()
{
    (void)load();
}

QCoro::Task<> FirstRunModel::load()
{
    // A filled film row marks the load as done. While the first fetch is still pending the row is
    // empty, so another call gets through and supersedes it.
    if (!m_films.entries().isEmpty() || !m_services.catalogue.trending)
        co_return;
    // Each load takes its own number: if load 1 is waiting when load 2 starts, m_run is 2 and load
    // 1 stops at its next check.
    const quint64 run = ++m_run;
    QPointer<FirstRunModel> self(this);
    setLoading(true);
    auto films = m_services.catalogue.trending(MediaKind::movie);
    const QList<MetadataCandidate> filmList = co_await films;
    // The page may be destroyed during any await, so self is tested before m_run, which is itself
    // a member. The same test follows each await below.
    if (!self || run != m_run)
        co_return;
    auto series = m_services.catalogue.trending(MediaKind::series);
    const QList<MetadataCandidate> seriesList = co_await series;
    if (!self || run != m_run)
        co_return;
    // Both rows are filled before loading is cleared, so whoever reacts to loadingChanged finds
    // the titles in place.
    m_films.setEntries(CatalogueEntries::unowned(filmList, MediaKind::movie, RowLimit));
    m_series.setEntries(CatalogueEntries::unowned(seriesList, MediaKind::series, RowLimit));
    setLoading(false);
    // The rows are already shown here; the featured title comes later and needs a first film to
    // ask about.
    if (filmList.isEmpty() || !m_services.catalogue.remoteDetail)
        co_return;
    auto detail = m_services.catalogue.remoteDetail(MediaKind::movie, filmList.first().id);
    std::optional<Media> feature = co_await detail;
    if (!self || run != m_run)
        co_return;
    // An absent record leaves the page without a feature, and the getters then fall back to their
    // empty or default texts.
    m_feature = std::move(feature);
    Q_EMIT featureChanged();
}

void FirstRunModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT loadingChanged();
}

QString FirstRunModel::featureTitle() const
{
    return m_feature ? m_feature->title : QString();
}

QStringList FirstRunModel::featureMeta() const
{
    QStringList meta;
    if (m_feature && m_feature->year)
        meta.append(QString::number(*m_feature->year));
    // With four genres only the first three are kept, in one piece: a 2020 film gives "2020" and
    // "A, B, C".
    if (m_feature && !m_feature->genres.isEmpty())
        meta.append(m_feature->genres.mid(0, 3).join(QStringLiteral(", ")));
    return meta;
}

QString FirstRunModel::featureOverview() const
{
    return m_feature ? m_feature->overview.value_or(QString()) : QString();
}

QString FirstRunModel::featureImage() const
{
    return m_feature ? m_feature->backdropURL.value_or(m_feature->posterURL.value_or(QString())) : QString();
}

QString FirstRunModel::featureSymbol() const
{
    return m_feature && m_feature->kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
}

bool FirstRunModel::isFeatureWished() const
{
    // A feature without a TMDB id is looked up as id 0.
    return m_feature && m_services.store && m_services.store->isWished(m_feature->tmdbID.value_or(0), m_feature->kind);
}

QString FirstRunModel::wishLabel() const
{
    return isFeatureWished() ? QStringLiteral("Dans ma liste") : QStringLiteral("À regarder plus tard");
}

QString FirstRunModel::wishSymbol() const
{
    return isFeatureWished() ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark");
}

void FirstRunModel::openFeature() const
{
    if (m_feature && m_feature->tmdbID && m_services.appState)
        m_services.appState->push(AppRoute::remote(*m_feature->tmdbID, m_feature->kind));
}

void FirstRunModel::toggleFeatureWish() const
{
    if (!m_feature || !m_feature->tmdbID || !m_services.store)
        return;
    // The wish list takes a catalogue candidate, so one is rebuilt from the full record, the title
    // standing in for a missing original title. No signal is sent here: the labels follow the
    // store's wishlistChanged.
    MetadataCandidate candidate;
    candidate.id = *m_feature->tmdbID;
    candidate.title = m_feature->title;
    candidate.originalTitle = m_feature->originalTitle.value_or(m_feature->title);
    candidate.year = m_feature->year;
    candidate.overview = m_feature->overview;
    candidate.posterURL = m_feature->posterURL;
    m_services.store->toggleWishlist(candidate, m_feature->kind);
}

QList<GettingStarted::Step> FirstRunModel::stepList() const
{
    const AppSettings* settings = m_services.settings;
    if (!settings)
        return GettingStarted::steps(false, false);
    using GettingStarted::KeyStep;
    // The key step appears only when a store is there and has no relay; without a store the list
    // keeps three steps.
    const bool relayed = !m_services.store || m_services.store->hasMetadataRelay();
    const KeyStep key = relayed ? KeyStep::none : settings->tmdbKey().isEmpty() ? KeyStep::toDo : KeyStep::done;
    return GettingStarted::steps(
        GettingStarted::foldersChosen(settings->moviesFolderPath(), settings->seriesFolderPath()),
        GettingStarted::sourcesActive(settings->frenchTrackers()), key);
}

QVariantList FirstRunModel::steps() const
{
    QVariantList list;
    // The action is left out of the map: a button sends back its step's number, and runStep finds
    // the action.
    for (const GettingStarted::Step& step : stepList()) {
        list.append(QVariantMap { { QStringLiteral("number"), step.number }, { QStringLiteral("title"), step.title },
            { QStringLiteral("explanation"), step.explanation }, { QStringLiteral("done"), step.done },
            { QStringLiteral("buttonTitle"), step.buttonTitle }, { QStringLiteral("link"), step.link } });
    }
    return list;
}

void FirstRunModel::runStep(int number)
{
    const QList<GettingStarted::Step> all = stepList();
    // Numbers start at 1 and refer to the list as it stands now: 2 is the key step in a list of
    // four, but the sources in a list of three.
    if (number < 1 || number > all.size())
        return;
    switch (all[number - 1].action) {
    case GettingStarted::Action::openSettings:
        Q_EMIT settingsRequested({});
        break;
    case GettingStarted::Action::openKeySettings:
        Q_EMIT settingsRequested(LibraryStore::MissingKeyPage);
        break;
    case GettingStarted::Action::discover:
        if (m_services.appState)
            m_services.appState->selectSection(SidebarSection::discover);
        break;
    }
}
