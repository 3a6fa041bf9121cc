#include "Services/Library/DurableRename.h"

#include "Models/FrenchCount.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
#include "Platform/NoReplaceMove.h"
#include "Services/Library/CompanionCache.h"
#include "Services/Library/JournalRenommage.h"

#include <QFileInfo>

namespace DurableRename {
namespace {

using Outcome = Result<Done, SQLiteError>;
using Decision = FileRenamer::Decision;

void tell(const StepObserver& observer, Step step)
{
    if (observer)
        observer(step);
}

/// Whether the renaming after a scan must leave the file's new name alone.
enum class Name { renamable, kept };

// The row moves to `newPath`; the title's key follows when it was the file's own path (a loose film).
Outcome follow(VimboDatabase& database, VideoFile row, const QString& newPath, Media& media, Name name)
{
    if (media.libraryKey == row.path)
        media.libraryKey = newPath;
    row.path = newPath;
    row.filename = QFileInfo(newPath).fileName();
    row.nameKept = name == Name::kept;
    return database.upsert(row);
}

Outcome saveTitleKey(VimboDatabase& database, Media media, const QString& keyBefore, const QDateTime& now)
{
    if (media.libraryKey == keyBefore)
        return Done {};
    media.updatedAt = now;
    return database.upsert(media);
}

// The rows of the files just moved, by id, in one transaction; a row gone meanwhile is passed over.
Outcome followMoves(
    VimboDatabase& database, const Media& title, const QHash<QString, QString>& paths, const QDateTime& now)
{
    return database.db().transaction([&]() -> Outcome {
        Media media = title;
        for (auto moved = paths.cbegin(); moved != paths.cend(); ++moved) {
            const auto row = database.file(moved.key());
            if (!row)
                return row.error();
            if (!row.value())
                continue;
            if (Outcome saved = follow(database, *row.value(), moved.value(), media, Name::renamable); !saved)
                return saved;
        }
        return saveTitleKey(database, media, title.libraryKey, now);
    });
}

/// The moves of a plan as the journal writes them down: each video's, then its companions'.
struct Moves
{
    QList<JournalRenommage::Deplacement> intended;
    QStringList fileIDs; ///< the video file's id of each move; empty for a companion's

    explicit Moves(const QList<Decision>& decisions)
    {
        for (const Decision& video : decisions) {
            const qsizetype index = intended.size();
            intended.append({ video.from, *video.to, std::nullopt });
            fileIDs.append(video.fileID);
            for (const FileRenamer::CompanionMove& companion : video.companions) {
                intended.append({ companion.from, companion.to, index });
                fileIDs.append(QString());
            }
        }
    }

