// Any bytes as an answer of TMDB or OMDb, read by the strict reader as each record they answer with;
// a detail that reads is then copied into a library title as enrichment does.
#include "FuzzInput.h"
#include "Services/Metadata/MetadataCopy.h"
#include "Services/Metadata/TMDBFields.h"
#include "Services/Metadata/TMDBOperationRecords.h"

namespace {

// Reads the root as one record type. A refusal must come with a description, and it turns into
// nullopt so that the caller can go on to the next type.
template <typename Record> std::optional<Record> decoded(const QJsonValue& root)
{
    Result<Record, StrictJson::Error> record = StrictJson::decodeValue<Record>(root);
    if (!record) {
        FUZZ_EXPECT(!record.error().description().isEmpty());
        return std::nullopt;
    }
    // The result is local, so its record is moved into the returned optional instead of copied.
    return std::move(*record);
}

// Offers the same root to each record type in turn. A refusal by one does not stop the others, so
// a single input can be read as several records.
void readAnswers(const QJsonValue& root)
{
    const QString imageBase = TMDBFields::DefaultImageBase;
    if (const auto film = decoded<TMDBMovieDetail>(root)) {
        // Each copy starts from a fresh title, so nothing copied from one record can hide or alter
        // what the next one does.
        Media media;
        MetadataCopy::copyMovieDetail(media, *film, imageBase);
    }
    if (const auto series = decoded<TMDBTVDetail>(root)) {
        Media media;
        MetadataCopy::copySeriesDetail(media, *series, imageBase);
    }
    if (const auto ratings = decoded<OMDbResponse>(root)) {
        Media media;
        MetadataCopy::copyOMDbRatings(media, *ratings);
    }
    (void)decoded<TMDBSeasonDetail>(root);
    (void)decoded<TMDBSearchResponse<TMDBMovieSummary>>(root);
    (void)decoded<TMDBSearchResponse<TMDBTVSummary>>(root);
    (void)decoded<TMDBSearchPeople::Response>(root);
    (void)decoded<TMDBFilmography::Detail>(root);
    (void)decoded<TMDBFilmography::Credits>(root);
    (void)decoded<TMDBReviews::Response>(root);
    (void)decoded<TMDBGenres::Response>(root);
    (void)decoded<TMDBValidateKey::Configuration>(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<QJsonValue, StrictJson::Error> root = StrictJson::parse(FuzzInput::bytes(data, size));
    if (!root) {
        // At this stage only the syntax can be at fault: the record types come into play later, in
        // decoded().
        FUZZ_EXPECT(root.error().kind == StrictJson::Error::Kind::invalidJson);
        return 0;
    }
    readAnswers(*root);
    return 0;
}
