// The film walk of LibraryScanner: the films lying in the film folder, and those of each folder
// below it, a film in parts as one title.
#include "Models/FrenchText.h"
#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Platform/InParallel.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FilmCopies.h"
#include "Services/Library/FilmFolderNames.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/LibraryScanner.h"

#include <QSet>
#include <algorithm>

namespace {

using FilenameParser::FolderYear;
using FilenameParser::ParseDepth;
using FilmCopies::FilmFile;
using TitleIdentity::titleKey;

const QString OtherCopyWarning = QStringLiteral("Ignoré (autre version de %1) : %2");

/// The key the scan groups a film's files by: the identity's.
QString scannedFilmKey(const QString& title, std::optional<int> year)
{
    return TitleIdentity::filmKey(title, year ? std::optional<qint64>(*year) : std::nullopt);
}

/// Files of one title, in the order their keys first came.
struct FilmGroups
{
    QStringList keys;
    QHash<QString, QList<FilmFile>> files;

    void add(const QString& key, const FilmFile& film)
    {
        if (!files.contains(key))
            keys.append(key);
        files[key].append(film);
    }
};

ScannedMedia filmOf(const FilmFile& film)
{
    return { MediaKind::movie, film.file.url, film.reading.title, film.reading.year, { film.file }, film.reading.tags };
}

// A disc ripper's title read by the disc's label it is named after ("HEAT_t00.mkv" as "HEAT.mkv").
QString withoutRipNumber(const QString& name)
{
    const qsizetype rip = FilenameParser::isDiscRipTitle(name) ? name.lastIndexOf(u"_t", -1, Qt::CaseInsensitive) : -1;
    return rip > 0 ? name.first(rip) + name.sliced(rip + 4) : name;
}

// A name made of a disc marker alone ("cd1.avi") lying in the film folder names no film: it is a
// title of its own under that name.
ParsedName looseReading(const QString& name)
{
    // A disc ripper's title loose in the film folder is named by the disc's label ("HEAT_t00.mkv").
    ParsedName reading = FilenameParser::parse(withoutRipNumber(name));
    if (reading.title.isEmpty() && reading.part) {
        reading.title = FilenameParser::cleanTitle(FilenameParser::normalize(FilenameParser::withoutExtension(name)));
        reading.part.reset();
    }
    return reading;
}

/// A title for each release of one film lying in the film folder whose parts name two or more, by the
/// path of its first file in listing order. The files those titles hold.
QSet<QString> addReleaseTitles(const QList<FilmFile>& group, QHash<QString, ScannedMedia>& films)
{
    QSet<QString> inParts;
    for (const FilmCopies::ReleaseParts& release : FilmCopies::joinedReleases(group)) {
        const QList<ScannedFile> parts = FilmCopies::partFiles(release);
        if (parts.size() < 2)
            continue;
        QSet<QString> urls;
        for (const ScannedFile& part : parts)
            urls.insert(part.url);
        inParts += urls;
        const FilmFile& first = *std::find_if(
            group.cbegin(), group.cend(), [&urls](const FilmFile& film) { return urls.contains(film.file.url); });
        films.insert(first.file.url,
            { MediaKind::movie, FilmCopies::largestOf(parts).url, first.reading.title, first.reading.year, parts,
                first.reading.tags });
    }
    return inParts;
}

// Whole copies of one dated film lying in the film folder ("Alien (1979).avi", "Alien (1979) 1080p.mkv")
// are one title, its largest copy, by that copy's path; the others are named in `warnings`. Without a
// year two files of one title may be two films: each stays a title of its own.
void addCopiesTitle(const QList<FilmFile>& copies, QHash<QString, ScannedMedia>& films, QStringList& warnings)
{
    if (copies.size() < 2 || !copies.first().reading.year) {
        for (const FilmFile& film : copies)
            films.insert(film.file.url, filmOf(film));
        return;
    }
    const FilmCopies::TitleFiles files = FilmCopies::largestCopy(copies);
    const FilmFile& kept = *std::find_if(copies.cbegin(), copies.cend(),
        [&files](const FilmFile& film) { return film.file.url == files.kept.first().url; });
    films.insert(kept.file.url, filmOf(kept));
    for (const ScannedFile& file : files.leftOut)
        warnings.append(OtherCopyWarning.arg(FrenchText::quoted(kept.reading.title), file.fileName()));
}

// Each file lying in the film folder is a title of its own, but the parts of one release of a film
// are one, and so are the whole copies of one dated film: the films by the path of one of their files.
// A whole encode beside the parts, another release's parts, or another copy of a part, stays a title
// of its own. The copies left out are named in `warnings`.
QHash<QString, ScannedMedia> looseMovies(const QList<FilmFile>& loose, QStringList& warnings)
{
    const auto keyOf = [](const ParsedName& reading) { return scannedFilmKey(reading.title, reading.year); };
    FilmGroups groups;
    for (const FilmFile& film : loose)
        groups.add(keyOf(film.reading), film);
    QHash<QString, ScannedMedia> films;
    for (const QString& key : std::as_const(groups.keys)) {
        const QList<FilmFile>& group = groups.files.value(key);
        const QSet<QString> inParts = addReleaseTitles(group, films);
        QList<FilmFile> copies;
        for (const FilmFile& film : group) {
            if (film.reading.part && !inParts.contains(film.file.url))
                films.insert(film.file.url, filmOf(film));
            else if (!film.reading.part)
                copies.append(film);
        }
        addCopiesTitle(copies, films, warnings);
    }
    return films;
}

/// The folders between a film's folder and one of its files, their names.
QStringList innerFolders(const DirectoryEntry& folder, const ScannedFile& file)
{
    QStringList names = file.url.sliced(folder.path.size() + 1).split(QLatin1Char('/'));
    names.removeLast();
    return names;
}

/// A folder between the film folder and a film's file, with what its name says.
struct FolderName
{
    QString name;
    ParsedName reading;
};

/// What a folder's name says of its films; a year range ("2012-2015") is a collection's, no film's.
ParsedName folderReadingOf(const QString& name)
{
    ParsedName reading = FilenameParser::parseFolderName(name);
    if (FilenameParser::holdsYearRange(name)) {
        reading.year.reset();
        reading.alternateTitle.reset();
    }
    return reading;
}

/// The folders from the film's folder down to the file, outermost first.
QList<FolderName> foldersOf(const DirectoryEntry& folder, const ParsedName& folderReading, const ScannedFile& file)
{
    QList<FolderName> folders { { folder.name, folderReading } };
    for (const QString& name : innerFolders(folder, file))
        folders.append({ name, folderReadingOf(name) });
    return folders;
}

/// A title of one character names its film when the name dates it ("9 (2009)", "M (1931)").
bool isDatedShortTitle(const ParsedName& reading)
{
    return reading.year && Text::characterCount(reading.title) == 1;
}

// A name without a title of its own ("cd1.avi", "movie.mkv") takes that of its nearest folder that
// names a film, past those named for a disc or a part alone ("CD1/", "Part 2/").
void titledByItsFolder(ParsedName& reading, const QList<FolderName>& folders)
{
    if (!FolderRoles::namesNoFilm(reading.title) || isDatedShortTitle(reading))
        return;
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const QString asFilmFolder
            = FilenameParser::parseFolderName(folder->name, ParseDepth::WithoutEpisodeFlags, FolderYear::given).title;
        if (Text::characterCount(asFilmFolder) >= 2 && Text::characterCount(folder->reading.title) >= 2) {
            reading.title = folder->reading.title;
            if (!reading.year)
                reading.year = folder->reading.year;
            return;
        }
    }
}

