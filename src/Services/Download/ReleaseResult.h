#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

/// One release found by one source.
struct ReleaseResult
{
    /// The most of a release name that is kept, in UTF-16 units: real names are under two hundred
    /// characters, and a longer one would be ranked by edit distance and sent whole to the phone.
    static constexpr qsizetype TitleLength = 300;

    QUuid id = QUuid::createUuid();
    QString title; ///< the release name as the source publishes it
    qint64 sizeBytes = 0; ///< 0 when the source gives none
    std::optional<int> seeders;
    std::optional<int> leechers;
    std::optional<QDateTime> date;
    QString source; ///< display name of the source, also its reputation key
    QString link; ///< a magnet link or the address of a .torrent file
    bool isPublicSource = false;

    bool operator==(const ReleaseResult&) const = default;

    /// Lines of the picture announced by the name (2160, 1080, 720, 480), 0 when it says none.
    [[nodiscard]] int resolution() const;
    /// "4K", "1080p", "720p" or "SD"; none for an unknown resolution.
    [[nodiscard]] std::optional<QString> resolutionLabel() const;
    /// Whether the name announces French audio or French subtitles (MULTI, VFF, VOSTFR…) among
    /// its release words; the title's own words do not count.
    [[nodiscard]] bool isFrench() const;
    /// What the name announces of French (`ReleaseLanguage::frenchLabel`): "VFF", "Multi",
    /// "VOSTFR" (French subtitles only), "VF", "VFQ" or "VF2"; none when it announces none.
    [[nodiscard]] std::optional<QString> frenchLabel() const { return frenchLabelOf(title); }
    [[nodiscard]] static std::optional<QString> frenchLabelOf(const QString& name);
    /// Whether a French label announces French audio, not only subtitles.
    [[nodiscard]] static bool speaksFrench(const QString& label);

    /// The highest seeder count among `releases`; 0 when none reports one.
    [[nodiscard]] static int bestSeeders(const QList<ReleaseResult>& releases);
    /// A name as read, cut to `TitleLength` (never inside a surrogate pair) and trimmed at its end.
    [[nodiscard]] static QString cutTitle(QString title);
};

/// Counts and sizes as sources publish them, brought into range: negative values give 0 and values
/// beyond the field's range give its maximum.
namespace SourceNumbers {

[[nodiscard]] int count(qint64 value);
[[nodiscard]] qint64 size(qint64 value);

} // namespace SourceNumbers
