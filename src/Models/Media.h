#pragma once

#include "Models/CastMember.h"
#include "Models/MediaKind.h"
#include "Models/MetadataState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

/// One film or series of the library, identified by `id`.
struct Media
{
    QString id; ///< UUID text given when the title first enters the library; never changes
    MediaKind kind = MediaKind::movie;
    QString libraryKey; ///< path through which the scan found the title; unique in the library
    QString title;
    std::optional<QString> originalTitle;
    QString sortTitle; ///< always `sortKey(title)`
    std::optional<qint64> year;
    std::optional<QString> overview;
    std::optional<QString> tagline;
    std::optional<qint64> runtime; ///< minutes: a film's length, or a series' episode length
    QList<QString> genres;
    QList<QString> directors;
    QList<QString> creators;
    QList<CastMember> cast; ///< billing order
    std::optional<QString> posterURL;
    std::optional<QString> backdropURL;
    std::optional<QString> trailerURL;
    std::optional<qint64> tmdbID;
    std::optional<QString> imdbID;
    std::optional<double> tmdbRating; ///< 0 to 10
    std::optional<qint64> tmdbVotes;
    std::optional<double> imdbRating; ///< 0 to 10
    std::optional<QString> imdbVotes; ///< as OMDb gives it, thousands separators included
    std::optional<qint64> rottenTomatoes; ///< percent
    std::optional<qint64> metascore; ///< 0 to 100
    std::optional<QString> certification;
    std::optional<QString> status;
    QList<QString> networks;
    QList<QString> production;
    std::optional<QString> language; ///< original language code
    MetadataState metadataState = MetadataState::pending;
    std::optional<QString> metadataError; ///< user-readable text of the last identification problem
    std::optional<QDateTime> metadataUpdatedAt;
    bool manualMatch = false; ///< the user chose the identification: automatic updates keep it
    /// The other titles the catalogue knows the title by (another country's, another language's):
    /// a copy or a season pack named by one of them is the same title.
    QList<QString> alternativeTitles;
    /// The title as the scan read it when an automatic identification found the record: a reading
    /// that changes since is looked for again.
    std::optional<QString> identifiedAs;
    QDateTime addedAt;
    QDateTime updatedAt;

    /// The key the alphabetical orders compare: the title folded (case and accents), with one
    /// leading article ("le ", "la ", "les ", "l'", "un ", "une ", "des ", "the ", "a ", "an ") removed.
    [[nodiscard]] static QString sortKey(QStringView title);

    bool operator==(const Media&) const = default;
};

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(Media, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const Media& media, size_t seed = 0);