// A film's own folder dates it, and so does a folder named the way a film's own is, a title then a
// year in brackets ("Coffret Indiana Jones/Raiders (1981)/Les.Aventuriers.mkv"): a name without a
// year takes that of its nearest such folder. A shelf's year ("2023/", "Sorties 2023/") is no film's.
void datedByItsFolder(ParsedName& reading, const QList<FolderName>& folders)
{
    if (reading.year)
        return;
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        if (folder->reading.year
            && (TitleIdentity::folderSpellsFilm(folder->reading.title, reading.title)
                || FolderRoles::isTitleAndYear(folder->name))) {
            reading.year = folder->reading.year;
            return;
        }
    }
}

/// A folder lying in the film folder, with what its name says.
struct FilmFolder
{
    const DirectoryEntry& entry;
    ParsedName reading;
    bool collection = false; ///< its name spans years: it names none of its films
    /// Its videos are the parts of one film it names otherwise (`namedByItsParts`).
    bool holdsOneFilmsParts = false;
};

// A dated folder whose videos lie in it or in its discs' folders, each named by one title and a part
// word that ends the name or its disc's folder, is that film's own however it spells the title:
// "Amélie (2001)" holding "Le.Fabuleux.Destin.d.Amelie.Poulain.part1.avi" and "part2.avi", "Les
// Visiteurs (1993)" holding "CD1/dmt-lesvisiteurs-cd1.avi". A part word that release words follow is a
// title's ("Mockingjay.Part.1.1080p").
bool namedByItsParts(const FilmFolder& folder, const QList<ScannedFile>& files)
{
    const auto inFolder = [&folder](const ScannedFile& file) { return file.url.sliced(folder.entry.path.size() + 1); };
    // A file alone is a part only in its disc's folder ("CD1/"), the first of the film's so far.
    if (!folder.reading.year || folder.collection || files.isEmpty()
        || (files.size() == 1 && FilmFolderNames::partFolderOf(inFolder(files.first())) == 0))
        return false;
    std::optional<QString> title;
    bool inDiscFolders = true;
    for (const ScannedFile& file : files) {
        const std::optional<int> folderPart = FilmFolderNames::partFolderOf(inFolder(file));
        if (!folderPart)
            return false;
        inDiscFolders = inDiscFolders && *folderPart > 0;
        const ParsedName parsed
            = FilenameParser::parse(file.fileName(), ParseDepth::WithoutEpisodeFlags, FolderYear::given);
        const QString key = titleKey(parsed.title);
        if (!(parsed.part || *folderPart > 0) || parsed.year || key.isEmpty() || (title && *title != key)
            || !FilenameParser::releaseWords(file.fileName()).isEmpty())
            return false;
        title = key;
    }
    return files.size() >= 2 || inDiscFolders;
}

