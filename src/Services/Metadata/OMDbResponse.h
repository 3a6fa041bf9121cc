#pragma once

#include "Models/StrictJson.h"

#include <QList>
#include <QString>
#include <optional>

/// One entry of an OMDb record's ratings ("Internet Movie Database", "Rotten Tomatoes"…).
struct OMDbRating
{
    QString source;
    QString value;

    bool operator==(const OMDbRating&) const = default;
};

/// OMDb's record of a title, as OMDb itself or the backend's relay sends it. Every field is
/// optional; numbers arrive as texts, often "N/A".
struct OMDbResponse
{
    std::optional<QString> title;
    std::optional<QString> year;
    std::optional<QString> rated;
    std::optional<QString> released;
    std::optional<QString> runtime;
    std::optional<QString> genre;
    std::optional<QString> director;
    std::optional<QString> writer;
    std::optional<QString> actors;
    std::optional<QString> plot;
    std::optional<QString> language;
    std::optional<QString> country;
    std::optional<QString> awards;
    std::optional<QString> poster;
    std::optional<QList<OMDbRating>> ratings;
    std::optional<QString> metascore;
    std::optional<QString> imdbRating;
    std::optional<QString> imdbVotes;
    std::optional<QString> imdbID;
    std::optional<QString> type;
    std::optional<QString> totalSeasons;
    std::optional<QString> response;
    std::optional<QString> error;

    /// The IMDb vote count as OMDb writes it, separators kept ("1,234,567"); none for "N/A".
    [[nodiscard]] std::optional<QString> votesText() const;
    /// The first Rotten Tomatoes entry read as a percentage; later entries are not tried.
    [[nodiscard]] std::optional<qint64> rottenTomatoesScore() const;
    /// "Metascore", else the first Metacritic entry ("72/100" gives 72).
    [[nodiscard]] std::optional<qint64> metacriticScore() const;
    /// "142 min" gives 142; "N/A" or "1 h 30" give none.
    [[nodiscard]] std::optional<qint64> runtimeMinutes() const;
    /// OMDb's own success flag: "True" in any case.
    [[nodiscard]] bool isSuccess() const;

    bool operator==(const OMDbResponse&) const = default;
};

void readFields(StrictJson::FieldReader& in, OMDbRating& out);
void readFields(StrictJson::FieldReader& in, OMDbResponse& out);
