#pragma once

// A layout of the corpus laid out as sparse files in a temporary folder, scanned by the library
// scanner and stored by the reconciler in a database of its own, pass after pass.
#include "LayoutCorpus.h"
#include "Models/ScanReport.h"
#include "Persistence/VimboDatabase.h"
#include "TestClock.h"

#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace LayoutCorpus {

/// How a file shows in a title: its part, or its season and episode.
struct ShownFile
{
    QString path; ///< below the kind's folder
    std::optional<qint64> part;
    std::optional<qint64> season;
    std::optional<qint64> episode;
};

/// A title as the scan or the database gives it.
struct ShownTitle
{
    QString id; ///< the stored title's id; empty for a scanned one
    QString title;
    std::optional<qint64> year;
    MediaKind kind = MediaKind::movie;
    QList<ShownFile> files;
};

/// A title as "title: file, file", a film's parts as "file (1)", a show's files as "file 1x2".
[[nodiscard]] QString describedTitle(const QString& title, const QList<ShownFile>& files, MediaKind kind);

/// The titles the layout gives so described, sorted.
[[nodiscard]] QStringList expectedTitles(const QList<Title>& titles, MediaKind kind);

class LayoutFolder
{
public:
    /// Called before each folder and each name a scan reads, numbered from 1 in the order asked.
    using DuringScan = std::function<void(int check)>;

    /// With `linkedRoot` the kind's folder is a symbolic link to a folder elsewhere that holds the files.
    explicit LayoutFolder(const Layout& layout, bool linkedRoot = false);
    ~LayoutFolder();
    LayoutFolder(const LayoutFolder&) = delete;
    LayoutFolder& operator=(const LayoutFolder&) = delete;

    /// The kind's folder, with its trailing separator.
    [[nodiscard]] QString root() const;
    /// The temporary folder holding the kind's folder and the linked disks.
    [[nodiscard]] QString sandbox() const { return m_dir.path(); }

    void add(qsizetype index);
    void addAll();
    void remove(const QString& file);
    /// Whether the layout's `unopenable` folders may not be entered while scans read them (so at first).
    void setLocked(bool locked) { m_locked = locked; }
    /// Takes the layout's `unplugged` targets away, or brings them back.
    void setPlugged(bool plugged);
    /// Makes the layout's `swapped` links anew, to their other targets.
    void swapLinks();
    /// Removes the layout's `swapped` links: what they led to is no longer reached.
    void removeSwappedLinks();

    [[nodiscard]] ScanReport scanned(const DuringScan& during = {});
    ScanReport scannedAndStored(const DuringScan& during = {});

    /// Marks every stored title as its user would before an upgrade: each file seen through, the
    /// title rated, commented and made a favourite.
    void markEveryTitle();
    /// The stored titles that lack a mark `markEveryTitle` gave, each with what it lacks.
    [[nodiscard]] QStringList titlesWithoutTheirMarks() const;

    [[nodiscard]] QList<ShownTitle> titlesOf(const ScanReport& report) const;
    /// The stored titles, each with its files in the order they are played: parts, then episodes,
    /// files of one episode in listing order.
    [[nodiscard]] QList<ShownTitle> storedTitles() const;
    /// The stored titles' and files' ids, each with its title or path, sorted: what the user's marks
    /// and progress hang on.
    [[nodiscard]] QStringList storedRecords() const;

    /// The database the passes store into; none when it could not be opened.
    [[nodiscard]] VimboDatabase* database() { return m_database.get(); }
    /// Renames a folder below the one holding the film and series folders: a disk unplugged takes
    /// its folders away, and brings them back.
    void rename(const QString& from, const QString& to);

    /// What went wrong below the titles: a file or link not made, a failed scan, a pass's errors.
    [[nodiscard]] const QStringList& problems() const { return m_problems; }

private:
    void makeLinks(bool linkedRoot);
    /// A path as the layout names it: below the kind's folder, through the links it made.
    [[nodiscard]] QString below(const QString& path) const;
    /// A layout's file's path on disk.
    [[nodiscard]] QString pathOf(const QString& file) const;
    /// Locks the `unopenable` folders, or unlocks them.
    void lockFolders(bool lock);
    [[nodiscard]] bool locks() const { return m_locked && !m_layout.unopenable.isEmpty(); }

    const Layout& m_layout;
    TestClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<VimboDatabase> m_database;
    /// Real folders and the paths the layout reaches them by, longest first.
    QList<std::pair<QString, QString>> m_reachedBy;
    QStringList m_problems;
    QSet<QString> m_marked; ///< the ids of the titles `markEveryTitle` marked
    bool m_locked = true;
    bool m_plugged = true;
};

} // namespace LayoutCorpus