/// Where a disc's own folders begin below the film's folder ("Avatar (2009)/BDMV/STREAM/00800.m2ts",
/// a camera's "PRIVATE/AVCHD/BDMV"); none for a file that lies in no disc, or in a disc that lies in
/// the film folder itself.
std::optional<qsizetype> discStart(const QList<FolderName>& folders)
{
    for (qsizetype index = 1; index < folders.size(); ++index) {
        if (!FolderRoles::isDiscTop(folders.at(index).name))
            continue;
        const bool inPrivate = index > 1 && folders.at(index - 1).name.compare(u"PRIVATE", Qt::CaseInsensitive) == 0;
        return inPrivate ? index - 1 : index;
    }
    return std::nullopt;
}

// A disc ripper's title lying in no film's own folder, on a shelf ("Science-Fiction/UNCUT_GEMS_t00.mkv"),
// is named by the disc's label when the label names a film ("title_t00" does not). A dated folder, or
// one spelling the label, is the film's own: it names it.
bool namedByItsLabel(const QString& name, const QList<FolderName>& folders)
{
    if (!FilenameParser::isDiscRipTitle(name))
        return false;
    const QString label = FilenameParser::parse(withoutRipNumber(name), ParseDepth::Full, FolderYear::given).title;
    return !FolderRoles::namesNoFilm(label)
        && std::none_of(folders.cbegin(), folders.cend(), [&label](const FolderName& folder) {
               return folder.reading.year || TitleIdentity::folderSpellsFilm(folder.reading.title, label);
           });
}

