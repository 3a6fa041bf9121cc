#pragma once

#include "Models/LibraryItem.h"
#include "Services/Library/FileRenamer.h"

#include <QDateTime>
#include <QSet>
#include <functional>

class JournalRenommage;
class VimboDatabase;

/// Renames a title's files so that a crash at any moment loses neither a file's identity (its row,
/// so its id and progress) nor its undo entry: the moves are written down in the journal before any
/// of them happens, the files move, their rows follow in one transaction, then the journal
/// concludes. What a crash leaves half-done is finished or rolled back by `recover` at the next
/// launch. Blocking; safe on any thread.
namespace DurableRename {

/// The durable points of one title's renaming, in order; tests stop the process at each.
enum class Step {
    recorded, ///< the intended moves are on disk in the journal
    moved, ///< one more file has moved (told once per file)
    saved, ///< the rows follow the files
    concluded, ///< the journal holds the finished entries
};
using StepObserver = std::function<void(Step)>;

/// Plans the item's clean names (see `FileRenamer::plan`) and carries them out. Nothing moves when
/// the journal cannot be saved; when the rows cannot be saved the files are moved back.
[[nodiscard]] FileRenamer::Answer apply(VimboDatabase& database, JournalRenommage& journal, const LibraryItem& item,
    const HeldFiles& held, const QDateTime& now, const StepObserver& observer = {});

/// Concludes the moves a crash left open: a file found at its new path gets its row (and its
/// title's key when that was the file's path) moved along and keeps its undo entry; a file still at
/// its old path stays there and the entry is forgotten. The number of moves finished.
int recover(VimboDatabase& database, JournalRenommage& journal, const QDateTime& now);

} // namespace DurableRename
