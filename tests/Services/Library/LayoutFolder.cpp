#include "LayoutFolder.h"

#include "Persistence/LibraryReconciler.h"
#include "Services/Library/DirectoryListing.h"
#include "Services/Library/LibraryScanner.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace LayoutCorpus {

namespace {

constexpr qint64 BytesInMiB = 1024 * 1024;

/// The folder below the test's own that the kind's folder points to when it is a link.
const QString LinkedRootFolder = u"Disque réseau/Bibliothèque"_s;

/// What `markEveryTitle` gives every title.
constexpr qint64 MarkedRating = 8;
const QString MarkedComment = u"Revu en entier, toujours aussi bien."_s;
/// Where an unplugged target lies meanwhile.
QString unpluggedPath(const QString& target)
{
    return target + u" (débranché)"_s;
}

} // namespace

QString describedTitle(const QString& title, const QList<ShownFile>& files, MediaKind kind)
{
    QStringList shown;
    for (const ShownFile& file : files) {
        if (kind == MediaKind::series)
            shown.append(file.path + u' ' + QString::number(file.season.value_or(-1)) + u'x'
                + QString::number(file.episode.value_or(-1)));
        else
            shown.append(file.path + (file.part ? u" ("_s + QString::number(*file.part) + u')' : QString()));
    }
    return title + u": "_s + shown.join(u", "_s);
}

QStringList expectedTitles(const QList<Title>& titles, MediaKind kind)
{
    QStringList described;
    for (const Title& title : titles) {
        QStringList files = title.files;
        if (kind == MediaKind::movie && files.size() > 1) {
            for (qsizetype part = 0; part < files.size(); ++part)
                files[part] += u" ("_s + QString::number(part + 1) + u')';
        }
        described.append(title.title + u": "_s + files.join(u", "_s));
    }
    described.sort();
    return described;
}

LayoutFolder::LayoutFolder(const Layout& layout, bool linkedRoot)
    : m_layout(layout)
{
    auto opened = VimboDatabase::open(m_dir.path() + u"/vimbo.sqlite"_s, m_clock);
    if (opened.ok())
        m_database = std::move(opened).value();
    else
        m_problems.append(u"database not opened"_s);
    makeLinks(linkedRoot);
}

LayoutFolder::~LayoutFolder()
{
    setPlugged(true);
    lockFolders(false); // for the temporary folder to go whole
}

QString LayoutFolder::root() const
{
    return m_dir.path() + (m_layout.kind == MediaKind::movie ? u"/Films/"_s : u"/Series/"_s);
}