/// A file of a film's folder read in it, by `name` (its own, or without the number of its place among a
/// saga's). A folder that gives the year and whose title reads as the file's, or that holds one film's
/// parts alone (the film's own folder), makes a part word of a name without a year of its own a part; a
/// folder of another title or a collection's does not. A folder's part marker ("CD1/", "Disc 2/") marks
/// what lies below it, whatever its own name says. A disc's own files and folders name no film: the
/// folders above them do; so do a DVD's title set and a disc ripper's titles, wherever they lie, a title
/// set's part its place in the set.
ParsedName readingInFolder(const FilmFolder& folder, QList<FolderName> folders, const QString& name)
{
    const std::optional<qsizetype> disc = discStart(folders);
    if (disc)
        folders.resize(*disc);
    const std::optional<FilenameParser::DvdTitleFile> dvd = FilenameParser::dvdTitleFile(name);
    const bool byLabel = !disc && !dvd && namedByItsLabel(name, folders);
    const bool namedByFolders = disc || dvd || (FilenameParser::isDiscRipTitle(name) && !byLabel);
    const auto read = [&](FolderYear folderYear) {
        // A part word after a name that names no film ends no title ("1917_t00 - part1").
        ParsedName reading = FilenameParser::parse(byLabel ? withoutRipNumber(name) : name, ParseDepth::Full,
            namedByFolders || byLabel ? FolderYear::given : folderYear);
        if (namedByFolders || FolderRoles::isCameraName(name))
            reading.title.clear();
        if (dvd && dvd->index > 0)
            reading.part = dvd->index;
        titledByItsFolder(reading, folders);
        return reading;
    };
    ParsedName reading = read(FolderYear::given);
    const QString title = titleKey(reading.title);
    const bool ownFolder = folder.holdsOneFilmsParts
        || std::any_of(folders.cbegin(), folders.cend(),
            [&title](const FolderName& name) { return name.reading.year && titleKey(name.reading.title) == title; });
    const FolderYear folderYear = ownFolder ? FolderYear::given : FolderYear::none;
    // Read outside a film's own folder, only a part word may read otherwise.
    if (!ownFolder && reading.part)
        reading = read(folderYear);
    datedByItsFolder(reading, folders);
    for (qsizetype index = 1; index < folders.size(); ++index) {
        const FolderName& inner = folders.at(index);
        if (const std::optional<int> part = ownFolder
                ? FilenameParser::parseFolderName(inner.name, ParseDepth::WithoutEpisodeFlags, folderYear).part
                : inner.reading.part)
            reading.part = part;
    }
    return reading;
}

/// A release's folder that holds a file whose name does not read as its film: where it lies, and what
/// its name says.
struct ReleaseFolder
{
    QString path;
    ParsedName reading;
};

/// The nearest folder holding the file whose name is a release's ("Heat.1995.1080p.BluRay.x264-GRP"),
/// when the file's name reads neither as it nor as a folder nearer it ("grp-heat-1080p.mkv",
/// "a8f3c92e1b7d4f60.mkv") and gives no other year. `releases` keeps what each folder's name was
/// found to be.
std::optional<ReleaseFolder> releaseHolding(const FilmFolder& folder, const QList<FolderName>& folders,
    const ScannedFile& file, const ParsedName& reading, QHash<QString, bool>& releases)
{
    for (qsizetype index = folders.size() - 1; index >= 0; --index) {
        const FolderName& name = folders.at(index);
        if (TitleIdentity::folderSpellsFilm(name.reading.title, reading.title))
            return std::nullopt;
        qsizetype end = folder.entry.path.size();
        for (qsizetype inner = 1; inner <= index; ++inner)
            end += 1 + folders.at(inner).name.size();
        const QString path = file.url.first(end);
        auto known = releases.constFind(path);
        if (known == releases.cend())
            known = releases.insert(path, FilenameParser::isReleaseName(name.name));
        if (!*known)
            continue;
        if (reading.year && reading.year != name.reading.year)
            return std::nullopt;
        return ReleaseFolder { path, name.reading };
    }
    return std::nullopt;
}

// A release's folder names the one film it holds, however the release's group abbreviates or hides the
// names of its files; a release's folder holding several films leaves each its own.
void namedByTheirReleases(QList<FilmFile>& candidates, const QList<std::optional<ReleaseFolder>>& releases)
{
    QHash<QString, QSet<QString>> films;
    for (qsizetype index = 0; index < candidates.size(); ++index) {
        const ParsedName& reading = candidates.at(index).reading;
        if (releases.at(index) && !reading.isSample)
            films[releases.at(index)->path].insert(scannedFilmKey(reading.title, reading.year));
    }
    for (qsizetype index = 0; index < candidates.size(); ++index) {
        const std::optional<ReleaseFolder>& release = releases.at(index);
        if (!release || films.value(release->path).size() != 1)
            continue;
        ParsedName& reading = candidates[index].reading;
        reading.title = release->reading.title;
        reading.year = release->reading.year;
    }
}

QString folderOf(const QString& path)
{
    return path.first(path.lastIndexOf(u'/'));
}

