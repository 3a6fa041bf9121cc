// Searching, adding and scheduling from the release picker.
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Services/Account/AccountService.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Store/LibraryStore.h"
#include "Views/Downloads/DownloadRowTexts.h"
#include "Views/Downloads/ReleasePicker.h"
#include "Views/Downloads/ReleasePickerRules.h"
#include "Views/Downloads/ScheduleChoice.h"
#include "Views/Downloads/SharedDownloadProposal.h"

namespace {

// The callers can get here after a long wait, when the store may be gone; the QPointer is then
// null and the banner is dropped.
void postBanner(const QPointer<LibraryStore>& store, BannerMessage::Kind kind, const QString& text)
{
    if (store)
        store->postBanner(kind, text);
}

} // namespace

// The task is discarded on purpose: a QCoro coroutine starts running at once and continues without
// its Task object.
void ReleasePicker::appeared()
{
    (void)runAppearance();
}

// Puts the request's title back in the refine field, then stops early under the same engine test
// that makes content() report engineMissing. No member is touched after the wait, so the picker
// may be destroyed meanwhile.
QCoro::Task<> ReleasePicker::runAppearance()
{
    m_manualQuery = m_request.query.title;
    Q_EMIT manualQueryChanged();
    // A sheet made while no request is pending (its closing) searches nothing.
    if (m_request.query.title.isEmpty() || !m_services.engine || !m_services.engine->locateDaemon())
        co_return;
    (void)m_services.engine->start();
    auto loading = loadResults();
    co_await loading;
}

// Runs three waits in a row: the free-text search, the probe, then the relevance ranking. After
// each one it checks that the picker still exists and is still open before touching a member.
QCoro::Task<> ReleasePicker::loadResults()
{
    // The picker can be destroyed during a wait, and a raw this cannot tell; the QPointer turns
    // null.
    const QPointer<ReleasePicker> self(this);
    // close() raises m_generation, so the value captured here stops matching and isCurrent() turns
    // away later answers.
    const int generation = m_generation;
    m_isSearching = true;
    m_errorText.reset();
    m_sources = {};
    m_searchedFor = m_request.query;
    // Announced before the first wait, so the sheet shows the searching state while the sources
    // are being asked.
    changed();
    if (!hasSources() || !m_services.availability) {
        m_errorText = QStringLiteral("Aucune source active.");
        m_isSearching = false;
        changed();
        co_return;
    }
    // The free-text list only grows: a shorter report never replaces a longer list.
    auto searching = m_services.availability->freeSearch(
        m_request.query.title, m_request.query.kind, [self, generation](const QList<ReleaseResult>& report) {
            if (!self || !self->isCurrent(generation))
                return;
            // With 12 releases listed, a report of 8 or 12 is ignored and one of 15 replaces the
            // list. An empty list accepts any report.
            if (!self->m_results.isEmpty() && self->m_results.size() >= report.size())
                return;
            self->m_results = report;
            self->changed();
        });
    const ReleaseAvailability::SearchOutcome found = co_await searching;
    // self is tested first because isCurrent() reads members, which must not happen on a destroyed
    // picker.
    if (!self || !isCurrent(generation))
        co_return;
    auto probing = m_services.availability->probe(m_request.query);
    const Availability availability = co_await probing;
    if (!self || !isCurrent(generation))
        co_return;
    // The probe stops at its first relevant answer: the relevant releases the free text brought
    // from slower sources stay, ranked with the probe's. Without any, the list is what comes
    // closest, said so: the free text's releases are then other titles.
    auto judging = m_services.availability->relevant(found.releases + availability.results, m_request.query);
    QList<ReleaseResult> relevant = co_await judging;
    if (!self || !isCurrent(generation))
        co_return;
    // Replaces the partial list even when nothing is relevant, because shown() falls back to
    // m_approximate only when m_results is empty.
    m_results = std::move(relevant);
    // The probe's near matches come first. If it has 4 and the free text found 9, those 4 are
    // kept; if it has none, the 9 are.
    m_approximate = availability.approximate.isEmpty() ? found.releases : availability.approximate;
    // Both searches count: the tally joins what became of the sources in each of them.
    m_sources = found.sources.joined(availability.sources);
    m_isSearching = false;
    changed();
}

// A field holding only blanks starts no search.
void ReleasePicker::runManualSearch()
{
    const QString text = trimmedQuery();
    if (!text.isEmpty())
        (void)searchText(text);
}

