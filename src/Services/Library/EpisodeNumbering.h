#pragma once

#include "Models/ScanReport.h"
#include "Models/VideoFile.h"
#include "Services/Library/FilenameParser.h"

#include <QList>
#include <optional>
#include <utility>

/// How the series walk numbers a show's episodes once its files are gathered: what each name gives,
/// the bare numbers read as episodes or as seasons and episodes, air dates in the order they aired,
/// and positions for the rest.
namespace EpisodeNumbering {

using Slot = std::pair<int, int>; ///< season, episode

[[nodiscard]] Slot slotOf(const ScannedFile& file);
/// By season, then episode; files of one episode keep their order.
void sortInEpisodeOrder(QList<ScannedFile>& files);

/// What the file's name gives: its season (else `fallbackSeason`), its episode and its bare number.
void applyParse(ScannedFile& file, const ParsedName& parsed,
    const std::optional<FilenameParser::AbsoluteEpisode>& absolute, std::optional<int> fallbackSeason);

/// The files of a show folder, every one numbered, in episode order.
[[nodiscard]] QList<ScannedFile> numberShow(QList<ScannedFile> files, std::optional<int> hintedSeason);

/// The files lying in the series folder under one title, in episode order; a file that gives no
/// number keeps none.
void numberLooseGroup(QList<ScannedFile>& files);

/// The episode a stored file's name names, as `TitleIdentity::episodeKey` writes it ("s01e05", its
/// stored numbers once a marker, a number, a part or a special names one) or the day it aired
/// ("d2024-03-14"); empty for a file whose number the scan gave by its place: two files are copies
/// of one episode only when their names name it.
[[nodiscard]] QString namedEpisode(const VideoFile& file);

} // namespace EpisodeNumbering