/// The folders whose films are numbered in their order ("Indiana Jones/1 - Les Aventuriers de l'arche
/// perdue (1981).mkv", "2 - …"): every name in each is led by a number, two numbers at least (a film's
/// parts or copies share theirs). Titles that begin with a number ("1917", "300", "21 Jump Street")
/// lie among others, or alone.
QSet<QString> numberedFolders(const QList<ScannedFile>& files)
{
    const auto ledByDigit = [](const ScannedFile& file) {
        const qsizetype start = file.url.lastIndexOf(u'/') + 1;
        return start < file.url.size() && file.url.at(start).isDigit();
    };
    if (std::none_of(files.cbegin(), files.cend(), ledByDigit))
        return {};
    QHash<QString, QList<int>> numbers; // by folder, -1 for a name led by none
    for (const ScannedFile& file : files) {
        const QString name = file.fileName();
        if (name.contains(u"sample", Qt::CaseInsensitive))
            continue;
        const std::optional<FilenameParser::OrderedName> ordered = FilenameParser::orderedName(name);
        numbers[folderOf(file.url)].append(ordered ? ordered->number : -1);
    }
    QSet<QString> numbered;
    for (auto folder = numbers.cbegin(); folder != numbers.cend(); ++folder) {
        const QSet<int> distinct(folder->cbegin(), folder->cend());
        if (distinct.size() >= 2 && !distinct.contains(-1))
            numbered.insert(folder.key());
    }
    return numbered;
}

/// How a file of a film's folder is shown to the user: from that folder on.
QString shownPath(const FilmFolder& folder, const ScannedFile& file)
{
    return folder.entry.name + file.url.sliced(folder.entry.path.size());
}

/// The files a folder's films are read from: those of the minimum size or more, or all of them when
/// none is that large, and a film's short last part. The smaller ones left out are named in
/// `warnings`, samples aside.
QList<ScannedFile> largeEnough(
    const FilmFolder& folder, const QList<ScannedFile>& files, qint64 minimumFileSize, QStringList& warnings)
{
    const auto isLarge = [minimumFileSize](const ScannedFile& file) { return file.size >= minimumFileSize; };
    if (std::all_of(files.cbegin(), files.cend(), isLarge) || std::none_of(files.cbegin(), files.cend(), isLarge))
        return files;
    QStringList large;
    for (const ScannedFile& file : files) {
        if (isLarge(file))
            large.append(file.fileName());
    }
    QList<ScannedFile> kept;
    for (const ScannedFile& file : files) {
        if (file.size >= minimumFileSize || FilmFolderNames::isShortPart(file.fileName(), large))
            kept.append(file);
        else if (!FilenameParser::parse(file.fileName(), ParseDepth::WithoutEpisodeFlags).isSample)
            warnings.append(QStringLiteral("Ignoré (trop petit) : ") + shownPath(folder, file));
    }
    return kept;
}

/// The films a folder's files are, each file read in the folder until `stopping` says so.
QList<FilmFile> filmCandidates(const FilmFolder& folder, const QList<ScannedFile>& files, qint64 minimumFileSize,
    const StopSwitch::Stopped& stopping, QStringList& warnings)
{
    const QList<ScannedFile> kept = largeEnough(folder, files, minimumFileSize, warnings);
    const QSet<QString> numbered = numberedFolders(kept);
    QHash<QString, bool> releaseNames;
    QList<FilmFile> candidates;
    QList<std::optional<ReleaseFolder>> releases;
    for (const ScannedFile& file : kept) {
        if (stopping())
            break;
        const QList<FolderName> folders = foldersOf(folder.entry, folder.reading, file);
        const std::optional<FilenameParser::OrderedName> ordered
            = !numbered.isEmpty() && numbered.contains(folderOf(file.url))
            ? FilenameParser::orderedName(file.fileName())
            : std::nullopt;
        const QString name = ordered ? ordered->rest : file.fileName();
        candidates.append({ file, readingInFolder(folder, folders, name) });
        releases.append(releaseHolding(folder, folders, file, candidates.last().reading, releaseNames));
    }
    namedByTheirReleases(candidates, releases);
    return candidates;
}

