#include "Services/Library/FolderRole.h"

#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParser.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Synology and other NAS systems (#recycle, #snapshot, @eaDir, @tmp), QNAP (@Recycle,
// @Recently-Snapshot), Windows ($RECYCLE.BIN, RECYCLER, System Volume Information, chkdsk's
// FOUND.000), Linux file systems (lost+found), the Apple file sharing a NAS serves to Macs (Network
// Trash Folder, Temporary Items). Hidden ones (.Trash-1000, .Trashes) are never listed.
const QSet<QString>& systemFolders()
{
    static const QSet<QString> names { u"#recycle"_s, u"@recycle"_s, u"$recycle.bin"_s, u"recycler"_s, u"recycled"_s,
        u"#snapshot"_s, u"@recently-snapshot"_s, u"@eadir"_s, u"@tmp"_s, u"@sharebin"_s, u"system volume information"_s,
        u"lost+found"_s, u"network trash folder"_s, u"temporary items"_s };
    return names;
}

bool isRepairedPieces(const QString& key)
{
    return key.size() == 9 && key.startsWith(u"found.")
        && std::all_of(key.cbegin() + 6, key.cend(), [](QChar c) { return c.isDigit(); });
}

// Extras folders of the media servers' naming guides and their French names, beside the scanner's own.
const QSet<QString>& guideExtrasFolders()
{
    static const QSet<QString> names { u"behind the scenes"_s, u"deleted scenes"_s, u"interviews"_s, u"shorts"_s,
        u"featurette"_s, u"making of"_s, u"making-of"_s, u"scènes coupées"_s, u"scenes coupees"_s, u"bêtisier"_s,
        u"betisier"_s, u"bandes-annonces"_s, u"bandes annonces"_s, u"bande-annonce"_s, u"bande annonce"_s,
        u"coulisses"_s, u"entretiens"_s, u"suppléments"_s, u"supplements"_s, u"bonus features"_s };
    return names;
}

// The scanner's own names of folders that never hold a title, whatever lies around them: samples,
// subtitles, a release's proof and screens, artwork.
const QSet<QString>& neverTitlesFolders()
{
    static const QSet<QString> names { u"sample"_s, u"samples"_s, u"subs"_s, u"sub"_s, u"subtitles"_s, u"sous-titres"_s,
        u"proof"_s, u"screens"_s, u"artwork"_s, u"@eadir"_s };
    return names;
}

// What download and server tools keep for themselves beside a library: a QNAP's transcodes, Plex's
// optimized versions, SABnzbd's unpacking and failed jobs and its job's own folder, NZBGet's unpacking
// and its intermediate jobs ("Name.#1048").
const QSet<QString>& toolFolders()
{
    static const QSet<QString> names { u"@transcode"_s, u"plex versions"_s, u"_unpack"_s, u"__admin__"_s };
    return names;
}

bool isToolFolder(const QString& key)
{
    if (toolFolders().contains(key) || key.startsWith(u"_unpack_") || key.startsWith(u"_failed_"))
        return true;
    const qsizetype mark = key.lastIndexOf(u".#");
    return mark > 0 && mark + 2 < key.size()
        && std::all_of(key.cbegin() + mark + 2, key.cend(), [](QChar c) { return c.isDigit(); });
}

// Extras folders of Jellyfin's and Plex's guides that shelves and shows may be named too ("other",
// "clips", "scenes"; "backdrops" holds a show's theme videos), and a box set's bonus disc.
const QString TitleExtrasFolder = uR"(^(?:others?|clips|scenes|backdrops|special features)$)"
                                  uR"(|^(?:bonus|extras?)\s*(?:disc|disk|dvd|cd|features|material)\s*\d{0,2}$)"_s;

// A season folder in the British way ("Series 3"), a disc ("Disc 1", "DVD 2", "Disque 1", "CD1"), or
// a daily show's year as the download managers file it ("Season 2024"), which numbers no season.
const QString ShowPartFolder = uR"(^(?:series\s*\d{1,2}|(?:disc|disk|disque|dvd|cd)\s*\d{1,2})$)"
                               uR"(|^(?:season|saison|series|s[eé]rie|temporada|staffel)\s*(?:19|20)\d{2}$)"_s;

const QString TitleAndBracketedYear = uR"(\p{L}.*[\[(]\s*(?:19|20)\d{2}\s*[\])])"_s;

// A disc's clip or a camera's numbered file: digits alone, with a leading zero or five of them or more
// ("00800", "00001"). Titles made of digits are written without ("1917", "300", "9").
bool isClipNumber(const QString& key)
{
    return !key.isEmpty() && (key.startsWith(u'0') || key.size() >= 5)
        && std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.isDigit(); });
}

