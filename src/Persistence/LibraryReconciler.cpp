/*
 * Brings the stored library in line with the result of a folder scan, in one database transaction.
 * reconcile() first loads stored titles and files into a Pass, the state the steps share, then
 * matches each scanned title to a record or creates one, and writes its files. Date updates,
 * handed-over progress, deletion of unseen files and removal of lost titles follow in that order,
 * because the last steps delete what the earlier ones have not claimed. An error or a stop request
 * returned by a step ends the transaction without storing anything. Changed titles are counted
 * after the commit.
 */
#include "Persistence/LibraryReconciler.h"

#include "Persistence/LibraryReconcilerPass.h"
#include "Persistence/PurgeGuard.h"
#include "Persistence/ScannedNumbers.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"

#include <QUuid>

namespace {

const QString FailureText = QStringLiteral("Certaines entrées n'ont pas pu être enregistrées : ");

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The key holds the kind, so a deferred removal of films is not confirmed by a later loss of
// series.
QString pendingPurgeKey(MediaKind kind)
{
    return QStringLiteral("pendingPurge.") + rawValue(kind);
}

QString deferredText(MediaKind kind, int losing)
{
    return QStringLiteral("%1 %2 semblent avoir disparu. Rien n'a été supprimé : si votre disque était simplement en "
                          "veille, la prochaine analyse rétablira tout. Sinon, elle confirmera le retrait.")
        .arg(losing)
        .arg(kind == MediaKind::movie ? QStringLiteral("films") : QStringLiteral("séries"));
}

// Two entries of one scan with one library key would collide on the table's unique key and fail the
// whole pass: the repeat's files join the first entry (same kind) or the repeat is dropped.
QList<ScannedMedia> withUniqueKeys(const QList<ScannedMedia>& media)
{
    QList<ScannedMedia> unique;
    // Holds positions, not pointers, because appending to unique may move its elements. For
    // scanned keys A, B, A of one kind, A maps to 0 and B to 1; the third entry then adds to
    // element 0 only the files whose url is not there yet, and the result has two titles.
    QHash<QString, qsizetype> positions;
    for (const ScannedMedia& scanned : media) {
        const auto known = positions.constFind(scanned.libraryKey);
        if (known == positions.cend()) {
            positions.insert(scanned.libraryKey, unique.size());
            unique.append(scanned);
            continue;
        }
        ScannedMedia& first = unique[*known];
        qCWarning(lcReconciler).noquote()
            << QStringLiteral("Deux œuvres du scan partagent la clé « %1 » : la seconde %2.")
                   .arg(scanned.libraryKey,
                       first.kind == scanned.kind ? QStringLiteral("est fusionnée") : QStringLiteral("est ignorée"));
        if (first.kind != scanned.kind)
            continue;
        for (const ScannedFile& file : scanned.files) {
            if (std::none_of(
                    first.files.cbegin(), first.files.cend(), [&](const auto& f) { return f.url == file.url; }))
                first.files.append(file);
        }
    }
    return unique;
}

} // namespace

LibraryReconciler::LibraryReconciler(VimboDatabase& database, Clock& clock, NameReading reading)
    : m_database(database)
    , m_clock(clock)
    , m_reading(std::move(reading))
{
}