/// With more than two files of one title, each with an alternate title, the alternate titles name
/// the films: they replace the titles. Whether they do.
bool useAlternateTitles(QList<FilmFile>& candidates)
{
    const bool alternateMode
        = candidates.size() > 2 && std::all_of(candidates.cbegin(), candidates.cend(), [&](const FilmFile& film) {
              return film.reading.title == candidates.first().reading.title && film.reading.alternateTitle.has_value();
          });
    if (alternateMode) {
        for (FilmFile& film : candidates) {
            if (Text::characterCount(*film.reading.alternateTitle) >= 2)
                film.reading.title = *film.reading.alternateTitle;
        }
    }
    return alternateMode;
}

/// The title a film's own folder inside the film folder gives, the nearest whose name spells the
/// film's title ("Trilogie/Jean de Florette (1986)/cd1.avi", "Disque2/Amélie (2001)/Amelie.2001.mkv"):
/// that folder names the film, as its user wrote the title.
std::optional<QString> ownInnerFolderTitle(const FilmFolder& folder, const FilmFile& film)
{
    const QStringList inner = innerFolders(folder.entry, film.file);
    if (inner.isEmpty() || titleKey(film.reading.title) == titleKey(folder.reading.title))
        return std::nullopt;
    if (TitleIdentity::titleKey(film.reading.title).isEmpty())
        return std::nullopt;
    for (auto name = inner.crbegin(); name != inner.crend(); ++name) {
        const ParsedName reading = folderReadingOf(*name);
        if (TitleIdentity::spelledAlike(reading.title, film.reading.title))
            return FilmFolderNames::shownTitle(reading, film.reading.title);
    }
    return std::nullopt;
}

// A folder lying in the film folder names the one film it holds when its name reads as that film's
// title (or names it for a file without a title of its own, "movie.mkv"), or when it holds that
// film's parts alone. Otherwise it is a shelf, even of one film so far ("Enfants/"): it neither names
// the film nor dates it.
FolderRole roleOf(const FilmFolder& folder, const FilmFile& film, bool alternateMode)
{
    const bool own = alternateMode || folder.holdsOneFilmsParts
        || TitleIdentity::folderSpellsFilm(folder.reading.title, film.reading.title);
    return own ? FolderRole::title : FolderRole::shelf;
}

/// Whether the file's own name gives the year, not only its folder.
bool namesTheYear(const FilmFile& film, int year)
{
    return FilenameParser::parse(film.file.fileName(), ParseDepth::WithoutEpisodeFlags).year == year;
}

// A dated folder that names one of the two films it would hold is that film's own: the other, when
// its names give that year, whatever title they spell, is a copy of it ("Les Évadés (1994)/
// Les.Evades.1994.720p.mkv" and "The.Shawshank.Redemption.1994.1080p.mkv", an upgrade under the film's
// other title). A name without a year of its own may be another film the folder dates, and a folder
// of three titles or more is a collection ("Twilight (2008)" holding both parts of "Révélation").
void joinCopiesOfAFolderFilm(const ParsedName& folder, const QStringList& pair, FilmGroups& groups)
{
    const std::optional<int>& year = folder.year;
    if (!year || pair.size() != 2)
        return;
    const QString ofTheYear = u'|' + QString::number(*year);
    const auto named = std::find_if(pair.cbegin(), pair.cend(), [&](const QString& key) {
        return key.endsWith(ofTheYear)
            && TitleIdentity::folderSpellsFilm(folder.title, groups.files.value(key).first().reading.title);
    });
    if (named == pair.cend())
        return;
    const QString film = *named;
    const QString other = pair.at(named == pair.cbegin() ? 1 : 0);
    const QList<FilmFile>& files = groups.files.value(other);
    if (other.endsWith(ofTheYear)
        && std::all_of(files.cbegin(), files.cend(), [&](const FilmFile& file) { return namesTheYear(file, *year); })) {
        groups.files[film] += groups.files.take(other);
        groups.keys.removeOne(other);
    }
}

