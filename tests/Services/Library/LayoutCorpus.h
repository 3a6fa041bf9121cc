#pragma once

// The layouts users keep their films and shows in, each with the titles the library must make of
// them. A row once held stays: a rule that reads one layout better must not read another worse.
#include "Models/MediaKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

namespace LayoutCorpus {

/// A title the library must give: its name and its files in order. A film's files are below the
/// film folder, in the order of its parts (one file: a film in one piece); a show's are below the
/// series folder, in episode order, each followed by its season and episode ("Dark/Dark.S01E02.mkv
/// 1x2").
struct Title
{
    QString title;
    QStringList files;
    std::optional<int> year = std::nullopt; ///< checked when given
};

/// A symbolic link made before any file arrives: `path` below the kind's folder, `target` below the
/// folder that holds the film and series folders, or a system's folder when it begins with "/". A
/// target that does not exist is left absent; a file's arrives with the layout's files.
struct Link
{
    QString path;
    QString target;
    bool targetExists = true;
    bool toFile = false;
};

/// Videos as they lie in the film or the series folder, and what the library must make of them.
struct Layout
{
    const char* what;
    QStringList files; ///< below the kind's folder, in the order they arrive
    QList<Title> titles;
    /// Files a scan warning must name: those the titles leave out, those that share an episode.
    QStringList warned = {};
    /// The files' sizes; when not given each is 700 MiB but for the second, 690 MiB.
    QList<qint64> sizesMiB = {};
    MediaKind kind = MediaKind::movie;
    /// Files deleted once all have arrived, in this order, a pass after each.
    QStringList leaving = {};
    /// The titles once `leaving` is gone.
    QList<Title> afterLeaving = {};
    /// Links to folders, made first: files listed through a link lie in its target. A file whose path
    /// begins with "../" lies below the folder that holds the film and series folders, out of the
    /// library until a link leads to it.
    QList<Link> links = {};
    /// Files that arrive once the others were watched, rated and commented, as the copy that
    /// replaces `leaving` (an upgrade): the titles keep every mark.
    QStringList upgradedBy = {};
    /// Link targets, below the folder that holds the film and series folders, taken away once every
    /// file arrived (a disk unplugged), then brought back: meanwhile what the library holds of them
    /// stays as it was, and comes back whole.
    QStringList unplugged = {};
    /// Folders below the kind's folder that may be listed but not entered, while `LayoutFolder` says so.
    QStringList unopenable = {};
    /// Links made anew to another target once every file arrived, between two passes or while a scan
    /// reads the library (the kind's folder's only folder, then); `afterSwap` the titles they give.
    QList<Link> swapped = {};
    QList<Title> afterSwap = {};
};

[[nodiscard]] const QList<Layout>& layouts();
/// The layouts of one title that its files, folders and packs name otherwise.
[[nodiscard]] QList<Layout> sameTitleLayouts();

/// The families of extras, discs and rips (LayoutCorpusExtras.cpp), among `layouts`.
[[nodiscard]] QList<Layout> extrasDiscsAndRips();

/// A layout as a test names it: what it shows.
void PrintTo(const Layout& layout, std::ostream* out);

/// Makes the layout's links, `top` the folder that holds the film and series folders. False when
/// one could not be made.
[[nodiscard]] bool makeLinks(const Layout& layout, const QString& top);
/// Makes one link so; an existing link at its path is replaced.
[[nodiscard]] bool makeLink(const Link& link, MediaKind kind, const QString& top);
/// Where a link's target lies, `top` the folder that holds the film and series folders.
[[nodiscard]] QString targetPath(const Link& link, const QString& top);

/// Layouts of folders and files linked into the library, one real place each however reached.
[[nodiscard]] QList<Layout> linkedLayouts();

/// The size in MiB of the file at `index` of the layout.
[[nodiscard]] qint64 sizeMiB(const Layout& layout, qsizetype index);

} // namespace LayoutCorpus
