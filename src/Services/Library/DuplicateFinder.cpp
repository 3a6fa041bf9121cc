#include "Services/Library/DuplicateFinder.h"

#include "Models/TitleIdentity.h"
#include "Platform/FileIdentity.h"
#include "Services/Library/EpisodeNumbering.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/ReleaseLanguage.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

int resolutionOf(const QString& lowerName)
{
    if (lowerName.contains(QLatin1String("2160")) || lowerName.contains(QLatin1String("4k")))
        return 2160;
    if (lowerName.contains(QLatin1String("1080")))
        return 1080;
    if (lowerName.contains(QLatin1String("720")))
        return 720;
    return 0;
}

// A part of a film stored as several files is no copy of the film, nor of its other parts: a film's
// files that are different parts, as the scan recorded them, are never one file twice; nor are the
// files the scan left apart whose names read as parts of a film, as the scan reads a part marker.
// A "Part 2" inside a title ("Dune Part 2", "The Godfather Part 2") names a film, not a part. Names
// that differ by a part marker alone are parts too, whatever the scan made of them (below).
std::optional<int> partNamedBy(const Media& media, const VideoFile& file)
{
    if (media.kind != MediaKind::movie)
        return std::nullopt;
    return FilmParts::partOf(file);
}

constexpr qsizetype PartSpan = 4; // characters: "1"/"2", "A"/"B", "I"/"II" and their neighbours

/// Two names that differ in one short span only, where each names a different part: a film's two
/// discs that the scan left as two titles ("….CD1of2.avi" and "….CD2of2.avi", "….pt1" and "….pt2").
bool areOtherParts(const QString& a, const QString& b)
{
    const std::optional<int> partA = FilenameParser::anyPartNumber(a);
    const std::optional<int> partB = FilenameParser::anyPartNumber(b);
    if ((!partA || !partB || *partA == *partB) && !FilmParts::of({ a, b }))
        return false;
    const QString x = QFileInfo(a).completeBaseName().toCaseFolded();
    const QString y = QFileInfo(b).completeBaseName().toCaseFolded();
    const qsizetype shorter = std::min(x.size(), y.size());
    qsizetype head = 0;
    while (head < shorter && x[head] == y[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && x[x.size() - 1 - tail] == y[y.size() - 1 - tail])
        ++tail;
    return x.size() - head - tail <= PartSpan && y.size() - head - tail <= PartSpan;
}

/// The group split so that no two of its files are other parts of one film: each file joins the
/// first share holding none of its other parts. Shares of one file are no copies.
QList<DuplicateGroup> withoutOtherParts(const DuplicateGroup& group)
{
    QList<DuplicateGroup> shares;
    for (const DuplicateGroup::Candidate& candidate : group.files) {
        const auto share = std::find_if(shares.begin(), shares.end(), [&candidate](const DuplicateGroup& kept) {
            return std::none_of(kept.files.begin(), kept.files.end(),
                [&candidate](const auto& other) { return areOtherParts(candidate.filename, other.filename); });
        });
        if (share != shares.end()) {
            share->files.append(candidate);
        } else {
            shares.append(DuplicateGroup { group.key + QString(shares.size(), u'~'), group.title, { candidate } });
        }
    }
    return shares;
}

/// The group a file goes to: its key, its title, and its part's mark, which keeps the groups of a
/// film's parts apart.
struct DuplicatePlace
{
    QString key;
    QString title;
    QString part;
};

DuplicatePlace duplicatePlace(const Media& media, const QString& titleKey, const VideoFile& file)
{
    DuplicatePlace place { titleKey, media.title, {} };
    if (media.kind == MediaKind::series) {
        const QString episode = EpisodeNumbering::namedEpisode(file);
        // A file that names no episode is a place of its own.
        place.key += u':' + (episode.isEmpty() ? file.path : episode);
        if (const std::optional<QString> code = file.episodeCode())
            place.title += u' ' + *code;
    } else if (const std::optional<int> part = partNamedBy(media, file)) {
        place.part = QStringLiteral(":part%1").arg(*part);
        place.key += place.part;
    }
    return place;
}

using Candidate = DuplicateGroup::Candidate;

// How much picture a copy can carry: its bytes per second where every copy's duration is known,
// else its bytes.
double weightOf(const Candidate& copy, bool timed)
{
    return timed ? double(copy.size) / copy.seconds : double(copy.size);
}

// A copy that did not answer ranks as the best copy of known picture it weighs at least as much as,
// else as the least of them, and always above a copy that holds no picture.
int rankedResolution(const Candidate& copy, const QList<Candidate>& files, bool timed)
{
    if (!copy.pictureUnread)
        return copy.resolution;
    int outweighed = 0;
    int lowest = 0;
    for (const Candidate& other : files) {
        if (other.pictureUnread || other.resolution == 0)
            continue;
        lowest = lowest == 0 ? other.resolution : std::min(lowest, other.resolution);
        if (weightOf(other, timed) <= weightOf(copy, timed))
            outweighed = std::max(outweighed, other.resolution);
    }
    return std::max({ outweighed, lowest, 1 });
}

// Higher resolution, then a French marker, then the larger file; beside a copy that did not answer,
// the heavier one.
void rankBestFirst(QList<Candidate>& files)
{
    const bool unread = std::any_of(files.cbegin(), files.cend(), [](const Candidate& c) { return c.pictureUnread; });
    const bool timed = std::all_of(files.cbegin(), files.cend(), [](const Candidate& c) { return c.seconds > 0; });
    QList<std::pair<int, Candidate>> ranked;
    for (const Candidate& copy : std::as_const(files))
        ranked.append({ rankedResolution(copy, files, timed), copy });
    std::stable_sort(ranked.begin(), ranked.end(), [unread, timed](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        if (a.second.isFrench != b.second.isFrench)
            return a.second.isFrench;
        return weightOf(a.second, unread && timed) > weightOf(b.second, unread && timed);
    });
    for (qsizetype i = 0; i < ranked.size(); ++i)
        files[i] = std::move(ranked[i].second);
}

// The name says nothing of the picture: the file is asked, once per copy that belongs to a group.
bool readResolutions(
    DuplicateGroup& group, const DuplicateFinder::PictureReader& readPicture, const StopSwitch::Stopped& stopped)
{
    for (Candidate& candidate : group.files) {
        if (stopped && stopped())
            return false;
        if (candidate.resolution != 0)
            continue;
        const std::optional<QSize> picture = readPicture(candidate.path);
        candidate.pictureUnread = !picture;
        candidate.resolution = DuplicateFinder::pictureResolution(picture.value_or(QSize()));
    }
    return true;
}

} // namespace