LibraryReconciler::Outcome LibraryReconciler::reconcile(const ScanReport& report, const StopSwitch::Stopped& stopped)
{
    Pass pass;
    pass.stopped = stopped;
    // Read once, so that the rows dated by this pass carry the same time.
    pass.now = m_clock.now();
    pass.unreached = QSet<QString>(report.unreachedFolders.cbegin(), report.unreachedFolders.cend());
    const auto failed = [&](const SQLiteError& error) {
        const QString text = FailureText + error.description();
        qCCritical(lcReconciler).noquote() << text;
        pass.outcome.errors.append(text);
        return pass.outcome;
    };
    if (Step read = readStored(report, pass); !read)
        return failed(read.error());

    const QList<ScannedMedia> scannedMedia = withUniqueKeys(report.media);
    pass.seenKeys.reserve(scannedMedia.size());
    pass.scannedKeys.reserve(scannedMedia.size());
    for (const ScannedMedia& scanned : scannedMedia)
        pass.scannedKeys.insert(scanned.libraryKey);
    pass.seenPaths.reserve(report.filesFound);
    const Step written = m_database.db().transaction([&]() -> Step {
        // Nothing of a stopped pass is stored: what it wrote so far is rolled back with its transaction.
        for (const ScannedMedia& scanned : scannedMedia) {
            if (pass.stopping())
                return Pass::StopError;
            if (Step step = reconcileTitle(scanned, pass); !step)
                return step;
        }
        if (Step step = writeDates(pass); !step)
            return step;
        if (Step step = handOverProgress(pass); !step)
            return step;
        // Files are deleted only once every title is in place, so that a file that moved to another
        // title within this scan keeps its row (id, progress, episode details).
        if (Step step = deleteUnseenFiles(pass); !step)
            return step;
        // Comes after the file deletions, because its last query removes titles that no longer own
        // a file.
        if (Step step = removeLostTitles(report, pass); !step)
            return step;
        return pass.stopping() ? Step(Pass::StopError) : Step(Done {});
    });
    // Tested before written, because a stop also arrives as an error and would otherwise be
    // reported as a failure. The fresh Outcome drops the counts of work that was rolled back.
    if (pass.outcome.stopped) {
        qCInfo(lcReconciler) << "Mise à jour de la médiathèque interrompue : rien n'en a été enregistré.";
        return Outcome { .stopped = true };
    }
    if (!written) {
        // Nothing of the pass is stored: the counts describe what was attempted.
        return failed(written.error());
    }
    countUpdated(pass);
    return pass.outcome;
}

void LibraryReconciler::countUpdated(Pass& pass)
{
    // A title found again as it was is not brought up to date: only a changed row or file counts.
    for (const QString& id : std::as_const(pass.changedIDs)) {
        if (pass.stopping())
            return; // the pass is stored: only its count is left unfinished
        if (!pass.goneIDs.contains(id) && !pass.newIDs.contains(id))
            ++pass.outcome.updated;
    }
}

LibraryReconciler::Step LibraryReconciler::readStored(const ScanReport& report, Pass& pass)
{
    auto stored = m_database.allMedia();
    if (!stored)
        return stored.error();
    pass.stored = std::move(stored).value();
    pass.storedByKey.reserve(pass.stored.size());
    pass.kindByID.reserve(pass.stored.size() + report.media.size());
    pass.pathsByMedia.reserve(pass.stored.size() + report.media.size());
    for (qsizetype index = 0; index < pass.stored.size(); ++index) {
        const Media& media = pass.stored.at(index);
        // Stores the position in pass.stored, so that list must keep its order and size for the
        // rest of the pass.
        pass.storedByKey.insert(media.libraryKey, index);
        pass.kindByID.insert(media.id, media.kind);
    }
    auto files = m_database.allFiles();
    if (!files)
        return files.error();
    pass.filesByPath.reserve(files->size() + report.filesFound);
    pass.storedFileIDs.reserve(files->size());
    for (const VideoFile& file : std::as_const(files.value()))
        pass.recordFile(file);
    return Done {};
}

// Finds or creates the record for one scanned title, writes it, then hands it to reconcileFiles.
// The title goes first because file rows carry its id.
LibraryReconciler::Step LibraryReconciler::reconcileTitle(const ScannedMedia& scanned, Pass& pass)
{
    pass.seenKeys.insert(scanned.libraryKey);
    auto found = storedTitle(scanned, pass);
    if (!found)
        return found.error();

    Media media;
    std::optional<Media> before = found.value();
    // Claimed before anything is written, so that storedTitle does not give this record to a later
    // title that holds one of its files.
    if (before)
        pass.claimedIDs.insert(before->id);
    if (!before) {
        media = newTitle(scanned, pass.now);
        ++pass.outcome.added;
        pass.outcome.newMediaIDs.append(media.id);
        pass.newIDs.insert(media.id);
    } else {
        media = *before;
        if (media.libraryKey != scanned.libraryKey) {
            qCInfo(lcReconciler).noquote()
                << (pass.replacedIDs.contains(media.id) ? QStringLiteral("Film retrouvé dans une autre copie : %1")
                                                        : QStringLiteral("Œuvre retrouvée après renommage : %1"))
                       .arg(media.title);
            // pass.stored still lists the record under its old key. If it was stored as A and is
            // now scanned as B, only B has been marked seen so far; without this line
            // removeLostTitles would count A as lost and could delete the record just updated.
            pass.seenKeys.insert(media.libraryKey);
            media.libraryKey = scanned.libraryKey;
        }
        takeReading(media, scanned);
        media.updatedAt = pass.now;
    }
    if (Step step = writeTitle(media, before, pass); !step)
        return step;
    // Lets storedTitle check the kind of a title created in this pass when a later title holds one
    // of its files.
    pass.kindByID.insert(media.id, media.kind);
    return reconcileFiles(media, scanned, pass);
}

