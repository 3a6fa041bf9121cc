#pragma once

#include <QSet>
#include <QString>

/// The part a folder plays on the way from a library folder to a video. A folder's name and what
/// it holds decide it once; titles, years and groupings are read from the roles.
enum class FolderRole {
    shelf, ///< holds titles: a genre, a director, a saga, a language, what is new or still to watch
    title, ///< a film's or a show's own folder, which names it
    season, ///< a season, a disc or the specials of a show
    extras, ///< a title's extras, trailers, samples: no title of their own
    system, ///< kept by a system, a NAS or a desktop for itself (a recycle bin): never read
};

/// What a folder's name alone says of its role; the comparisons of titles the roles rest on are
/// `TitleIdentity`'s.
namespace FolderRoles {

/// The role a name gives whatever the folder holds: system, extras or season; shelf otherwise,
/// which only what the folder holds may turn into a title's own. `excludedNames` are the
/// scanner's own extras names, in lower case.
[[nodiscard]] FolderRole byName(QStringView name, const QSet<QString>& excludedNames);
/// A recycle bin, a snapshot, an index or the repaired pieces of a disk.
[[nodiscard]] bool isSystemFolder(QStringView name);
/// The extras folders media servers' naming guides name, beside the scanner's own.
[[nodiscard]] bool isExtrasFolder(QStringView name, const QSet<QString>& excludedNames);
/// An extras folder media servers read inside a title's folder only, whose name a shelf or a show
/// may bear too ("Other", "Clips", "Bonus Disc"): never looked for at the top of a library folder or
/// in a shelf.
[[nodiscard]] bool isTitleExtrasFolder(QStringView name);
/// A show's season, disc or specials folder ("Saison 2", "Series 3", "Dark.S01.1080p", "Specials").
[[nodiscard]] bool isSeasonFolder(QStringView name);
/// Samples, subtitles, a release's proof and screens, artwork: never a title's, wherever they lie.
[[nodiscard]] bool neverHoldsTitles(QStringView name);
/// Any name of a title's extras folder, those a shelf may bear too included.
[[nodiscard]] bool namesExtras(QStringView name, const QSet<QString>& excludedNames);
/// The name without the title it begins with ("Friends Bonus" in "Friends" is "Bonus"); the name
/// itself when it does not begin with it.
[[nodiscard]] QString withoutLeadingTitle(QStringView name, QStringView title);
/// The role of a folder lying in the title `title`'s own folder, its name read whole and without the
/// title it begins with: its extras, a season or a disc, or a part of the title (`title`).
[[nodiscard]] FolderRole insideTitle(QStringView name, QStringView title, const QSet<QString>& excludedNames);

/// Whether a file's title names no film ("movie", "film", a disc rip's "title_t00", a disc's clip
/// number "00800", a release's obfuscated "a8f3c92e1b7d4f60", none at all).
[[nodiscard]] bool namesNoFilm(QStringView title);
/// Whether a file's name is one a camera gives its videos: a phone's ("VID_20190615_153012",
/// "PXL_20230415_183512345", "IMG_4521") or a camera's after DCF ("MVI_0042", "GOPR0001"). It names
/// no film; the folder holding it may.
[[nodiscard]] bool isCameraName(QStringView fileName);
/// The top of a disc's own folders as the disc formats lay them out (a Blu-ray's "BDMV", holding
/// "STREAM"; a DVD's "VIDEO_TS"; an HD DVD's "HVDVD_TS"; a camera's "AVCHD"): what lies below names
/// no film, the folder holding the disc does.
[[nodiscard]] bool isDiscTop(QStringView name);
/// Whether a folder's name is a title with its year in brackets ("Raiders (1981)"), the way a
/// film's own folder is named: the year is that film's.
[[nodiscard]] bool isTitleAndYear(QStringView name);

} // namespace FolderRoles