    /// Whether the move at `index` was made.
    [[nodiscard]] bool done(qsizetype index, const FileRenamer::Answer& answer) const
    {
        const JournalRenommage::Deplacement& move = intended.at(index);
        return fileIDs.at(index).isEmpty() ? answer.companions.value(move.avant) == move.apres
                                           : answer.paths.contains(fileIDs.at(index));
    }
};

// Each file is told as left with `why`; the folders of those that moved and came back are read again.
FileRenamer::Answer nothingRenamed(const FileRenamer::Plan& plan, const QString& why, CompanionCache* folders)
{
    FileRenamer::Answer answer;
    for (const Decision& decision : plan.decisions) {
        answer.outcome.skipped.append(decision.filename);
        answer.left.append(decision.to
                ? FileRenamer::Left { decision.filename, FileRenamer::Reason::unrecorded, {}, std::nullopt, why }
                : decision.left.value_or(FileRenamer::Left { decision.filename }));
        if (folders && decision.to)
            folders->forget(QFileInfo(decision.from).absolutePath());
    }
    return answer;
}

// The rows could not follow: the files go back where their rows say they are, their companions
// with them. A file that cannot go back keeps its open entry, which the next launch concludes.
void moveBack(
    JournalRenommage& journal, const Moves& moves, const QList<QUuid>& entries, const FileRenamer::Answer& answer)
{
    QList<QUuid> dropped;
    for (qsizetype index = 0; index < moves.intended.size(); ++index) {
        const JournalRenommage::Deplacement& move = moves.intended.at(index);
        if (!moves.done(index, answer) || NoReplaceMove::move(move.apres, move.avant))
            dropped.append(entries.at(index));
    }
    journal.conclure({}, dropped);
}

// Moves done become entries that can be undone; moves that failed are forgotten.
void conclude(
    JournalRenommage& journal, const Moves& moves, const QList<QUuid>& entries, const FileRenamer::Answer& answer)
{
    QList<QUuid> done;
    QList<QUuid> dropped;
    for (qsizetype index = 0; index < moves.intended.size(); ++index)
        (moves.done(index, answer) ? done : dropped).append(entries.at(index));
    journal.conclure(done, dropped);
}

// The row of a file that went from `from` to `to` follows it, with its title's key.
Outcome carry(VimboDatabase& database, const QString& from, const QString& to, Name name, const QDateTime& now)
{
    const auto row = database.fileAtPath(from);
    if (!row)
        return row.error();
    if (!row.value())
        return Done {}; // already followed, or gone from the library
    const auto owner = database.mediaOwningPath(from);
    if (!owner)
        return owner.error();
    Media media = owner.value().value_or(Media {});
    const QString keyBefore = media.libraryKey;
    if (Outcome saved = follow(database, *row.value(), to, media, name); !saved)
        return saved;
    return owner.value() ? saveTitleKey(database, media, keyBefore, now) : Outcome(Done {});
}

bool hasMoved(const QString& from, const QString& to)
{
    return !QFileInfo::exists(from) && QFileInfo::exists(to);
}

/// Which way the open entries went: renamed, or given their former name back.
enum class Way { renaming, undo };

// A crash left a video and its companions apart: each companion ends where its video ended, moved
// along or back, so that the rows and entries concluded next find them together.
void joinCompanions(const QList<JournalRenommage::Entree>& open, Way way)
{
    QHash<QUuid, JournalRenommage::Entree> byID;
    for (const JournalRenommage::Entree& entree : open)
        byID.insert(entree.id, entree);
    const auto ends = [way](const JournalRenommage::Entree& entree) {
        return way == Way::renaming ? std::pair(entree.avant, entree.apres) : std::pair(entree.apres, entree.avant);
    };
    for (const JournalRenommage::Entree& companion : open) {
        const auto video = byID.constFind(companion.compagnonDe);
        if (companion.compagnonDe.isNull() || video == byID.cend())
            continue;
        const auto [videoFrom, videoTo] = ends(*video);
        const auto [from, to] = ends(companion);
        if (hasMoved(videoFrom, videoTo) && !hasMoved(from, to))
            (void)NoReplaceMove::move(from, to);
        else if (!hasMoved(videoFrom, videoTo) && hasMoved(from, to))
            (void)NoReplaceMove::move(to, from);
    }
}

/// What the next launch makes of the moves and undos a crash left open.
struct Recovery
{
    QList<QUuid> finished; ///< moves whose file reached its new path
    QList<QUuid> dropped; ///< moves whose file stayed
    QList<QUuid> returned; ///< undos whose file got its former name back
    QList<QUuid> offered; ///< undos whose file kept its new name

