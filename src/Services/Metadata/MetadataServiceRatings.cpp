#include "Platform/LogCategories.h"
#include "Services/Metadata/MetadataCopy.h"
#include "Services/Metadata/MetadataService.h"

namespace {

const QString RatingsUnavailable = QStringLiteral("Notes IMDb/Rotten Tomatoes indisponibles pour le moment.");
const QString RatingsNotFound = QStringLiteral("Notes IMDb/Rotten Tomatoes introuvables pour ce titre.");
const QString OMDbDown = QStringLiteral("Service OMDb indisponible : notes IMDb non mises à jour.");

/// The user's key was refused or is over its limit: the relay may still answer.
bool isKeyProblem(const HTTPError& error)
{
    return error.kind == HTTPError::Kind::unauthorized || error.kind == HTTPError::Kind::rateLimited;
}

} // namespace

/// OMDb's record of the title, by IMDb id when known, else by original title, year and kind. A
/// refused or rate-limited key turns the relay on for the run and asks once more through it.
QCoro::Task<Result<MetadataService::OMDbAnswer, HTTPError>> MetadataService::askOMDb(Media media)
{
    for (;;) {
        const OMDbClient client = omdb();
        const bool direct = client.isDirect();
        Result<OMDbResponse, HTTPError> record = co_await whileAlive(omdbRecord(client, media));
        if (record)
            co_return OMDbAnswer { std::move(record).value(), std::nullopt };
        const HTTPError& error = record.error();
        if (error.kind == HTTPError::Kind::cancelled)
            co_return error;
        if (isKeyProblem(error) && direct) {
            m_endpoints.omdbRelaySwitch->turnOn();
            qCInfo(lcMetadata, "Clé OMDb refusée — bascule sur le relais de Vimbo.");
            continue;
        }
        if (isKeyProblem(error))
            co_return OMDbAnswer { std::nullopt, RatingsUnavailable };
        if (error.kind == HTTPError::Kind::noServer || error.kind == HTTPError::Kind::relayUnavailable)
            co_return OMDbAnswer { std::nullopt, error.description() };
        co_return OMDbAnswer { std::nullopt, error.kind == HTTPError::Kind::notFound ? RatingsNotFound : OMDbDown };
    }
}

/// By IMDb id when the title has one, else by its original title (or title), year and kind.
QCoro::Task<Result<OMDbResponse, HTTPError>> MetadataService::omdbRecord(const OMDbClient& client, const Media& media)
{
    if (media.imdbID)
        return client.byIMDbID(*media.imdbID);
    return client.byTitle(media.originalTitle.value_or(media.title), media.year, media.kind);
}

/// OMDb's ratings into the title; a problem becomes a note and never fails the enrichment.
QCoro::Task<Result<Done, HTTPError>> MetadataService::applyOMDb(Media& media, QStringList& notes)
{
    const Result<OMDbAnswer, HTTPError> answer = co_await askOMDb(media);
    if (!answer)
        co_return answer.error();
    if (answer->record)
        MetadataCopy::copyOMDbRatings(media, *answer->record);
    if (answer->note)
        notes.append(*answer->note);
    co_return Done {};
}

QCoro::Task<IMDbNote> MetadataService::noteIMDb(
    qint64 tmdbID, QString titre, std::optional<qint64> annee, MediaKind kind)
{
    if (const auto cached = m_imdbNotes.constFind(tmdbID); cached != m_imdbNotes.cend())
        co_return *cached;
    // Catalogue tiles may be many: past the budget, no new title is asked for this run.
    if (m_omdbLookups >= IMDbLookupBudget)
        co_return IMDbNote {};
    ++m_omdbLookups;
    const Result<OMDbResponse, HTTPError> record = co_await whileAlive(omdb().byTitle(titre, annee, kind));
    if (!record && record.error().kind == HTTPError::Kind::cancelled)
        co_return IMDbNote {};
    const IMDbNote note
        = record ? IMDbNote { MetadataCopy::imdbRating(record->imdbRating), record->votesText() } : IMDbNote {};
    m_imdbNotes.insert(tmdbID, note);
    co_return note;
}