void LayoutFolder::makeLinks(bool linkedRoot)
{
    const QString folder = root().chopped(1);
    if (linkedRoot) {
        const QString real = m_dir.path() + u'/' + LinkedRootFolder;
        QDir().mkpath(real);
        if (!QFile::link(real, folder))
            m_problems.append(u"link not made: "_s + folder);
    } else {
        QDir().mkpath(folder);
    }
    m_reachedBy.append({ QFileInfo(folder).canonicalFilePath() + u'/', QString() });
    if (!LayoutCorpus::makeLinks(m_layout, m_dir.path()))
        m_problems.append(u"links not made"_s);
    for (const Link& link : m_layout.links) {
        if (link.targetExists && !link.toFile && !link.target.startsWith(u'/'))
            m_reachedBy.append(
                { QFileInfo(targetPath(link, m_dir.path())).canonicalFilePath() + u'/', link.path + u'/' });
    }
    std::stable_sort(m_reachedBy.begin(), m_reachedBy.end(),
        [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString LayoutFolder::pathOf(const QString& file) const
{
    return QDir::cleanPath(root() + file);
}

void LayoutFolder::add(qsizetype index)
{
    const QString full = pathOf(m_layout.files.at(index));
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(sizeMiB(m_layout, index) * BytesInMiB))
        m_problems.append(u"file not made: "_s + m_layout.files.at(index));
}

void LayoutFolder::addAll()
{
    for (qsizetype index = 0; index < m_layout.files.size(); ++index)
        add(index);
}

void LayoutFolder::remove(const QString& file)
{
    if (!QFile::remove(pathOf(file)))
        m_problems.append(u"file not removed: "_s + file);
}

void LayoutFolder::setPlugged(bool plugged)
{
    if (plugged == m_plugged)
        return;
    m_plugged = plugged;
    for (const QString& target : m_layout.unplugged) {
        const QString path = m_dir.path() + u'/' + target;
        if (!(plugged ? QDir().rename(unpluggedPath(path), path) : QDir().rename(path, unpluggedPath(path))))
            m_problems.append(u"not unplugged or plugged back: "_s + target);
    }
}

void LayoutFolder::swapLinks()
{
    for (const Link& link : m_layout.swapped) {
        if (!makeLink(link, m_layout.kind, m_dir.path()))
            m_problems.append(u"link not swapped: "_s + link.path);
    }
}

void LayoutFolder::removeSwappedLinks()
{
    for (const Link& link : m_layout.swapped) {
        if (!QFile::remove(root() + link.path))
            m_problems.append(u"link not removed: "_s + link.path);
    }
}

void LayoutFolder::lockFolders(bool lock)
{
    // Listed, never entered: not by its owner, nor by anyone else.
    const QFileDevice::Permissions mode = lock
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QString& folder : m_layout.unopenable) {
        // Not made yet: its files have not arrived.
        if (QFileInfo::exists(root() + folder) && !QFile::setPermissions(root() + folder, mode))
            m_problems.append(u"not locked or unlocked: "_s + folder);
    }
}

void LayoutFolder::rename(const QString& from, const QString& to)
{
    if (!QDir(m_dir.path()).rename(from, to))
        m_problems.append(u"not renamed: "_s + from);
}

ScanReport LayoutFolder::scanned(const DuringScan& during)
{
    const QString folder = root().chopped(1);
    const bool films = m_layout.kind == MediaKind::movie;
    LibraryScanner scanner;
    auto checks = std::make_shared<std::atomic<int>>(0);
    if (during)
        scanner.stopped = [during, checks] {
            during(++*checks);
            return false;
        };
    const bool locking = locks();
    if (locking)
        lockFolders(true);
    auto report = [&] {
        // Root enters every folder: the scan runs as an ordinary user while folders are locked.
        std::optional<Unprivileged> asUser;
        if (locking)
            asUser.emplace(m_dir.path());
        return scanner.scan(films ? std::optional(folder) : std::nullopt, films ? std::nullopt : std::optional(folder));
    }();
    if (locking)
        lockFolders(false);
    if (!report.ok())
        m_problems.append(u"scan failed"_s);
    return report.ok() ? report.value() : ScanReport {};
}

ScanReport LayoutFolder::scannedAndStored(const DuringScan& during)
{
    const ScanReport report = scanned(during);
    m_clock.advance(std::chrono::seconds(60));
    if (!m_database)
        return report;
    const LibraryReconciler::Outcome outcome
        = LibraryReconciler(*m_database, m_clock, LibraryScanner::namesForReconciler()).reconcile(report);
    m_problems.append(outcome.errors);
    return report;
}

void LayoutFolder::markEveryTitle()
{
    if (!m_database)
        return;
    const QList<VideoFile> files = m_database->allFiles().value();
    const QList<Media> stored = m_database->allMedia().value();
    for (const Media& media : stored) {
        m_marked.insert(media.id);
        if (!m_database->save(UserData { media.id, true, false, MarkedRating, MarkedComment, m_clock.now() }))
            m_problems.append(u"marks not saved: "_s + media.title);
        for (const VideoFile& file : files) {
            if (file.mediaID == media.id
                && !m_database->save(PlaybackProgress { file.id, media.id, 5400, 5400, true, 1, m_clock.now() }))
                m_problems.append(u"progress not saved: "_s + file.path);
        }
    }
}

QStringList LayoutFolder::titlesWithoutTheirMarks() const
{
    if (!m_database)
        return {};
    QHash<QString, UserData> marks;
    const QList<UserData> allMarks = m_database->allUserData().value();
    for (const UserData& data : allMarks)
        marks.insert(data.mediaID, data);
    const QList<VideoFile> files = m_database->allFiles().value();
    const QList<Media> stored = m_database->allMedia().value();
    QStringList unmarked;
    for (const Media& media : stored) {
        const UserData data = marks.value(media.id);
        QStringList lost;
        if (!m_marked.contains(media.id))
            lost.append(u"its record"_s);
        if (!data.favorite || data.rating != MarkedRating || data.comment != MarkedComment)
            lost.append(u"its rating, comment or favourite"_s);
        QStringList ids;
        for (const VideoFile& file : files) {
            if (file.mediaID == media.id)
                ids.append(file.id);
        }
        const QList<PlaybackProgress> progress = m_database->progressOfFiles(ids).value();
        if (progress.size() != ids.size()
            || !std::all_of(progress.cbegin(), progress.cend(), [](const PlaybackProgress& p) { return p.watched; }))
            lost.append(u"its watched mark"_s);
        if (!lost.isEmpty())
            unmarked.append(media.title + u" lost "_s + lost.join(u", "_s));
    }
    return unmarked;
}

QString LayoutFolder::below(const QString& path) const
{
    if (path.startsWith(root()))
        return path.sliced(root().size());
    for (const auto& [real, reached] : m_reachedBy) {
        if (path.startsWith(real))
            return reached + path.sliced(real.size());
    }
    return path;
}

QList<ShownTitle> LayoutFolder::titlesOf(const ScanReport& report) const
{
    QList<ShownTitle> titles;
    for (const ScannedMedia& media : report.media) {
        ShownTitle shown { {}, media.title, media.year, media.kind, {} };
        for (const ScannedFile& file : media.files)
            shown.files.append({ below(file.url), file.part, file.season, file.episode });
        titles.append(shown);
    }
    return titles;
}

QStringList LayoutFolder::storedRecords() const
{
    if (!m_database)
        return {};
    QStringList records;
    const QList<Media> titles = m_database->allMedia().value();
    for (const Media& media : titles)
        records.append(media.id + u' ' + media.title);
    const QList<VideoFile> files = m_database->allFiles().value();
    for (const VideoFile& file : files)
        records.append(file.id + u' ' + below(file.path));
    records.sort();
    return records;
}

QList<ShownTitle> LayoutFolder::storedTitles() const
{
    if (!m_database)
        return {};
    const QList<VideoFile> all = m_database->allFiles().value();
    const QList<Media> stored = m_database->allMedia().value();
    QList<ShownTitle> titles;
    for (const Media& media : stored) {
        QList<VideoFile> own;
        std::copy_if(all.cbegin(), all.cend(), std::back_inserter(own),
            [&media](const VideoFile& file) { return file.mediaID == media.id; });
        std::sort(own.begin(), own.end(), [](const VideoFile& a, const VideoFile& b) {
            const auto rank = [](const VideoFile& f) {
                return std::tuple(f.part.value_or(0), f.season.value_or(0), f.episode.value_or(0));
            };
            if (rank(a) != rank(b))
                return rank(a) < rank(b);
            return DirectoryListing::nameLess(a.filename, b.filename);
        });
        ShownTitle shown { media.id, media.title, media.year, media.kind, {} };
        for (const VideoFile& file : own)
            shown.files.append({ below(file.path), file.part, file.season, file.episode });
        titles.append(shown);
    }
    return titles;
}

} // namespace LayoutCorpus
