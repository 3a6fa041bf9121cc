#pragma once

#include <QString>
#include <optional>

/// One subtitle file offered by the subtitle search.
struct SubtitleCandidate
{
    QString id; ///< the service's id of the subtitle file
    QString fileName; ///< may be empty
    QString format = QStringLiteral("srt"); ///< as the service names it
    QString language; ///< as the service gives it; may be empty
    std::optional<QString> encoding; ///< character set declared by the service
    QString downloadURL; ///< never empty
    QString releaseName; ///< release of the video it was made for; may be empty
    qint64 downloads = 0;
    double rating = 0;
    bool matchedByHash = false; ///< found by the movie hash: made for exactly this file
    bool fromTrusted = false;
    bool hearingImpaired = false;
    bool machineTranslated = false;
    bool foreignPartsOnly = false; ///< covers only the parts spoken in a foreign language
    bool flaggedBad = false;

    bool operator==(const SubtitleCandidate&) const = default;
};
