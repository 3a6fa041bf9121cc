#pragma once

#include "Models/Result.h"
#include "Models/ScanError.h"
#include "Models/ScanReport.h"
#include "Models/StopSwitch.h"
#include "Models/TitleIdentity.h"
#include "Persistence/LibraryReconciler.h"
#include "Services/Library/DirectoryListing.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/FolderVisits.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct ParsedName;

/// Turns the film folder and the series folder into a ScanReport. Reads names and file properties
/// only: opens no file, touches no database. Blocking: run it off the interface thread; the film
/// and show folders are read on threads of their own. Once `stopped` says so, it reads no other
/// folder or name and ends with the `stopped` error.
class LibraryScanner
{
public:
    using Progress = std::function<void(const QString&)>;

    /// A show's videos under this are left out (an episode is never that small); a film's, only
    /// beside one of `minimumFileSize` or more.
    static constexpr qint64 MinimumEpisodeSize = 5 * 1024 * 1024;

    qint64 minimumFileSize = 20 * 1024 * 1024;
    QSet<QString> excludedFolderNames = defaultExcludedFolderNames();
    /// Asked before each folder and each name is read, from several threads at once.
    StopSwitch::Stopped stopped;
    /// The titles the library's records know each show by (shown, original, alternative), by the
    /// show's library key: a folder or a season pack named by another of them is that show's.
    QHash<QString, QStringList> knownShowTitles;

    [[nodiscard]] static QSet<QString> defaultExcludedFolderNames();
    /// What the reconciler reads of names as the scan reads them: the title and year of a film's file
    /// name on its own, the episode a show's file names.
    [[nodiscard]] static LibraryReconciler::NameReading namesForReconciler();

    [[nodiscard]] Result<ScanReport, ScanError> scan(const std::optional<QString>& moviesRoot,
        const std::optional<QString>& seriesRoot, const Progress& progress = {}) const;

private:
    /// What a folder of the library gives: its titles, and what the user is told of the videos it
    /// leaves out.
    struct FolderWalk
    {
        QList<ScannedMedia> media;
        QStringList warnings;
        /// Shows gathered from episodes lying in a shelf, by title: never merged with show folders.
        QList<ScannedMedia> looseShows;
        /// The disc of its film the folder's name numbers, when it holds one film in one file.
        std::optional<int> disc;
    };

    /// What a walk below a library folder gathers: video files, and what the user is told of those it
    /// leaves out, each named from that library folder on.
    struct Gathered
    {
        QString root;
        FolderVisits::Walk walk = 0;
        QList<ScannedFile> files = {};
        QStringList warnings = {};
    };

    // Films.
    [[nodiscard]] QList<ScannedMedia> scanMovies(const QString& root, ScanReport& report) const;
    [[nodiscard]] FolderWalk moviesIn(const DirectoryEntry& folder, FolderVisits::Walk order) const;
    void collectVideoFiles(const QString& folder, Gathered& gathered) const;
    /// Whether `entry`, lying in `folder` among `siblings`, is the extras folder of the title whose
    /// own folder that is; outside a title's own folder, a folder is read by what it holds.
    [[nodiscard]] bool isTitlesExtras(
        const DirectoryEntry& entry, const QString& folder, const QList<DirectoryEntry>& siblings) const;
    /// The gathered films without their extras (`TitleExtras::isExtra`); an extra lying in a folder
    /// that holds no film is told of in the warnings.
    [[nodiscard]] QList<ScannedFile> filmsWithoutExtras(Gathered& gathered) const;
    /// Whether a video lying loose in the films folder is an extra; one named so by its words alone,
    /// where a film of that name could lie, is told of in `warnings`.
    [[nodiscard]] static bool isLooseExtra(const DirectoryEntry& entry, QStringList& warnings);
    /// Whether the folder holds a title of its own: a folder named as one, or a video named as one.
    [[nodiscard]] bool holdsTitles(const QString& folder, const QString& outerTitle) const;
    [[nodiscard]] FolderWalk moviesFromFolder(const DirectoryEntry& folder, const QList<ScannedFile>& files) const;
    /// The films of the film folder's folders named for one film's discs ("HEAT_DISC1/", "HEAT_DISC2/")
    /// joined into that film, in parts in their order, where the first disc's folder lies.
    static void joinDiscFolders(QList<FolderWalk>& walks);
    /// The disc of its film a folder's name numbers, when it holds one film in one file.
    [[nodiscard]] static std::optional<int> discOf(const DirectoryEntry& folder, const QList<ScannedMedia>& films);
    [[nodiscard]] bool isExcluded(const QString& folderName) const;
    [[nodiscard]] bool stopping() const { return stopped && stopped(); }
    /// The folder's entries; none once the scan is to stop.
    [[nodiscard]] QList<DirectoryEntry> entries(const QString& folder) const;
    /// The entries the walk reads, each real folder and video once in the scan; a warning gathered
    /// for each video or folder whose name is no text, left out, for a folder that cannot be read
    /// whole, and for a link that leads nowhere or is not followed.
    [[nodiscard]] QList<DirectoryEntry> entries(const QString& folder, Gathered& gathered) const;
    /// What the listing of `folder` could not read, told and kept from removal.
    void noteUnread(const QString& folder, const DirectoryListing::Listing& listing, Gathered& gathered) const;
    /// The folders of a library folder's listing walked again, in order, once an earlier walk took
    /// something from them.
    void walkOvertakenAgain(MediaKind kind, const QList<DirectoryEntry>& entries, QList<FolderWalk>& walks,
        const std::function<FolderWalk(const DirectoryEntry&, FolderVisits::Walk)>& walk) const;