qint64 DuplicateGroup::reclaimable() const
{
    qint64 total = 0;
    for (qsizetype i = 1; i < files.size(); ++i)
        total += files[i].size;
    return total;
}

namespace DuplicateFinder {

QList<DuplicateGroup> scan(
    const QList<LibraryItem>& items, const StopSwitch::Stopped& stopped, const PictureReader& readPicture)
{
    QList<QString> order;
    QHash<QString, DuplicateGroup> groups;
    // Two paths of one file (a linked folder, a linked file, a hard link) are one copy: the first.
    QSet<FileIdentity> listed;
    for (const LibraryItem& item : items) {
        if (stopped && stopped())
            return {};
        const Media& media = item.media;
        const QString titleKey = TitleIdentity::recordKey(media.kind, media.tmdbID, media.title, media.year);
        for (const VideoFile& file : item.files) {
            const std::optional<FileIdentity> identity = FileIdentity::of(file.path);
            if (!identity || listed.contains(*identity))
                continue;
            listed.insert(*identity);
            const DuplicatePlace place = duplicatePlace(media, titleKey, file);
            const QString lowerName = file.filename.toLower();
            const DuplicateGroup::Candidate candidate { file.path, file.filename, file.size, resolutionOf(lowerName),
                media.id, ReleaseLanguage::hasFrenchAudio(file.filename), false, item.progressFor(file).duration };
            if (!groups.contains(place.key)) {
                order.append(place.key);
                groups.insert(place.key, DuplicateGroup { media.id + place.title + place.part, place.title, {} });
            }
            groups[place.key].files.append(candidate);
        }
    }

    QList<DuplicateGroup> result;
    for (const QString& key : std::as_const(order)) {
        for (DuplicateGroup& group : withoutOtherParts(groups.take(key))) {
            if (group.files.size() < 2)
                continue;
            if (readPicture && !readResolutions(group, readPicture, stopped))
                return {};
            rankBestFirst(group.files);
            result.append(std::move(group));
        }
    }
    std::stable_sort(result.begin(), result.end(),
        [](const DuplicateGroup& a, const DuplicateGroup& b) { return a.reclaimable() > b.reclaimable(); });
    return result;
}

int pictureResolution(QSize picture)
{
    if (picture.isEmpty())
        return 0;
    if (picture.width() >= 3200 || picture.height() >= 1800)
        return 2160;
    if (picture.width() >= 1700 || picture.height() >= 1000)
        return 1080;
    if (picture.width() >= 1200 || picture.height() >= 700)
        return 720;
    return picture.height();
}

} // namespace DuplicateFinder
