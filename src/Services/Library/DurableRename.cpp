#include "Services/Library/DurableRename.h"

#include "Models/FrenchCount.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
#include "Platform/NoReplaceMove.h"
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

// The row moves to `newPath`; the title's key follows when it was the file's own path (a loose film).
Outcome follow(VimboDatabase& database, VideoFile row, const QString& newPath, Media& media)
{
    if (media.libraryKey == row.path)
        media.libraryKey = newPath;
    row.path = newPath;
    row.filename = QFileInfo(newPath).fileName();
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
            if (Outcome saved = follow(database, *row.value(), moved.value(), media); !saved)
                return saved;
        }
        return saveTitleKey(database, media, title.libraryKey, now);
    });
}

FileRenamer::Answer nothingRenamed(const FileRenamer::Plan& plan)
{
    FileRenamer::Answer answer;
    for (const Decision& decision : plan.decisions)
        answer.outcome.skipped.append(decision.filename);
    return answer;
}

// The rows could not follow: the files go back where their rows say they are. A file that cannot
// go back keeps its open entry, which the next launch concludes.
void moveBack(JournalRenommage& journal, const QList<Decision>& moves, const QList<QUuid>& entries,
    const QHash<QString, QString>& moved)
{
    QList<QUuid> dropped;
    for (qsizetype index = 0; index < moves.size(); ++index) {
        const Decision& move = moves.at(index);
        if (!moved.contains(move.fileID) || NoReplaceMove::move(*move.to, move.from))
            dropped.append(entries.at(index));
    }
    journal.conclure({}, dropped);
}

// Moves done become entries that can be undone; moves that failed are forgotten.
void conclude(JournalRenommage& journal, const QList<Decision>& moves, const QList<QUuid>& entries,
    const QHash<QString, QString>& moved)
{
    QList<QUuid> done;
    QList<QUuid> dropped;
    for (qsizetype index = 0; index < moves.size(); ++index)
        (moved.contains(moves.at(index).fileID) ? done : dropped).append(entries.at(index));
    journal.conclure(done, dropped);
}

// A move left open by a crash whose file did reach its new path: its row follows it now.
Outcome finish(VimboDatabase& database, const JournalRenommage::Entree& entree, const QDateTime& now)
{
    const auto row = database.fileAtPath(entree.avant);
    if (!row)
        return row.error();
    if (!row.value())
        return Done {}; // already followed before the crash, or gone from the library
    const auto owner = database.mediaOwningPath(entree.avant);
    if (!owner)
        return owner.error();
    Media media = owner.value().value_or(Media {});
    const QString keyBefore = media.libraryKey;
    if (Outcome saved = follow(database, *row.value(), entree.apres, media); !saved)
        return saved;
    return owner.value() ? saveTitleKey(database, media, keyBefore, now) : Outcome(Done {});
}

} // namespace

FileRenamer::Answer apply(VimboDatabase& database, JournalRenommage& journal, const LibraryItem& item,
    const HeldFiles& held, const QDateTime& now, const StepObserver& observer)
{
    const FileRenamer::Plan plan = FileRenamer::plan(item, held, now);
    const QList<Decision> moves = plan.moves();
    if (moves.isEmpty())
        return FileRenamer::perform(plan);
    QList<JournalRenommage::Deplacement> intended;
    for (const Decision& move : moves)
        intended.append({ move.from, *move.to });
    const Result<QList<QUuid>, QString> entries = journal.prevoir(intended, item.media.title);
    if (!entries) {
        qCWarning(lcRenamer).noquote() << QStringLiteral("Renommage de « %1 » suspendu, journal non enregistré : %2")
                                              .arg(item.media.title, entries.error());
        return nothingRenamed(plan);
    }
    tell(observer, Step::recorded);
    FileRenamer::Answer answer = FileRenamer::perform(plan, [&](const Decision&) { tell(observer, Step::moved); });
    if (const Outcome saved = followMoves(database, item.media, answer.paths, now); !saved) {
        qCWarning(lcRenamer).noquote() << QStringLiteral("Renommage de « %1 » défait, la base n'a pas suivi : %2")
                                              .arg(item.media.title, saved.error().description());
        moveBack(journal, moves, *entries, answer.paths);
        return nothingRenamed(plan);
    }
    tell(observer, Step::saved);
    conclude(journal, moves, *entries, answer.paths);
    tell(observer, Step::concluded);
    return answer;
}

int recover(VimboDatabase& database, JournalRenommage& journal, const QDateTime& now)
{
    const QList<JournalRenommage::Entree> open = journal.enCours();
    if (open.isEmpty())
        return 0;
    QList<QUuid> finished;
    QList<QUuid> dropped;
    const Outcome saved = database.db().transaction([&]() -> Outcome {
        for (const JournalRenommage::Entree& entree : open) {
            const bool moved = !QFileInfo::exists(entree.avant) && QFileInfo::exists(entree.apres);
            if (!moved) {
                dropped.append(entree.id);
                continue;
            }
            if (Outcome done = finish(database, entree, now); !done)
                return done;
            finished.append(entree.id);
        }
        return Done {};
    });
    if (!saved) {
        // The entries stay open: the next launch tries again.
        qCWarning(lcRenamer).noquote() << "Renommages interrompus non repris :" << saved.error().description();
        return 0;
    }
    journal.conclure(finished, dropped);
    qCInfo(lcRenamer).noquote() << QStringLiteral("Renommages interrompus repris : %1 terminé%2, %3 abandonné%4")
                                       .arg(QString::number(finished.size()), FrenchCount::pluralS(finished.size()),
                                           QString::number(dropped.size()), FrenchCount::pluralS(dropped.size()));
    return int(finished.size());
}

} // namespace DurableRename