    [[nodiscard]] int done() const { return int(finished.size() + returned.size()); }
};

// Rows follow the files that moved; which moved and which did not is noted in `recovery`.
Outcome carryOpenMoves(
    VimboDatabase& database, const JournalRenommage& journal, const QDateTime& now, Recovery& recovery)
{
    for (const JournalRenommage::Entree& entree : journal.enCours()) {
        if (!hasMoved(entree.avant, entree.apres)) {
            recovery.dropped.append(entree.id);
            continue;
        }
        if (Outcome done = carry(database, entree.avant, entree.apres, Name::renamable, now); !done)
            return done;
        recovery.finished.append(entree.id);
    }
    for (const JournalRenommage::Entree& entree : journal.retoursEnCours()) {
        if (!hasMoved(entree.apres, entree.avant)) {
            recovery.offered.append(entree.id);
            continue;
        }
        if (Outcome done = carry(database, entree.apres, entree.avant, Name::kept, now); !done)
            return done;
        recovery.returned.append(entree.id);
    }
    return Done {};
}

} // namespace

FileRenamer::Answer apply(VimboDatabase& database, JournalRenommage& journal, const LibraryItem& item,
    const HeldFiles& held, const QDateTime& now, const StepObserver& observer, CompanionCache* folders)
{
    const FileRenamer::Plan plan = FileRenamer::plan(item, held, now, folders);
    const QList<Decision> decided = plan.moves();
    if (decided.isEmpty())
        return FileRenamer::perform(plan);
    const Moves moves(decided);
    const Result<QList<QUuid>, QString> entries = journal.prevoir(moves.intended, item.media.title);
    if (!entries) {
        qCWarning(lcRenamer).noquote() << QStringLiteral("Renommage de « %1 » suspendu, journal non enregistré : %2")
                                              .arg(item.media.title, entries.error());
        return nothingRenamed(plan, entries.error(), nullptr);
    }
    tell(observer, Step::recorded);
    FileRenamer::Answer answer = FileRenamer::perform(
        plan, [&] { tell(observer, Step::moved); }, folders);
    if (const Outcome saved = followMoves(database, item.media, answer.paths, now); !saved) {
        qCWarning(lcRenamer).noquote() << QStringLiteral("Renommage de « %1 » défait, la base n'a pas suivi : %2")
                                              .arg(item.media.title, saved.error().description());
        moveBack(journal, moves, *entries, answer);
        return nothingRenamed(plan, saved.error().description(), folders);
    }
    tell(observer, Step::saved);
    conclude(journal, moves, *entries, answer);
    tell(observer, Step::concluded);
    return answer;
}

Result<JournalRenommage::Retour, QString> undo(VimboDatabase& database, JournalRenommage& journal,
    const JournalRenommage::Entree& entree, const QDateTime& now, const StepObserver& observer)
{
    Result<JournalRenommage::Retour, QString> undone = journal.annuler(entree, [&] {
        tell(observer, Step::moved);
        const Outcome saved = database.db().transaction(
            [&]() -> Outcome { return carry(database, entree.apres, entree.avant, Name::kept, now); });
        if (!saved) {
            qCWarning(lcRenamer).noquote() << QStringLiteral("« %1 » garde son nom, la base n'a pas suivi : %2")
                                                  .arg(QFileInfo(entree.apres).fileName(), saved.error().description());
            return false;
        }
        tell(observer, Step::saved);
        return true;
    });
    if (undone)
        tell(observer, Step::concluded);
    return undone;
}

int recover(VimboDatabase& database, JournalRenommage& journal, const QDateTime& now)
{
    if (journal.enCours().isEmpty() && journal.retoursEnCours().isEmpty())
        return 0;
    joinCompanions(journal.enCours(), Way::renaming);
    joinCompanions(journal.retoursEnCours(), Way::undo);
    Recovery recovery;
    const Outcome saved = database.db().transaction([&]() -> Outcome {
        recovery = {};
        return carryOpenMoves(database, journal, now, recovery);
    });
    if (!saved) {
        // The entries stay open: the next launch tries again.
        qCWarning(lcRenamer).noquote() << "Renommages interrompus non repris :" << saved.error().description();
        return 0;
    }
    journal.conclure(recovery.finished, recovery.dropped);
    journal.conclureRetours(recovery.returned, recovery.offered);
    qCInfo(lcRenamer).noquote()
        << QStringLiteral("Renommages interrompus repris : %1 terminé%2, %3 abandonné%4 ; noms rendus : %5 achevé%6, "
                          "%7 proposé%8 à nouveau")
               .arg(QString::number(recovery.finished.size()), FrenchCount::pluralS(recovery.finished.size()),
                   QString::number(recovery.dropped.size()), FrenchCount::pluralS(recovery.dropped.size()),
                   QString::number(recovery.returned.size()), FrenchCount::pluralS(recovery.returned.size()),
                   QString::number(recovery.offered.size()), FrenchCount::pluralS(recovery.offered.size()));
    return recovery.done();
}

} // namespace DurableRename