// Compares the title with its stored form while ignoring updatedAt, which reconcileTitle has just
// set and which would make every rescan look like a change.
LibraryReconciler::Step LibraryReconciler::writeTitle(
    const Media& media, const std::optional<Media>& before, Pass& pass)
{
    Media onlyDateChanged = media;
    if (before)
        onlyDateChanged.updatedAt = before->updatedAt;
    if (!before || onlyDateChanged != *before) {
        pass.changedIDs.insert(media.id);
        return m_database.upsert(media);
    }
    // A rescan of an unchanged title only dates it: one update for many titles costs far less.
    pass.datedOnly.append(media.id);
    return Done {};
}

LibraryReconciler::Step LibraryReconciler::writeDates(Pass& pass)
{
    // Keeps each statement within SQLite's default limit on bound parameters: 1200 titles give
    // updates of 500, 500 and 200, each with one more parameter for the date.
    constexpr qsizetype TitlesPerUpdate = 500;
    for (qsizetype from = 0; from < pass.datedOnly.size(); from += TitlesPerUpdate) {
        if (pass.stopping())
            return Pass::StopError;
        const qsizetype count = std::min(TitlesPerUpdate, pass.datedOnly.size() - from);
        QList<SQLValue> values { SQLValue::from(pass.now) };
        values.reserve(count + 1);
        for (qsizetype index = from; index < from + count; ++index)
            values.append(SQLValue::text(pass.datedOnly.at(index)));
        // For three titles this builds "?,?,?," and drops the last comma, giving "?,?,?".
        const QString marks = QStringLiteral("?,").repeated(count).chopped(1);
        auto dated = m_database.db().run(
            QStringLiteral("UPDATE media SET updated_at = ? WHERE id IN (%1);").arg(marks), values);
        if (!dated)
            return dated.error();
    }
    return Done {};
}

// Tries the library key, then the paths of the scanned files, then replacedFilm. The first two
// skip records that another title of this pass has claimed. An empty optional is no error: it
// makes reconcileTitle create a title.
Result<std::optional<Media>, SQLiteError> LibraryReconciler::storedTitle(const ScannedMedia& scanned, Pass& pass)
{
    // A record goes to one scanned title of the pass only: the first that finds it.
    if (const auto known = pass.storedByKey.constFind(scanned.libraryKey);
        known != pass.storedByKey.cend() && !pass.claimedIDs.contains(pass.stored.at(*known).id))
        return std::optional(pass.stored.at(*known));
    // A title renamed by the program keeps its files' paths: find it through them.
    for (const ScannedFile& file : scanned.files) {
        const auto row = pass.filesByPath.constFind(file.url);
        if (row == pass.filesByPath.cend() || pass.kindByID.value(row->mediaID) != scanned.kind
            || pass.claimedIDs.contains(row->mediaID))
            continue;
        // Read from the database rather than from pass.stored, which does not show what this pass
        // has already written.
        auto owner = m_database.mediaOwningPath(file.url);
        if (!owner)
            return owner.error();
        if (owner.value() && owner.value()->kind == scanned.kind)
            return owner.value();
    }
    return replacedFilm(scanned, pass);
}

Media LibraryReconciler::newTitle(const ScannedMedia& scanned, const QDateTime& now) const
{
    Media media;
    media.id = newID();
    media.kind = scanned.kind;
    media.libraryKey = scanned.libraryKey;
    media.title = scanned.title;
    media.year = scanned.year;
    media.sortTitle = Media::sortKey(scanned.title);
    media.metadataState = MetadataState::pending;
    media.addedAt = now;
    media.updatedAt = now;
    return media;
}