// The same in a film's own folder lying on a shelf ("Drames/Les Évadés (1994)/" holding both copies
// beside "Drames/La Haine (1995)/"): a folder below the film folder that holds two films alone.
void joinCopiesInOwnFolders(const FilmFolder& folder, FilmGroups& groups)
{
    QMap<QString, QStringList> filmsBelow; // a folder below the film folder → the films with a file in it
    for (const QString& key : std::as_const(groups.keys)) {
        QSet<QString> below;
        for (const FilmFile& film : groups.files.value(key)) {
            QString path = folder.entry.path;
            for (const QString& name : innerFolders(folder.entry, film.file))
                below.insert(path += u'/' + name);
        }
        for (const QString& path : std::as_const(below))
            filmsBelow[path].append(key);
    }
    for (auto inner = filmsBelow.cbegin(); inner != filmsBelow.cend(); ++inner) {
        const QStringList& pair = inner.value();
        const auto lieWithin = [&](const QString& key) {
            const QList<FilmFile>& files = groups.files.value(key);
            return !files.isEmpty() && std::all_of(files.cbegin(), files.cend(), [&](const FilmFile& film) {
                return film.file.url.startsWith(inner.key() + u'/');
            });
        };
        const QString name = inner.key().sliced(inner.key().lastIndexOf(u'/') + 1);
        if (pair.size() == 2 && std::all_of(pair.cbegin(), pair.cend(), lieWithin)
            && !FilenameParser::holdsYearRange(name))
            joinCopiesOfAFolderFilm(folderReadingOf(name), pair, groups);
    }
}

/// One film per group, in the order the groups came, keyed by its largest file. A folder holding one
/// film, or one of its folders holding one film's files alone, is that film's key whatever its name
/// spells, so that a copy named otherwise is the film found again; it names the film after itself
/// when its name gives the film's title and no folder nearer the files named them. Every file a film
/// leaves out is named in `warnings`.
QList<ScannedMedia> filmsOfGroups(
    const FilmFolder& folder, const FilmGroups& groups, bool alternateMode, QStringList& warnings)
{
    const ParsedName& folderReading = folder.reading;
    QList<QList<FilmFile>> grouped;
    for (const QString& key : groups.keys)
        grouped.append(groups.files.value(key));
    const QStringList ownFolders
        = groups.keys.size() > 1 ? FilmCopies::ownFolders(folder.entry.path, grouped) : QStringList();
    QList<ScannedMedia> films;
    for (const QString& key : groups.keys) {
        const QList<FilmFile>& group = groups.files.value(key);
        const ParsedName& reading = group.first().reading;
        const FilmCopies::TitleFiles files = FilmCopies::titleFiles(group);
        ScannedMedia film { MediaKind::movie, FilmCopies::largestOf(files.kept).url,
            Text::characterCount(reading.title) >= 2 || isDatedShortTitle(reading) ? reading.title
                                                                                   : folderReading.title,
            reading.year, files.kept, reading.tags };
        const std::optional<QString> innerTitle
            = alternateMode ? std::nullopt : ownInnerFolderTitle(folder, group.first());
        if (groups.keys.size() == 1)
            film.libraryKey = folder.entry.path;
        else if (const QString& own = ownFolders.at(films.size()); !own.isEmpty())
            film.libraryKey = own;
        if (groups.keys.size() == 1 && roleOf(folder, group.first(), alternateMode) == FolderRole::title) {
            if (!alternateMode && !folder.collection && Text::characterCount(folderReading.title) >= 2)
                film.title = innerTitle.value_or(FilmFolderNames::shownTitle(folderReading, reading.title));
            film.year = folderReading.year ? folderReading.year : reading.year;
            if (film.tags.isEmpty())
                film.tags = folderReading.tags;
        } else if (innerTitle) {
            film.title = *innerTitle;
        }
        for (const ScannedFile& file : files.leftOut)
            warnings.append(OtherCopyWarning.arg(FrenchText::quoted(film.title), shownPath(folder, file)));
        films.append(std::move(film));
    }
    return films;
}

} // namespace

