#pragma once

#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class JsonWriter;

/// The whole library as the phone reads it in one answer: every title with its people, the
/// owner's marks and its files with their progress and whether subtitles exist.
namespace RemoteCatalogue {

struct Acteur
{
    qint64 id = 0;
    QString nom;
    std::optional<QString> role;
    std::optional<QString> photoURL;

    void write(JsonWriter& out) const;
};

struct File
{
    QString id;
    QString filename;
    qint64 size = 0;
    std::optional<qint64> season;
    std::optional<qint64> episode;
    std::optional<QString> episodeTitle;
    std::optional<QString> episodeOverview;
    std::optional<QString> episodeStill;
    std::optional<qint64> runtime;
    double position = 0;
    bool watched = false;
    bool hasSubtitles = false;

    void write(JsonWriter& out) const;
};

struct Item
{
    QString id;
    QString kind;
    QString title;
    QString sortTitle;
    std::optional<qint64> year;
    std::optional<QString> overview;
    std::optional<qint64> runtime;
    QList<QString> genres;
    std::optional<QString> posterURL;
    std::optional<QString> backdropURL;
    std::optional<QString> certification;
    std::optional<double> rating;
    std::optional<double> noteTmdb;
    std::optional<double> noteImdb;
    std::optional<qint64> rottenTomatoes;
    std::optional<qint64> metascore;
    std::optional<QString> bandeAnnonceURL;
    std::optional<QString> tagline;
    QList<QString> realisateurs;
    QList<Acteur> distribution;
    std::optional<qint64> tmdbID;
    bool favorite = false;
    QDateTime addedAt;
    QList<File> files;

    void write(JsonWriter& out) const;
};

struct Payload
{
    QDateTime generatedAt;
    QList<Item> items;

    void write(JsonWriter& out) const;
};

/// How many cast members a title carries, lowest billing order first.
inline constexpr qsizetype MaxCast = 12;

/// The document for `items`, in their order. `aSesSousTitres` is asked once per file, in order.
[[nodiscard]] Payload build(const QList<LibraryItem>& items,
    const std::function<bool(const QString& fileID)>& aSesSousTitres, const Clock& clock);
/// The compact JSON text of a document.
[[nodiscard]] QByteArray encode(const Payload& payload);

} // namespace RemoteCatalogue