LibraryReconciler::Step LibraryReconciler::reconcileFiles(const Media& media, const ScannedMedia& scanned, Pass& pass)
{
    // The title's files as stored, kept in step by `recordFile`, are looked at in place.
    for (const QString& path : pass.pathsByMedia.value(media.id)) {
        // These ids are what deleteUnseenFiles later walks, removing those whose path the scan did
        // not find again.
        if (const auto stored = pass.filesByPath.constFind(path); stored != pass.filesByPath.cend())
            pass.storedFileIDs.insert(path, stored->id);
    }
    const bool storedFilm = media.kind == MediaKind::movie && !pass.newIDs.contains(media.id);
    const bool identified = media.metadataState == MetadataState::matched || media.manualMatch;
    const QList<ScannedFile> files = media.kind == MediaKind::series && identified
        ? ScannedNumbers::countedAsStored(scanned.files, pass.filesByPath)
        : scanned.files;

    // Taken before the loop, so the numbers compared against do not shift as rows of this title
    // are rewritten.
    const ScannedNumbers::HeldNumbers held
        = ScannedNumbers::heldNumbers(pass.pathsByMedia.value(media.id), pass.filesByPath);
    for (const ScannedFile& scannedFile : files) {
        pass.seenPaths.insert(scannedFile.url);
        // Looked up afresh for each file, because recordFile at the end of a round may change the
        // hash and invalidate the iterator.
        const auto stored = pass.filesByPath.constFind(scannedFile.url);
        const bool known = stored != pass.filesByPath.cend();
        const bool own = known && stored->mediaID == media.id;
        // A known file under another title is passed with its row; an unknown one with an empty
        // VideoFile, whose empty id makes movedOrNewFile create a new row.
        VideoFile row = own ? refreshedFile(*stored, scannedFile, identified)
                            : movedOrNewFile(media, scannedFile, known ? *stored : VideoFile {}, pass.now);
        if (ScannedNumbers::takesAnothersNumber(known ? std::optional(*stored) : std::nullopt, row, scannedFile, held))
            row.numberedAt = pass.now;
        if (own && row == *stored)
            continue; // an unchanged file costs no write
        if (known && !own)
            pass.changedIDs.insert(stored->mediaID); // the title it leaves
        if (Step step = m_database.upsert(row); !step)
            return step;
        // A number a file's place gives (a day among a daily show's) is no episode it replaces.
        if (!known && storedFilm)
            pass.arrivingFiles[media.id].append(row);
        pass.changedIDs.insert(media.id);
        pass.recordFile(row);
    }
    return Done {};
}

VideoFile LibraryReconciler::refreshedFile(VideoFile row, const ScannedFile& scanned, bool identified)
{
    row.size = scanned.size;
    row.fileModifiedAt = scanned.modifiedAt;
    // Copies both fields as they stand, absent or not. When the scan's numbers are not taken here,
    // the tests below only fill gaps: a stored episode 7 stays 7 if the scan says 4, and a missing
    // one becomes 4.
    if (ScannedNumbers::takenByTheRow(row, scanned, identified)) {
        row.season = scanned.season;
        row.episode = scanned.episode;
    }
    if (!row.season && scanned.season)
        row.season = *scanned.season;
    if (!row.episode && scanned.episode)
        row.episode = *scanned.episode;
    if (!row.episodeTitle)
        row.episodeTitle = scanned.guessedEpisodeTitle;
    row.part = scanned.part;
    return row;
}

VideoFile LibraryReconciler::movedOrNewFile(
    const Media& media, const ScannedFile& scanned, const VideoFile& elsewhere, const QDateTime& now)
{
    // A file found under another title keeps its row: id, progress, episode details, added date.
    VideoFile row = elsewhere;
    if (row.id.isEmpty()) {
        row.id = newID();
        row.addedAt = now;
        row.episodeTitle = scanned.guessedEpisodeTitle;
    }
    row.mediaID = media.id;
    row.path = scanned.url;
    row.filename = scanned.fileName();
    row.size = scanned.size;
    // A number the scan gives replaces the stored one, but an absent number erases nothing: a
    // moved file stored as season 2, episode 5 and scanned with only episode 6 becomes season 2,
    // episode 6.
    if (scanned.season)
        row.season = *scanned.season;
    if (scanned.episode)
        row.episode = *scanned.episode;
    if (!row.episodeTitle)
        row.episodeTitle = scanned.guessedEpisodeTitle;
    row.fileModifiedAt = scanned.modifiedAt;
    row.part = scanned.part;
    return row;
}

