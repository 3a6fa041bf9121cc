#pragma once

#include "Models/Media.h"
#include "Models/ProgressHandover.h"
#include "Models/Result.h"
#include "Models/ScanReport.h"
#include "Models/StopSwitch.h"
#include "Models/VideoFile.h"
#include "Persistence/SQLiteError.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

class Clock;
class VimboDatabase;

/// Applies one scan report to the library database in one transaction: inserts new titles and
/// files, refreshes the ones it recognises, deletes what is gone, and holds back a mass removal
/// until a second scan confirms it. Made for one scan; run it off the interface thread. Stopped
/// before its end, it stores nothing.
class LibraryReconciler
{
public:
    struct Outcome
    {
        int added = 0;
        int updated = 0;
        int removed = 0; ///< titles the scan no longer has (not those left without a file)
        QStringList newMediaIDs;
        QStringList errors; ///< French texts for the user
        /// Asked to stop before its end: nothing of the pass is stored, or, when the stop came
        /// once it was, `updated` is left uncounted.
        bool stopped = false;
    };

    /// What the reconciler reads of names that the rows do not hold: the title and year a film's file
    /// name reads as (a film is found again by the names of the files it had as well as by its own
    /// titles), and the episode a show's file names, empty when it names none (what was seen of an
    /// episode goes to another copy of that episode only). Without them, neither is looked at.
    struct NameReading
    {
        std::function<std::pair<QString, std::optional<qint64>>(const QString& fileName)> film;
        std::function<QString(const VideoFile& file)> episode;
    };

    LibraryReconciler(VimboDatabase& database, Clock& clock, NameReading reading = {});

    /// `stopped` is asked at every step: before each title, each batch of dates, each deletion,
    /// before the pass is committed and while its changes are counted.
    [[nodiscard]] Outcome reconcile(const ScanReport& report, const StopSwitch::Stopped& stopped = {});

private:
    using Step = Result<Done, SQLiteError>;
    struct Pass;

    /// The stored titles and files, in the pass's tables.
    [[nodiscard]] Step readStored(const ScanReport& report, Pass& pass);
    [[nodiscard]] Step reconcileTitle(const ScannedMedia& scanned, Pass& pass);
    [[nodiscard]] Result<std::optional<Media>, SQLiteError> storedTitle(const ScannedMedia& scanned, Pass& pass);
    [[nodiscard]] std::optional<Media> replacedFilm(const ScannedMedia& scanned, Pass& pass) const;
    /// Every key a stored film may be found again by: its titles', its former files' names'.
    [[nodiscard]] QStringList filmKeysOf(const Media& media, const Pass& pass) const;
    [[nodiscard]] Step writeTitle(const Media& media, const std::optional<Media>& before, Pass& pass);
    [[nodiscard]] Step writeDates(Pass& pass);
    [[nodiscard]] Media newTitle(const ScannedMedia& scanned, const QDateTime& now) const;
    static void takeReading(Media& media, const ScannedMedia& scanned);
    [[nodiscard]] static VideoFile refreshedFile(VideoFile row, const ScannedFile& scanned, bool identified);
    [[nodiscard]] static VideoFile movedOrNewFile(
        const Media& media, const ScannedFile& scanned, const VideoFile& elsewhere, const QDateTime& now);
    [[nodiscard]] Step reconcileFiles(const Media& media, const ScannedMedia& scanned, Pass& pass);
    [[nodiscard]] Step handOverProgress(Pass& pass);
    [[nodiscard]] Step handOverEpisodes(Pass& pass);
    [[nodiscard]] static QList<ProgressHandover::Leaving> leavingFiles(const Pass& pass, const QString& mediaID);
    /// One episode's files that leave and those found again.
    struct EpisodeCopies
    {
        QList<ProgressHandover::Leaving> leaving;
        QList<ProgressHandover::Leaving> staying;
    };
    [[nodiscard]] QHash<QString, EpisodeCopies> episodeCopies(const Pass& pass, const QString& show) const;
    [[nodiscard]] Step readProgress(QList<ProgressHandover::Leaving>& files);
    [[nodiscard]] Step saveAll(const QList<PlaybackProgress>& records);
    [[nodiscard]] Step deleteUnseenFiles(Pass& pass);
    [[nodiscard]] Step removeLostTitles(const ScanReport& report, Pass& pass);
    [[nodiscard]] bool confirmMassRemoval(MediaKind kind, int existing, int losing, Outcome& outcome);
    static void countUpdated(Pass& pass);

    VimboDatabase& m_database;
    Clock& m_clock;
    NameReading m_reading;
};
