#pragma once

#include "Models/LibraryItem.h"
#include "Services/Library/FileRenamer.h"
#include "Services/Library/JournalRenommage.h"

#include <QDateTime>
#include <QSet>
#include <functional>

class VimboDatabase;

/// Renames a title's files so that a crash at any moment loses neither a file's identity (its row,
/// so its id and progress) nor its undo entry: the moves (each video's, then its companions') are
/// written down in the journal before any of them happens, the files move, their rows follow in one
/// transaction, then the journal concludes. What a crash leaves half-done is finished or rolled
/// back by `recover` at the next launch, a video's companions ending where it ended. Blocking; safe
/// on any thread.
namespace DurableRename {

/// The durable points of one title's renaming or of an undo, in order; tests stop the process at each.
enum class Step {
    recorded, ///< the intended moves are on disk in the journal
    moved, ///< one more file has moved, a video or a companion (told once per file)
    saved, ///< the rows follow the files
    concluded, ///< the journal holds the finished entries
};
using StepObserver = std::function<void(Step)>;

/// Plans the item's clean names (see `FileRenamer::plan`) and carries them out. Nothing moves when
/// the journal cannot be saved; when the rows cannot be saved the files are moved back. `folders`
/// is shared by the titles of one batch (see `CompanionCache`).
[[nodiscard]] FileRenamer::Answer apply(VimboDatabase& database, JournalRenommage& journal, const LibraryItem& item,
    const HeldFiles& held, const QDateTime& now, const StepObserver& observer = {}, CompanionCache* folders = nullptr);

/// Gives the file of `entree` its former name back, its row (so its id, progress and episode
/// details) and its title's key following it, and marks the row so that the renaming after a scan
/// leaves the name alone. Written down in the journal before the file moves, like a rename; when
/// the row cannot follow, the file keeps its new name. Its subtitles that went back with it and
/// those left, or why not, in French, when the file did not go back (see `JournalRenommage::annuler`).
Result<JournalRenommage::Retour, QString> undo(VimboDatabase& database, JournalRenommage& journal,
    const JournalRenommage::Entree& entree, const QDateTime& now, const StepObserver& observer = {});

/// Concludes the moves and undos a crash left open: a file found where it was going gets its row
/// (and its title's key when that was the file's path) moved along, a moved file keeps its undo
/// entry and a file given back its name loses it; a file that had not moved stays where it is, its
/// move forgotten or its undo offered again. The number of moves and undos finished.
int recover(VimboDatabase& database, JournalRenommage& journal, const QDateTime& now);

} // namespace DurableRename
