#include "Services/Library/VideoCompanions.h"

#include "Services/Library/FilenameParser.h"
#include "Services/Library/SubtitleTags.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isCompanionName(const QString& name)
{
    static const QSet<QString> extensions { u"srt"_s, u"ass"_s, u"ssa"_s, u"vtt"_s, u"sub"_s, u"idx"_s };
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && extensions.contains(name.sliced(dot + 1).toLower());
}

// Whether what follows a video's name in a companion's stem is nothing, or tags after a full stop each.
bool onlyTags(QStringView rest)
{
    if (rest.isEmpty())
        return true;
    if (!rest.startsWith(u'.'))
        return false;
    const QList<QStringView> words = rest.sliced(1).split(u'.');
    return std::all_of(words.cbegin(), words.cend(), SubtitleTags::isTag);
}

/// The videos of a folder by their stem in lower case, several where they share it.
using VideosByStem = QHash<QString, QStringList>;

// In lower case, when that keeps every position where it was (a companion's tags are cut where its
// video's name ends).
std::optional<QString> lowerStem(const QString& name)
{
    const QString stem = VideoCompanions::stem(name);
    QString lower = stem.toLower();
    return lower.size() == stem.size() ? std::optional(std::move(lower)) : std::nullopt;
}

VideosByStem videosByStem(const QList<DirectoryEntry>& entries)
{
    VideosByStem videos;
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isRegular || !FilenameParser::isVideoName(entry.name))
            continue;
        if (const std::optional<QString> key = lowerStem(entry.name))
            videos[*key].append(entry.name);
    }
    return videos;
}

// The videos whose stem the companion's stem begins with, the longest at a full stop; none when
// what follows it is not tags, read as written ("VI" is no language, "vi" is).
QStringList videosOf(const QString& companionName, const VideosByStem& videos)
{
    const std::optional<QString> stem = lowerStem(companionName);
    for (qsizetype end = stem ? stem->size() : 0; end > 0; end = stem->lastIndexOf(u'.', end - 1)) {
        const auto video = videos.constFind(stem->first(end));
        if (video == videos.cend())
            continue;
        return onlyTags(QStringView(companionName).sliced(end, stem->size() - end)) ? *video : QStringList();
    }
    return {};
}

} // namespace

namespace VideoCompanions {

QList<Claim> claims(const QList<DirectoryEntry>& entries)
{
    const VideosByStem videos = videosByStem(entries);
    QList<Claim> found;
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isRegular || !isCompanionName(entry.name))
            continue;
        if (QStringList claimants = videosOf(entry.name, videos); !claimants.isEmpty())
            found.append({ entry, std::move(claimants) });
    }
    return found;
}

QHash<QString, QList<DirectoryEntry>> inFolder(const QList<DirectoryEntry>& entries)
{
    QHash<QString, QList<DirectoryEntry>> companions;
    for (const Claim& claim : claims(entries)) {
        if (claim.videos.size() == 1)
            companions[claim.videos.first()].append(claim.companion);
    }
    return companions;
}

QString renamed(const QString& companionName, const QString& videoName, const QString& newVideoName)
{
    return stem(newVideoName) + companionName.sliced(stem(videoName).size());
}

QStringList tags(const QString& companionName, const QString& videoName)
{
    const QString companion = stem(companionName);
    const qsizetype end = stem(videoName).size();
    if (end >= companion.size() || companion[end] != u'.')
        return {};
    return companion.sliced(end + 1).split(u'.');
}

QString stem(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.first(dot) : fileName;
}

} // namespace VideoCompanions