QList<ScannedMedia> LibraryScanner::scanMovies(const QString& root, ScanReport& report) const
{
    Gathered atRoot { root, FolderVisits::walkOf(MediaKind::movie, -1) };
    const QList<DirectoryEntry> entries = this->entries(root, atRoot);
    report.warnings += atRoot.warnings;
    // Film folders are each walked and their names read on their own; a folder or a video two of them
    // reach is read by the first.
    const auto walk = [this](const DirectoryEntry& entry, FolderVisits::Walk order) {
        return entry.isDirectory ? moviesIn(entry, order) : FolderWalk();
    };
    QList<FolderWalk> inFolders = InParallel::mapIndexed(entries,
        [&](qsizetype index) { return walk(entries.at(index), FolderVisits::walkOf(MediaKind::movie, index)); });
    walkOvertakenAgain(MediaKind::movie, entries, inFolders, walk);
    QList<FilmFile> looseFiles;
    QStringList warnings; // in listing order
    for (qsizetype index = 0; index < entries.size() && !stopping(); ++index) {
        const DirectoryEntry& entry = entries.at(index);
        if (entry.isDirectory) {
            warnings += inFolders.at(index).warnings;
        } else if (!FilenameParser::isVideoName(entry.name) || isLooseExtra(entry, warnings)) {
            continue;
        } else if (entry.size < minimumFileSize) {
            warnings.append(QStringLiteral("Ignoré (trop petit) : ") + entry.name);
        } else if (ParsedName parsed = looseReading(entry.name); !parsed.isSample) {
            looseFiles.append({ ScannedFile { entry.path, entry.size, entry.modifiedAt }, std::move(parsed) });
        }
    }
    if (stopping())
        return {}; // what was read so far goes unused
    joinDiscFolders(inFolders);
    const QHash<QString, ScannedMedia> loose = looseMovies(looseFiles, warnings);
    report.warnings += warnings;
    QList<ScannedMedia> films;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const DirectoryEntry& entry = entries.at(index);
        if (entry.isDirectory)
            films += inFolders.at(index).media;
        else if (const auto film = loose.constFind(entry.path); film != loose.cend())
            films.append(*film);
    }
    return films;
}

LibraryScanner::FolderWalk LibraryScanner::moviesIn(const DirectoryEntry& folder, FolderVisits::Walk order) const
{
    Gathered gathered { folder.path.chopped(folder.name.size() + 1), order };
    collectVideoFiles(folder.path, gathered);
    const QList<ScannedFile> films = filmsWithoutExtras(gathered);
    FolderWalk walk = films.isEmpty() ? FolderWalk() : moviesFromFolder(folder, films);
    walk.warnings = gathered.warnings + walk.warnings;
    walk.disc = discOf(folder, walk.media);
    return walk;
}

void LibraryScanner::collectVideoFiles(const QString& folder, Gathered& gathered) const
{
    const QList<DirectoryEntry> inFolder = entries(folder, gathered);
    for (const DirectoryEntry& entry : inFolder) {
        if (entry.isDirectory) {
            if (!isTitlesExtras(entry, folder, inFolder))
                collectVideoFiles(entry.path, gathered);
        } else if (FilenameParser::isVideoName(entry.name)) {
            gathered.files.append(ScannedFile { entry.path, entry.size, entry.modifiedAt });
        }
    }
}

LibraryScanner::FolderWalk LibraryScanner::moviesFromFolder(
    const DirectoryEntry& folder, const QList<ScannedFile>& files) const
{
    FilmFolder filmFolder { folder, folderReadingOf(folder.name), FilenameParser::holdsYearRange(folder.name) };
    filmFolder.holdsOneFilmsParts = namedByItsParts(filmFolder, files);
    FolderWalk walk;
    QList<FilmFile> candidates = filmCandidates(
        filmFolder, files, minimumFileSize, [this] { return stopping(); }, walk.warnings);
    const bool alternateMode = useAlternateTitles(candidates);
    const ParsedName& folderReading = filmFolder.reading;
    const auto keyOf = [&folderReading](const ParsedName& reading) {
        const QString& title = Text::characterCount(reading.title) >= 2 || isDatedShortTitle(reading)
            ? reading.title
            : folderReading.title;
        return scannedFilmKey(title, reading.year ? reading.year : folderReading.year);
    };
    FilmGroups groups;
    for (const FilmFile& film : std::as_const(candidates)) {
        if (!film.reading.isSample)
            groups.add(keyOf(film.reading), film);
    }
    if (!alternateMode && !filmFolder.collection)
        joinCopiesOfAFolderFilm(filmFolder.reading, QStringList(groups.keys), groups);
    if (!alternateMode)
        joinCopiesInOwnFolders(filmFolder, groups);
    walk.media = filmsOfGroups(filmFolder, groups, alternateMode, walk.warnings);
    return walk;
}