    // Series.
    [[nodiscard]] QList<ScannedMedia> scanSeries(const QString& root, ScanReport& report) const;
    [[nodiscard]] FolderWalk show(const DirectoryEntry& folder, FolderVisits::Walk walk) const;
    /// A folder of the series folder, at any depth: a show's own, or a shelf of shows.
    [[nodiscard]] FolderWalk seriesFolder(
        const DirectoryEntry& folder, const QString& root, FolderVisits::Walk walk) const;
    [[nodiscard]] FolderWalk shelf(
        const DirectoryEntry& folder, QList<DirectoryEntry> entries, Gathered& gathered) const;
    [[nodiscard]] FolderRole seriesRole(const DirectoryEntry& folder, const QList<DirectoryEntry>& entries) const;
    /// Whether a folder lying in the folder of the show `title` is another show's.
    [[nodiscard]] bool isAnotherShowsFolder(const DirectoryEntry& entry, const QString& title) const;
    [[nodiscard]] bool spellsTheShow(const QString& folder, const QString& title) const;
    /// The role of a folder lying on a shelf of shows.
    [[nodiscard]] FolderRole shelvedRole(const DirectoryEntry& entry, Gathered& gathered) const;
    [[nodiscard]] QStringList showsNamedIn(const QList<DirectoryEntry>& entries, const QStringList& titles) const;
    [[nodiscard]] bool holdsUnnamedEpisodes(const QList<DirectoryEntry>& entries) const;
    /// The shows the episodes below a folder name, up to a few.
    [[nodiscard]] QStringList showsNamedBelow(const QString& folder, int depth = 1) const;
    /// The episodes below a folder of the show `showTitle` (none for a shelf's season folder).
    void collectEpisodes(const QString& folder, std::optional<int> hintedSeason, Gathered& gathered,
        const QString& showTitle = {}) const;
    [[nodiscard]] bool holdsVideo(const QString& folder, int depth) const;
    [[nodiscard]] QList<ScannedMedia> looseShows(const QString& root, const QList<ScannedFile>& looseFiles) const;
    [[nodiscard]] QList<ScannedMedia> mergeShows(const QList<ScannedMedia>& shows) const;
    [[nodiscard]] static QList<QList<ScannedMedia>> yearClusters(QList<ScannedMedia> same);
    [[nodiscard]] static ScannedMedia combine(QList<ScannedMedia> cluster);
    [[nodiscard]] QList<ScannedMedia> joinedByTheirShows(
        QList<ScannedMedia> shows, const QList<ScannedMedia>& loose) const;
    /// What a scanned show is known by: its title, and those its record knows.
    [[nodiscard]] TitleIdentity::Names namesOf(const ScannedMedia& show) const;

    /// What the scan under way has read, shared by its walks.
    std::shared_ptr<FolderVisits> m_visits = std::make_shared<FolderVisits>();
};