bool roleMatches(const QString& pattern, QStringView text)
{
    return IcuRegex::firstMatch(IcuRegex::cached(pattern), text).has_value();
}

QString folderNameKey(QStringView name)
{
    return Text::composed(name.toString().toLower());
}

} // namespace

namespace FolderRoles {

FolderRole byName(QStringView name, const QSet<QString>& excludedNames)
{
    if (isSystemFolder(name))
        return FolderRole::system;
    if (isExtrasFolder(name, excludedNames))
        return FolderRole::extras;
    if (isSeasonFolder(name))
        return FolderRole::season;
    return FolderRole::shelf;
}

bool isSystemFolder(QStringView name)
{
    // Only a name that begins as one of theirs is looked up.
    static const QSet<QChar> firstCharacters = [] {
        QSet<QChar> first { u'f', u'F' }; // chkdsk's FOUND.000
        for (const QSet<QString>* names : { &systemFolders(), &toolFolders() }) {
            for (const QString& folder : *names)
                first.unite({ folder.front(), folder.front().toUpper() });
        }
        return first;
    }();
    // An intermediate download ends with its job's number, whatever it begins with.
    if (name.isEmpty() || (!firstCharacters.contains(name.front()) && !name.contains(u".#")))
        return false;
    const QString key = folderNameKey(name);
    return systemFolders().contains(key) || isRepairedPieces(key) || isToolFolder(key);
}

bool isExtrasFolder(QStringView name, const QSet<QString>& excludedNames)
{
    const QString key = folderNameKey(name);
    return excludedNames.contains(key) || guideExtrasFolders().contains(key);
}

bool isTitleExtrasFolder(QStringView name)
{
    return roleMatches(TitleExtrasFolder, FilenameParser::normalize(name));
}

bool neverHoldsTitles(QStringView name)
{
    return neverTitlesFolders().contains(folderNameKey(name));
}

bool namesExtras(QStringView name, const QSet<QString>& excludedNames)
{
    return isExtrasFolder(name, excludedNames) || isTitleExtrasFolder(name);
}

QString withoutLeadingTitle(QStringView name, QStringView title)
{
    const QString key = TitleIdentity::titleKey(title);
    const QStringList words = FilenameParser::normalize(name).split(u' ', Qt::SkipEmptyParts);
    for (qsizetype count = 1; !key.isEmpty() && count < words.size(); ++count) {
        if (TitleIdentity::titleKey(words.first(count).join(u' ')) == key)
            return words.sliced(count).join(u' ');
    }
    return name.toString();
}

FolderRole insideTitle(QStringView name, QStringView title, const QSet<QString>& excludedNames)
{
    const QString rest = withoutLeadingTitle(name, title);
    for (const QStringView read : { name, QStringView(rest) }) {
        if (namesExtras(read, excludedNames))
            return FolderRole::extras;
        if (isSeasonFolder(read))
            return FolderRole::season;
    }
    return FolderRole::title;
}

bool isSeasonFolder(QStringView name)
{
    return FilenameParser::seasonNumber(name) || FilenameParser::seasonHint(name)
        || FilenameParser::isSpecialsFolder(name) || roleMatches(ShowPartFolder, FilenameParser::normalize(name));
}

bool namesNoFilm(QStringView title)
{
    static const QSet<QString> Generic { u"movie"_s, u"film"_s };
    static const QString DiscRip = uR"(^title ?t?\d{1,3}$)"_s;
    const QString key = TitleIdentity::titleKey(title);
    return Text::characterCount(title) < 2 || Generic.contains(key) || roleMatches(DiscRip, key) || isClipNumber(key)
        || FilenameParser::isObfuscatedWord(key);
}

bool isCameraName(QStringView fileName)
{
    static const QString Camera
        = uR"(^(?:(?:img|vid|mvi|mov|dsc|dscf|dscn|pxl|gopr|dji)_?\d{4}(?:\d{4}_\d{6,9}(?:_\d+)?)?)"
          uR"(|\d{8}_\d{6})$)"_s;
    return roleMatches(Camera, FilenameParser::withoutExtension(fileName));
}

bool isDiscTop(QStringView name)
{
    static const QSet<QString> tops { u"bdmv"_s, u"video_ts"_s, u"hvdvd_ts"_s, u"avchd"_s };
    return name.size() >= 4 && name.size() <= 8 && tops.contains(name.toString().toLower());
}

bool isTitleAndYear(QStringView name)
{
    return roleMatches(TitleAndBracketedYear, name) && !FilenameParser::holdsYearRange(name);
}

} // namespace FolderRoles
