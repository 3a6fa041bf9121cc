// What the phone finds through the program: releases to start, and the TMDB catalogue around the
// library (reviews, similar titles, searches, people, suggestions, the discover feed).
#include "App/AppContainer.h"
#include "Design/Format.h"
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Services/Download/DiscoverFeed.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Remote/JsonWriter.h"
#include "Services/Remote/RemoteBrowsing.h"
#include "Services/Remote/RemoteDownloads.h"
#include "Store/LibraryStore.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// These two stand in for an answer when the container has gone during a wait; the list is also
// what an empty discover page sends.
const QByteArray EmptyObject = "{}";
const QByteArray EmptyList = "[]";
// Bounds both the answer sent to the phone and the proposals remembered for lancerPourLeTelephone.
constexpr qsizetype MostProposals = 30;
// Identifications of a discover page asked of TMDB at once.
constexpr int Identifications = 6;

MediaKind kindOf(bool serie)
{
    return serie ? MediaKind::series : MediaKind::movie;
}

// The same text is the key in m_propositions and the identifier sent to the phone. The lookup is
// case-sensitive, so both must come from here: upper case, no braces.
QString identifiantOf(const ReleaseResult& release)
{
    return release.id.toString(QUuid::WithoutBraces).toUpper();
}

// Filled by position, in the order of the fields of Proposition. A size below 1 byte is shown as a
// dash though the raw number is still sent, and an unknown seeder count becomes 0.
RemoteDownloads::Proposition propositionOf(const ReleaseResult& release, bool recommandee)
{
    return { identifiantOf(release), release.title,
        release.sizeBytes >= 1 ? Format::fileSize(release.sizeBytes) : u"—"_s, release.sizeBytes,
        release.seeders.value_or(0), release.source, release.isPublicSource, recommandee };
}

// A failed request counts as one that found nothing, so callers go on without a separate error
// path.
QList<MetadataCandidate> candidatesOr(const MetadataService::Candidates& answer)
{
    return answer ? answer.value() : QList<MetadataCandidate> {};
}

} // namespace

// Films and series go into one set, and items without a TMDB id are left out. It is built afresh
// from the store at each call, so it reflects the library at that moment.
QSet<qint64> AppContainer::tmdbIDsDeLaBibliotheque() const
{
    QSet<qint64> owned;
    for (const QList<LibraryItem>* items : { &m_store->movies(), &m_store->series() }) {
        for (const LibraryItem& item : *items) {
            if (item.media.tmdbID)
                owned.insert(*item.media.tmdbID);
        }
    }
    return owned;
}

// One of the four kinds of source is enough. The answer only picks the message shown for an empty
// search; it does not stop the search itself.
bool AppContainer::aDesSourcesDePublications() const
{
    return !m_releaseSearch->enabledSources().isEmpty() || !m_settings->publicIndexURL().isEmpty()
        || !m_settings->frenchTrackers().isEmpty() || !m_settings->pirateBayURL().isEmpty();
}

// The text is taken by value because the coroutine still reads it after the wait, when the
// caller's string may be gone. The container may be destroyed during that wait too, hence the
// check on self before any member is touched.
QCoro::Task<QByteArray> AppContainer::chercherPourLeTelephone(QString texte, bool serie)
{
    const QPointer<AppContainer> self(this);
    ReleaseQuery query;
    query.title = texte;
    query.kind = kindOf(serie);
    // The search ranks what it found for this very query, off the interface thread.
    auto search = m_availability->freeSearch(texte, query.kind);
    const ReleaseAvailability::SearchOutcome found = co_await search;
    if (!self)
        co_return EmptyList;
    // Only what the phone is sent can come back to be started.
    const QList<ReleaseResult> sent = found.releases.first(std::min(MostProposals, found.releases.size()));
    // Each search replaces the proposals of the one before, so an identifier from an older answer
    // no longer starts anything. The query is remembered along with them, because the engine needs
    // it when a release is added.
    m_propositions.clear();
    for (const ReleaseResult& release : sent)
        m_propositions.insert(identifiantOf(release), release);
    m_derniereRequete = query;

    RemoteDownloads::Reponse reponse;
    // The search returns its releases ranked, so the first one, and only it, is marked as
    // recommended.
    for (qsizetype i = 0; i < sent.size(); ++i)
        reponse.propositions.append(propositionOf(sent.at(i), i == 0));
    // The causes are told apart from the narrowest to the widest: nothing configured, then sources
    // that all stayed silent, then sources that answered without a match. Testing the last one
    // first would hide the other two.
    if (sent.isEmpty()) {
        if (!aDesSourcesDePublications())
            reponse.erreur
                = u"Aucune source configurée. Ajoutez‑en dans Réglages › Téléchargements sur l'ordinateur."_s;
        else if (found.sources.noneAnswered())
            reponse.erreur = u"Aucune source n'a répondu : vérifiez la connexion de l'ordinateur à Internet."_s;
        else
            reponse.erreur = u"Aucune publication trouvée pour "_s + FrenchText::quoted(texte) + u"."_s;
    }
    co_return JsonWriter::document(reponse);
}