// Searches the typed text alone, with no probe or relevance ranking afterwards. The text is taken
// by value because it is used again after the wait, when a caller's string could be gone.
QCoro::Task<> ReleasePicker::searchText(QString text)
{
    const QPointer<ReleasePicker> self(this);
    if (!m_services.availability)
        co_return;
    m_isSearching = true;
    m_errorText.reset();
    // Both lists have to go: with only m_results cleared, shown() would fall back to the previous
    // search's approximate releases.
    m_approximate.clear();
    m_results.clear();
    m_sources = {};
    // Only title and kind are set, so the request's year, season and episode play no part in
    // judging these results. m_request stays as it was, and requestFor still compares with it.
    m_searchedFor = ReleaseQuery { .title = text, .kind = m_request.query.kind };
    changed();
    auto searching
        = m_services.availability->freeSearch(text, m_request.query.kind, [self](const QList<ReleaseResult>& report) {
              if (!self || self->m_closed)
                  return;
              self->m_results = report;
              self->m_isSearching = true;
              self->changed();
          });
    const ReleaseAvailability::SearchOutcome found = co_await searching;
    if (!self || m_closed)
        co_return;
    m_results = found.releases;
    m_sources = found.sources;
    m_isSearching = false;
    // Set only when nothing was found, and emptyMessage then shows it in place of the general
    // message.
    if (m_results.isEmpty())
        m_errorText = ReleasePickerRules::nothingFoundFor(text, m_sources);
    changed();
}

// Also called after a successful add or schedule. The flag and the generation change before the
// signal goes out, so an answer arriving during or after it is already refused. Nothing sets
// m_closed back, so a closed picker stays closed.
void ReleasePicker::close()
{
    m_closed = true;
    ++m_generation;
    Q_EMIT closeRequested();
}

void ReleasePicker::addRow(int row)
{
    const QList<ReleaseResult> visible = visibleResults();
    // One operation at a time, and the row is checked because the list may have shrunk since the
    // view drew it.
    if (!m_isAdding && row >= 0 && row < visible.size())
        (void)add(visible[row]);
}

void ReleasePicker::addBest()
{
    if (const std::optional<ReleaseResult> release = best(); release && !m_isAdding)
        (void)add(*release);
}

void ReleasePicker::scheduleRow(int row, const QString& choice)
{
    const QList<ReleaseResult> visible = visibleResults();
    const QDateTime at = ScheduleChoice::dateFor(choice, QDateTime::currentDateTime());
    // A label that yields no valid date schedules nothing.
    if (!m_isAdding && row >= 0 && row < visible.size() && at.isValid())
        (void)schedule(visible[row], at);
}

// shareRow dereferences the shared and social services on the strength of this test, so both
// checks have to stay.
bool ReleasePicker::canShare() const
{
    return m_services.shared && m_services.social && m_services.account && m_services.account->isSignedIn();
}

void ReleasePicker::shareRow(int row)
{
    const QList<ReleaseResult> visible = visibleResults();
    // Besides the row bounds, it refuses a second proposal while one is open, and a release for
    // which the rules give a reason not to share.
    if (!canShare() || m_isSharing || row < 0 || row >= visible.size()
        || !ReleasePickerRules::shareRefusal(visible[row]).isEmpty())
        return;
    // The view may still be bound to the previous proposal until proposalChanged is emitted, so
    // its deletion waits for the event loop.
    if (m_proposal)
        m_proposal->deleteLater();
    const PendingDownload request = requestFor(visible[row]);
    // The proposal is a child of the picker and is destroyed with it. It takes its query and
    // poster from requestFor, so a release of another title is not proposed under the requested
    // title's poster.
    m_proposal = new SharedDownloadProposal(*m_services.shared, *m_services.social, visible[row], request.query,
        request.posterURL, m_services.clock ? *m_services.clock : Clock::system(), this);
    connect(m_proposal, &SharedDownloadProposal::closeRequested, this, &ReleasePicker::closeProposal);
    m_isSharing = true;
    Q_EMIT proposalChanged();
}

void ReleasePicker::closeProposal()
{
    // m_proposal is kept on closing; only the flag drops, and a second close emits nothing.
    if (!m_isSharing)
        return;
    m_isSharing = false;
    Q_EMIT proposalChanged();
}

