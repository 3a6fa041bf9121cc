#pragma once

#include "Services/Subtitles/SubtitleCandidate.h"

#include <QList>
#include <QString>
#include <optional>

/// Three traits of a release or file name, to recognise a subtitle made for the same release as
/// the user's file. Every test is a plain substring test on the lower-cased name.
struct ReleaseFingerprint
{
    int resolution = 0; ///< 2160, 1080, 720, 480, or 0 when unknown
    std::optional<QString> source; ///< "web", "bluray", "hdtv", "dvd"
    std::optional<QString> group; ///< release group, lower-case

    explicit ReleaseFingerprint(const QString& name);

    /// 180 for the same group, 60 for the same known resolution, 60 for the same known source.
    [[nodiscard]] static int affinity(const QString& a, const QString& b);

    bool operator==(const ReleaseFingerprint&) const = default;
};

/// Chooses among the subtitle candidates of a search for one video file. Pure.
namespace SubtitlePicker {

/// Hash match, affinity with the file's name, the service's marks, rating, downloads and format.
[[nodiscard]] qint64 score(const SubtitleCandidate& candidate, const QString& videoName, bool hearingImpaired);

/// The best acceptable candidate (not flagged bad, not machine-translated, a text format); on
/// equal scores the one with more downloads, then the earlier one.
[[nodiscard]] std::optional<SubtitleCandidate> best(
    const QList<SubtitleCandidate>& candidates, const QString& videoName, bool hearingImpaired);

} // namespace SubtitlePicker
