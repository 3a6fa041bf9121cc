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

// Extras folders of the media servers' naming guides, beside the scanner's own names.
const QSet<QString>& guideExtrasFolders()
{
    static const QSet<QString> names { u"behind the scenes"_s, u"deleted scenes"_s, u"interviews"_s, u"shorts"_s,
        u"featurette"_s };
    return names;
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
        for (const QString& folder : systemFolders())
            first.unite({ folder.front(), folder.front().toUpper() });
        return first;
    }();
    if (name.isEmpty() || !firstCharacters.contains(name.front()))
        return false;
    const QString key = folderNameKey(name);
    return systemFolders().contains(key) || isRepairedPieces(key);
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
    return Text::characterCount(title) < 2 || Generic.contains(key) || roleMatches(DiscRip, key) || isClipNumber(key);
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