LibraryReconciler::Step LibraryReconciler::deleteUnseenFiles(Pass& pass)
{
    for (auto file = pass.storedFileIDs.cbegin(); file != pass.storedFileIDs.cend(); ++file) {
        // A path in a folder the scan could not reach is no proof that the file is gone, so its
        // row stays.
        if (pass.seenPaths.contains(file.key()) || pass.isUnreached(file.key()))
            continue;
        if (pass.stopping())
            return Pass::StopError;
        pass.changedIDs.insert(pass.filesByPath.value(file.key()).mediaID);
        auto deleted = m_database.db().run(
            QStringLiteral("DELETE FROM video_files WHERE id = ?;"), { SQLValue::text(file.value()) });
        if (!deleted)
            return deleted.error();
    }
    return Done {};
}

LibraryReconciler::Step LibraryReconciler::removeLostTitles(const ScanReport& report, Pass& pass)
{
    for (const MediaKind kind : allMediaKinds()) {
        if (!report.scannedKinds.contains(kind))
            continue; // a folder that was not read loses nothing
        int existing = 0;
        QStringList lost;
        for (const Media& media : std::as_const(pass.stored)) {
            if (media.kind != kind)
                continue;
            ++existing;
            if (!pass.seenKeys.contains(media.libraryKey) && !pass.isUnreached(media))
                lost.append(media.id);
        }
        // Asked even when nothing is lost, so an allow verdict can clear a count left by an
        // earlier scan. The answer covers the kind as a whole: this loop deletes all of its lost
        // titles or none.
        if (!confirmMassRemoval(kind, existing, int(lost.size()), pass.outcome))
            continue;
        for (const QString& id : std::as_const(lost)) {
            if (pass.stopping())
                return Pass::StopError;
            auto deleted
                = m_database.db().run(QStringLiteral("DELETE FROM media WHERE id = ?;"), { SQLValue::text(id) });
            if (!deleted)
                return deleted.error();
            pass.goneIDs.insert(id);
            ++pass.outcome.removed;
        }
    }
    // Removes titles whose last file was deleted or went to another title. RETURNING gives their
    // ids in the same statement, and goneIDs keeps countUpdated from counting them as updated.
    auto orphans = m_database.db().query(
        QStringLiteral("DELETE FROM media WHERE id NOT IN (SELECT DISTINCT media_id FROM video_files) RETURNING id;"));
    if (!orphans)
        return orphans.error();
    for (const Row& orphan : std::as_const(orphans.value()))
        pass.goneIDs.insert(orphan.text(QStringLiteral("id")).value_or(QString()));
    return Done {};
}

// Weighs this loss against the count remembered from an earlier scan and returns whether the
// titles may be deleted. The remembered count is cleared once removal is granted, so the next
// large loss starts over.
bool LibraryReconciler::confirmMassRemoval(MediaKind kind, int existing, int losing, Outcome& outcome)
{
    const QString key = pendingPurgeKey(kind);
    const auto previouslySeen = PurgeGuard::parseCount(m_database.value(key));
    switch (PurgeGuard::verdict(existing, losing, previouslySeen)) {
    case PurgeGuard::Verdict::allow:
        (void)m_database.db().run(QStringLiteral("DELETE FROM kv WHERE key = ?;"), { SQLValue::text(key) });
        return true;
    case PurgeGuard::Verdict::confirm:
        (void)m_database.db().run(QStringLiteral("DELETE FROM kv WHERE key = ?;"), { SQLValue::text(key) });
        qCInfo(lcReconciler).noquote()
            << QStringLiteral("Suppression massive confirmée par un second scan : %1 entrées").arg(losing);
        return true;
    case PurgeGuard::Verdict::defer:
        // With 150 of 200 titles missing and a defer verdict, "150" is stored and comes back as
        // previouslySeen at the next scan. The deferral is reported in outcome.errors and not as a
        // failed Step, because a failed Step would roll back the stored count too.
        m_database.setValue(QString::number(losing), key);
        outcome.errors.append(deferredText(kind, losing));
        qCInfo(lcReconciler).noquote()
            << QStringLiteral("Suppression massive ajournée : %1/%2").arg(losing).arg(existing);
        return false;
    }
    return false;
}