// Records the release's id so that republish() can mark its row, and clears the error of an
// earlier attempt.
void ReleasePicker::beginOperation(const ReleaseResult& release)
{
    m_isAdding = true;
    m_addingID = release.id;
    m_errorText.reset();
    changed();
}

// Emits nothing itself: the caller first settles the error text, then calls changed() once.
void ReleasePicker::endOperation()
{
    m_isAdding = false;
    m_addingID.reset();
}

// The add outlives the sheet: its banner reaches the main window even after "Fermer".
QCoro::Task<> ReleasePicker::add(ReleaseResult release)
{
    // What is needed after the waits is held in locals from here on, because the picker may be
    // destroyed before the engine answers.
    const QPointer<ReleasePicker> self(this);
    const QPointer<DownloadEngine> engine = m_services.engine;
    const QPointer<LibraryStore> store = m_services.store;
    // Request, label and folder are fixed before the first wait, so a later change of the picker's
    // request cannot redirect this download.
    const PendingDownload request = requestFor(release);
    const QString label = request.label();
    const QString folder = folderFor(request, release.title);
    beginOperation(release);
    postBanner(
        store, BannerMessage::Kind::info, QStringLiteral("Récupération de ") + FrenchText::quoted(label) + QStringLiteral("…"));
    if (!engine)
        co_return;
    if (!engine->isRunning()) {
        auto starting = engine->start();
        co_await starting;
    }
    // Checked again after the wait, since the engine may have failed to start or have been
    // destroyed meanwhile.
    if (!engine || !engine->isRunning()) {
        if (self) {
            const QString error = engine ? engine->lastErrorText() : QString();
            m_errorText = error.isEmpty() ? QStringLiteral("Le moteur de téléchargement n'a pas démarré.") : error;
            endOperation();
            changed();
        }
        co_return;
    }
    auto adding = engine->add(release, request.query, folder, request.posterURL);
    const bool added = co_await adding;
    // Posted before the test on self, so that the success is announced even when the sheet is
    // gone.
    if (added)
        postBanner(store, BannerMessage::Kind::success, FrenchText::quoted(label) + QStringLiteral(" ajouté aux téléchargements."));
    if (!self)
        co_return;
    // Clears the busy state on success and failure alike; otherwise addRow, addBest and
    // scheduleRow would go on refusing.
    endOperation();
    if (added) {
        changed();
        close();
        co_return;
    }
    const QString error = engine ? engine->lastErrorText() : QString();
    m_errorText = error.isEmpty() ? QStringLiteral("Le torrent n'a pas pu être ajouté.") : error;
    changed();
}

// Follows the same course as add(), with copies taken before the waits, but posts no banner at the
// start.
QCoro::Task<> ReleasePicker::schedule(ReleaseResult release, QDateTime at)
{
    const QPointer<ReleasePicker> self(this);
    const QPointer<DownloadEngine> engine = m_services.engine;
    const QPointer<LibraryStore> store = m_services.store;
    const PendingDownload request = requestFor(release);
    const QString folder = folderFor(request, release.title);
    beginOperation(release);
    if (!engine)
        co_return;
    if (!engine->isRunning()) {
        auto starting = engine->start();
        co_await starting;
    }
    if (!engine)
        co_return;
    // Called whether or not the engine came up; a false result is turned into text by refusalText
    // below.
    auto scheduling = engine->schedule(release, request.query, folder, at, request.posterURL);
    const bool scheduled = co_await scheduling;
    if (scheduled) {
        postBanner(store, BannerMessage::Kind::success,
            FrenchText::quoted(request.label()) + QStringLiteral(" démarrera ") + DownloadRowTexts::shortTime(at)
                + QLatin1Char('.'));
    }
    // The banner needs only the store; from here on members are touched, so the picker has to
    // exist.
    if (!self)
        co_return;
    endOperation();
    if (scheduled) {
        changed();
        close();
        co_return;
    }
    // On failure the sheet stays open with the reason, so another release or time can be tried.
    m_errorText = refusalText(engine ? engine->lastErrorText() : QString(), request.label());
    changed();
}

// A refusal with no engine error still says so.
QString ReleasePicker::refusalText(const QString& engineError, const QString& label)
{
    return engineError.isEmpty() ? FrenchText::quoted(label) + QStringLiteral(" n'a pas pu être programmé.") : engineError;
}
