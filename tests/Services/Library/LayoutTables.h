#pragma once

// The dimensions of the conventions people name and shelve their films and shows by, as tables
// (docs/layout-conventions.md): titles, the names each convention gives a title's files and
// folders, the places a title lies in, what lies beside it. The generator combines them; what a user
// expects of each combination is read from the same rows.
#include "LayoutCorpus.h"

namespace LayoutTables {

using LayoutCorpus::Link;

/// A film or a show as its user knows it.
struct TitleRow
{
    QString name; ///< as the user writes it; the files spell it so
    int year = 0;
    /// The name its own folder gives when the title is known under two (original and translated);
    /// empty when the folder gives `name`.
    QString folderName = {};
    /// A show's country, which keeps it apart from its namesakes ("The Office (US)").
    QString country = {};
    /// An anime: what the anime release groups name.
    bool anime = false;
};

[[nodiscard]] const QList<TitleRow>& filmTitles();
[[nodiscard]] const QList<TitleRow>& showTitles();

/// The names a title may be shown by until it is identified: its own, its folder's, either with
/// the country it carries.
[[nodiscard]] QStringList shownNames(const TitleRow& title);

/// How one convention names a title's files and its own folder. Patterns take `{title}` (as
/// written), `{title.}` (dotted, accents and punctuation left out, as releases write it), `{title_}`
/// (underscores), `{TITLE_}` (a disc's label), `{title-}` (lower case, dashes), `{title, the}` (its
/// article after it), `{year}`; a show's `{S}` `{E}` (two digits), `{s}` (the season as written),
/// `{EEE}` (three digits) and `{episode}` (the episode's title).
struct NameForm
{
    QString family; ///< the convention, a family of the figures
    QString label;
    QString file; ///< a film's file or an episode's, without its extension
    QString folder; ///< the title's own folder
    QString extension = QStringLiteral("mkv");
    /// Only the title's own folder names it: the file's name gives no title (a disc ripper's, a
    /// phone's) or a group's abbreviation of it.
    bool needsItsFolder = false;
    /// A show's season pack, as the convention names it; empty when it makes none.
    QString pack = {};
    /// What joins a part or an extras word to the name: " - " or ".".
    QString separator = QStringLiteral(" - ");
    /// Names anime only (the anime release groups', Sonarr's anime format).
    bool animeOnly = false;
    /// Writes words after its names: parts, versions, extras' suffixes (a phone or a disc ripper
    /// writes none).
    bool writesWords = true;
};

/// Whether the convention names the title: anime's conventions name anime only.
[[nodiscard]] bool names(const NameForm& form, const TitleRow& title);

[[nodiscard]] const QList<NameForm>& filmNames();
[[nodiscard]] const QList<NameForm>& showNames();

/// An episode the generated shows hold: season 1, episodes 1 to 3.
struct EpisodeSlot
{
    int season = 1;
    int episode = 1;
    QString title = {};
};

[[nodiscard]] const QList<EpisodeSlot>& episodes();

/// The pattern written out for the title (in its folder's name when `folder`) and the episode.
[[nodiscard]] QString spelled(const QString& pattern, const TitleRow& title, bool folder, const EpisodeSlot& slot = {});
/// Whether the pattern gives the title's year.
[[nodiscard]] bool givesYear(const QString& pattern);

/// Where a title's files lie, below the kind's folder. Paths take `{folder}` (the title's own
/// folder, as its convention names it) and `{pack}` (a show's season pack).
struct Place
{
    QString family;
    QString label;
    QString path; ///< the folder holding the title's files, with its trailing separator; empty when loose
    bool ownFolder = false; ///< the path ends in the title's own folder (a film's or a show's)
    bool noTitle = false; ///< kept by a system or a tool: its videos are no title
    QList<Link> links = {}; ///< made first; paths and targets take `{folder}`
    /// Another path that reaches the same folder, and the path it stands for: a file is one file.
    std::pair<QString, QString> alias = {};
    /// A link whose target goes away and comes back, as a disk unplugged: its target.
    QString disk = {};
    /// A shelf that holds another title beside this one, in the same way.
    QString shelf = {};
};

[[nodiscard]] const QList<Place>& filmPlaces();
[[nodiscard]] const QList<Place>& showPlaces();

/// What a companion's file is to its title.
enum class Role {
    part, ///< a part of the film, in the order listed; the film's own file gives way to its parts
    copy, ///< another copy of it: the largest is the title's, the others are no title
    extra, ///< an extra, a sample, a tool's copy: no title, no episode
    special, ///< a show's special: season 0, numbered as its name numbers it (none when it gives none)
    other, ///< no video (subtitles, a disc's index)
};

/// A companion's file. Patterns take what a name form's do, and `{stem}` (the title's file name as
/// its convention writes it, without its extension) and `{sep}` (the convention's separator).
struct CompanionFile
{
    QString pattern; ///< below the title's folder (a show's season folder when `inSeason`)
    Role role;
    qint64 sizeMiB = 0;
    QString extension = {}; ///< the convention's when empty
};

/// What lies beside a title: parts, copies, extras, samples, subtitles, specials, a disc's folders.
struct Companion
{
    QString family;
    QString label;
    QList<CompanionFile> files;
    /// Only inside the title's own folder (an extras folder, a disc's folders, CD folders).
    bool needsOwnFolder = false;
    /// A show's: lies in the season's folder rather than the show's.
    bool inSeason = false;
    /// Writes words after the title's own file name (a part, a version, an extras suffix).
    bool wordsAfterName = false;
};

[[nodiscard]] const QList<Companion>& filmCompanions();
[[nodiscard]] const QList<Companion>& showCompanions();

} // namespace LayoutTables