// Starts a release that the last search proposed. The result is false when the identifier is not
// among the remembered proposals, when no search has completed yet, or when the folder for that
// kind is not set; otherwise it is the engine's own answer.
QCoro::Task<bool> AppContainer::lancerPourLeTelephone(QString identifiant)
{
    const auto remembered = m_propositions.constFind(identifiant);
    if (remembered == m_propositions.constEnd() || !m_derniereRequete)
        co_return false;
    const ReleaseQuery query = *m_derniereRequete;
    // The kind asked for in the last search, not the release, decides between the series and the
    // films folder.
    const std::optional<QString> folder
        = query.kind == MediaKind::series ? m_settings->seriesFolderPath() : m_settings->moviesFolderPath();
    if (!folder)
        co_return false;
    auto adding = m_downloads->add(*remembered, query, *folder, std::nullopt);
    co_return co_await adding;
}

QCoro::Task<QByteArray> AppContainer::complementsPourLeTelephone(QString mediaID)
{
    // An unknown item and one without a TMDB id both get a default-built document rather than the
    // bare empty object, so the phone still reads the usual fields.
    const std::optional<LibraryItem> item = m_store->item(mediaID);
    if (!item || !item->media.tmdbID)
        co_return JsonWriter::document(RemoteExtras::Charge {});
    const QPointer<AppContainer> self(this);
    const MediaKind kind = item->media.kind;
    const qint64 tmdbID = *item->media.tmdbID;
    auto reviewsAsked = m_store->reviews(kind, tmdbID);
    const QList<TMDBReview> reviews = co_await reviewsAsked;
    if (!self)
        co_return EmptyObject;
    // Asked only once the reviews are in. Each wait is followed by its own check, as the container
    // can go during either.
    auto similarAsked = m_store->recommendations(kind, tmdbID);
    const QList<MetadataCandidate> similar = co_await similarAsked;
    if (!self)
        co_return EmptyObject;
    co_return JsonWriter::document(RemoteBrowsing::charge(reviews, similar, tmdbIDsDeLaBibliotheque()));
}

// A search that fails and one without a match look the same to the phone: both pass an empty list
// of candidates on. The owned ids are read after the wait, so a title added meanwhile is counted.
QCoro::Task<QByteArray> AppContainer::explorerPourLeTelephone(QString texte, bool serie)
{
    const QPointer<AppContainer> self(this);
    auto search = m_store->metadata().searchCandidates(kindOf(serie), texte);
    const MetadataService::Candidates found = co_await search;
    if (!self)
        co_return EmptyList;
    co_return JsonWriter::document(
        RemoteBrowsing::voisins(candidatesOr(found), tmdbIDsDeLaBibliotheque(), RemoteBrowsing::MostFound));
}

QCoro::Task<QByteArray> AppContainer::personnePourLeTelephone(qint64 personID)
{
    const QPointer<AppContainer> self(this);
    auto lookup = m_store->filmography(personID);
    const std::optional<TMDBClient::Filmography> person = co_await lookup;
    if (!self)
        co_return EmptyObject;
    // A person the store cannot give becomes a default-built sheet, distinct from the empty object
    // sent when the container has gone.
    co_return JsonWriter::document(
        person ? RemoteBrowsing::fiche(*person, tmdbIDsDeLaBibliotheque()) : RemotePersonne::Fiche {});
}

// Gathers the candidates of every source that makes up this page, one request after another, then
// lets RemoteBrowsing choose among them. A source that fails adds nothing and the others still
// count. The owned ids are read once, before the first request.
QCoro::Task<QByteArray> AppContainer::suggestionsPourLeTelephone(qint64 page)
{
    const QPointer<AppContainer> self(this);
    const QSet<qint64> owned = tmdbIDsDeLaBibliotheque();
    QList<MetadataCandidate> gathered;
    for (const RemoteBrowsing::SuggestionSource& source : RemoteBrowsing::suggestionSources(page)) {
        MetadataService& metadata = m_store->metadata();
        // A source with a catalogue page asks for that page of the catalogue; one without asks for
        // the trending titles of its kind.
        auto request = source.cataloguePage ? metadata.catalogue(source.kind, *source.cataloguePage)
                                            : metadata.trending(source.kind);
        const MetadataService::Candidates answer = co_await request;
        if (!self)
            co_return EmptyList;
        gathered.append(candidatesOr(answer));
    }
    co_return JsonWriter::document(RemoteBrowsing::suggestions(gathered, owned, page));
}

// Releases are grouped into titles, cut down to the page asked for, and only then identified, so
// TMDB is not asked about titles of other pages. An empty result at either of the first two stages
// ends the work early.
QCoro::Task<QByteArray> AppContainer::decouvrirPourLeTelephone(bool serie, QString ordre, qint64 page)
{
    const QPointer<AppContainer> self(this);
    const MediaKind kind = kindOf(serie);
    auto browsing = m_availability->browse(kind);
    const QList<ReleaseResult> releases = co_await browsing;
    if (!self || releases.isEmpty())
        co_return EmptyList;
    QList<DiscoverFeed::BrowsedTitle> titles
        = RemoteBrowsing::discoverPage(DiscoverFeed::group(releases, kind, RemoteBrowsing::order(ordre)), page);
    if (titles.isEmpty())
        co_return EmptyList;
    // The work is handed a test that turns true once the container is destroyed, since it uses the
    // store the container owns.
    auto identifying = DiscoverFeed::identify(
        std::move(titles), kind, *m_store, Identifications, {}, [self] { return self.isNull(); });
    const QList<DiscoverEntry> entries = co_await identifying;
    if (!self)
        co_return EmptyList;
    QList<RemoteDecouvrir::Entree> answer;
    answer.reserve(entries.size());
    for (const DiscoverEntry& entry : entries)
        answer.append(RemoteBrowsing::entree(entry));
    co_return JsonWriter::document(answer);
}
