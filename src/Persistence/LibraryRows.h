#pragma once

#include "Models/HistoryEntry.h"
#include "Models/Media.h"
#include "Models/MediaCollection.h"
#include "Models/PlaybackProgress.h"
#include "Models/UserData.h"
#include "Models/VideoFile.h"
#include "Persistence/Row.h"

#include <QList>
#include <array>

/// How the library database's rows become records and records become statement parameters.
///
/// Reading: a row without one of its required columns (or with something other than text in a
/// required text column, or an unknown kind) gives no record; other absent or unreadable columns
/// take their default, and a missing date takes `now`. Writing: parameters in the table's column
/// order.
namespace LibraryRows {

[[nodiscard]] std::optional<Media> media(const Row& row, const QDateTime& now);
[[nodiscard]] std::optional<VideoFile> file(const Row& row, const QDateTime& now);
[[nodiscard]] std::optional<PlaybackProgress> progress(const Row& row);

/// Reads `media` from the rows of one statement, finding each column's place on the first row
/// only (the rows of a statement share their columns): a whole table's worth of lookups by name
/// is saved.
class MediaReader
{
public:
    static constexpr size_t ColumnCount = 38;

    explicit MediaReader(QDateTime now)
        : m_now(std::move(now))
    {
    }
    [[nodiscard]] std::optional<Media> operator()(const Row& row);

private:
    QDateTime m_now;
    std::optional<std::array<Row::Column, ColumnCount>> m_places;
};

/// Reads `file` from the rows of one statement, like MediaReader.
class FileReader
{
public:
    static constexpr size_t ColumnCount = 18;

    explicit FileReader(QDateTime now)
        : m_now(std::move(now))
    {
    }
    [[nodiscard]] std::optional<VideoFile> operator()(const Row& row);

private:
    QDateTime m_now;
    std::optional<std::array<Row::Column, ColumnCount>> m_places;
};

/// Reads `progress` from the rows of one statement, like MediaReader.
class ProgressReader
{
public:
    [[nodiscard]] std::optional<PlaybackProgress> operator()(const Row& row);

private:
    std::optional<std::array<Row::Column, 7>> m_places;
};
[[nodiscard]] std::optional<UserData> userData(const Row& row);
[[nodiscard]] std::optional<HistoryEntry> history(const Row& row, const QDateTime& now);
/// The collection without its titles (they live in another table).
[[nodiscard]] std::optional<MediaCollection> collection(const Row& row, const QDateTime& now);

/// The 36 columns of `media`.
[[nodiscard]] QList<SQLValue> parameters(const Media& media);
/// The 16 columns of `video_files`.
[[nodiscard]] QList<SQLValue> parameters(const VideoFile& file);
/// The 7 columns of `progress`.
[[nodiscard]] QList<SQLValue> parameters(const PlaybackProgress& progress);
/// The 7 columns of `user_data`; marks never changed are stamped `now`.
[[nodiscard]] QList<SQLValue> parameters(const UserData& data, const QString& account, const QDateTime& now);
/// The 6 columns of `collections`.
[[nodiscard]] QList<SQLValue> parameters(const MediaCollection& collection, const QString& account);

} // namespace LibraryRows
