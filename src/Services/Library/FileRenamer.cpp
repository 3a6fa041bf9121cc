#include "Services/Library/FileRenamer.h"

#include "Models/Text.h"
#include "Platform/NoReplaceMove.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/VideoCompanions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Names built from catalogue titles end up as file names: the file system's own limit per name.
constexpr qsizetype MaximumNameBytes = 255;

QString sanitize(QString text)
{
    text.replace(QStringLiteral(":"), QStringLiteral(" -"));
    for (const QString& removed : { u"/"_s, u"\\"_s, u"?"_s, u"*"_s, u"|"_s, u"\""_s, u"<"_s, u">"_s })
        text.remove(removed);
    static const QRegularExpression controls(QStringLiteral("\\p{Cc}"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    text.replace(controls, QStringLiteral(" "));
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

bool recentlyModified(const QDateTime& modified, const QDateTime& now)
{
    if (!modified.isValid())
        return false;
    return modified.toUTC().secsTo(now) < FileRenamer::QuietPeriod.count();
}

/// The companions of a title's videos, their folders read once each.
class CompanionIndex
{
public:
    [[nodiscard]] QList<DirectoryEntry> of(const QFileInfo& video)
    {
        const QString folder = video.absolutePath();
        auto read = m_byFolder.find(folder);
        if (read == m_byFolder.end())
            read = m_byFolder.insert(folder, VideoCompanions::inFolder(DirectoryListing::entries(folder)));
        return read->value(video.fileName());
    }

private:
    QHash<QString, QHash<QString, QList<DirectoryEntry>>> m_byFolder;
};

// Where each companion goes once its video is named `newName`; none when one of them cannot follow
// (held, written to lately, its new name taken or too long), and the video then keeps its name.
std::optional<QList<FileRenamer::CompanionMove>> companionMoves(const QFileInfo& video, const QString& newName,
    const QList<DirectoryEntry>& companions, const HeldFiles& held, const QDateTime& now)
{
    QList<FileRenamer::CompanionMove> moves;
    QSet<QString> targets;
    for (const DirectoryEntry& companion : companions) {
        const QString name = VideoCompanions::renamed(companion.name, video.fileName(), newName);
        const QString target = video.dir().filePath(name);
        if (held.isHeld(companion.path) || recentlyModified(companion.modifiedAt.value_or(QDateTime()), now)
            || name.toUtf8().size() > MaximumNameBytes || targets.contains(target) || QFileInfo::exists(target))
            return std::nullopt;
        targets.insert(target);
        moves.append({ companion.path, target });
    }
    return moves;
}

/// The part of a film each of its files is, by file id, when its files are the parts of one film.
using FilmPartsByFile = std::optional<QHash<QString, int>>;

FilmPartsByFile partsOf(const LibraryItem& item)
{
    const std::optional<QList<int>> parts = FilmParts::ofFiles(item.files);
    if (!parts)
        return std::nullopt;
    QHash<QString, int> byFile;
    for (qsizetype index = 0; index < item.files.size(); ++index)
        byFile.insert(item.files.at(index).id, parts->at(index));
    return byFile;
}

// The file's clean base name, or none when it lacks what its name is built from.
std::optional<QString> baseNameFor(const Media& media, const VideoFile& file, const FilmPartsByFile& parts)
{
    // A part keeps its marker, or the parts would fight over one name.
    if (media.kind == MediaKind::movie) {
        const std::optional<int> part = parts ? std::optional(parts->value(file.id)) : FilmParts::partOf(file);
        return FileRenamer::filmName(media.title, media.year, part);
    }
    if (!file.season || !file.episode)
        return std::nullopt;
    return FileRenamer::episodeName(media.title, *file.season, *file.episode, file.episodeTitle);
}

QList<FileRenamer::Decision> existingFiles(const LibraryItem& item)
{
    QList<FileRenamer::Decision> existing;
    for (const VideoFile& file : item.files) {
        if (QFileInfo::exists(file.path))
            existing.append({ file.id, file.filename, file.path, std::nullopt, {} });
    }
    return existing;
}

/// What a title's files are decided with.
struct Context
{
    const LibraryItem& item;
    const FilmPartsByFile& parts;
    const HeldFiles& held;
    const QDateTime& now;
    CompanionIndex& companions;
};

std::optional<FileRenamer::Decision> decide(const VideoFile& file, Context& context)
{
    const QFileInfo info(file.path);
    if (!info.exists())
        return std::nullopt;
    FileRenamer::Decision decision { file.id, file.filename, file.path, std::nullopt, {} };
    const std::optional<QString> baseName = baseNameFor(context.item.media, file, context.parts);
    if (context.held.isHeld(file.path) || recentlyModified(info.lastModified(), context.now) || !baseName)
        return decision;
    const std::optional<QString> newName = FileRenamer::safeFileName(*baseName, info.suffix());
    if (newName && *newName == file.filename)
        return std::nullopt;
    // A name already taken is refused here and again, atomically, by the move itself.
    if (!newName || QFileInfo::exists(info.dir().filePath(*newName)))
        return decision;
    const std::optional<QList<FileRenamer::CompanionMove>> companions
        = companionMoves(info, *newName, context.companions.of(info), context.held, context.now);
    if (companions) {
        decision.to = info.dir().filePath(*newName);
        decision.companions = *companions;
    }
    return decision;
}

// A video's companions move after it; should one not follow, the video goes back with those that
// moved. What cannot go back is reported where it lies. Whether the video stays moved.
bool carryCompanions(
    const FileRenamer::Decision& decision, FileRenamer::Answer& answer, const std::function<void()>& moved)
{
    QList<FileRenamer::CompanionMove> carried;
    bool complete = true;
    for (const FileRenamer::CompanionMove& companion : decision.companions) {
        if (!NoReplaceMove::move(companion.from, companion.to)) {
            complete = false;
            break;
        }
        carried.append(companion);
        if (moved)
            moved();
    }
    if (!complete)
        carried.removeIf(
            [](const FileRenamer::CompanionMove& back) { return NoReplaceMove::move(back.to, back.from).ok(); });
    for (const FileRenamer::CompanionMove& companion : std::as_const(carried))
        answer.companions.insert(companion.from, companion.to);
    return complete || !NoReplaceMove::move(*decision.to, decision.from);
}

} // namespace

QString FileRenamer::episodeName(
    const QString& series, qint64 season, qint64 episode, const std::optional<QString>& episodeTitle)
{
    QStringList parts { series, u"S"_s + QString::number(season), u"E"_s + QString::number(episode) };
    if (episodeTitle && !episodeTitle->isEmpty())
        parts.append(*episodeTitle);
    return sanitize(parts.join(u" - "_s));
}

QString FileRenamer::filmName(const QString& title, std::optional<qint64> year, std::optional<int> part)
{
    QString name = title;
    if (year)
        name += u" ("_s + QString::number(*year) + u")"_s;
    // Without a year before it, "partie N" would read as the title's own words ("Dune Part 2"); a
    // disc word never does.
    if (part)
        name += (year ? u" - partie "_s : u" - disque "_s) + QString::number(*part);
    return sanitize(name);
}

std::optional<QString> FileRenamer::safeFileName(const QString& baseName, const QString& extension)
{
    QString base = sanitize(baseName);
    while (base.startsWith(u'.'))
        base = base.mid(1).trimmed();
    const QString suffix = extension.isEmpty() ? QString() : u"."_s + extension;
    base = Text::utf8Start(base, MaximumNameBytes - suffix.toUtf8().size()).trimmed();
    if (base.isEmpty())
        return std::nullopt;
    return base + suffix;
}

QList<FileRenamer::Decision> FileRenamer::Plan::moves() const
{
    QList<Decision> moving;
    std::copy_if(decisions.cbegin(), decisions.cend(), std::back_inserter(moving),
        [](const Decision& decision) { return decision.to.has_value(); });
    return moving;
}

FileRenamer::Plan FileRenamer::plan(const LibraryItem& item, const HeldFiles& held, const QDateTime& now)
{
    Plan plan;
    if (item.media.metadataState != MetadataState::matched)
        return plan;
    // The parts of one film each take the film's name and their part; several files that are not
    // (two encodes, a film record that holds other films) have no single clean name: none is touched.
    const FilmPartsByFile parts = item.media.kind == MediaKind::movie ? partsOf(item) : std::nullopt;
    if (item.media.kind == MediaKind::movie && !parts) {
        QList<Decision> existing = existingFiles(item);
        if (existing.size() >= 2) {
            plan.decisions = std::move(existing);
            return plan;
        }
    }
    CompanionIndex companions;
    Context context { item, parts, held, now, companions };
    for (const VideoFile& file : item.files) {
        if (std::optional<Decision> decision = decide(file, context))
            plan.decisions.append(std::move(*decision));
    }
    return plan;
}

FileRenamer::Answer FileRenamer::perform(const Plan& plan, const std::function<void()>& moved)
{
    Answer answer;
    for (const Decision& decision : plan.decisions) {
        if (!decision.to || !NoReplaceMove::move(decision.from, *decision.to)) {
            answer.outcome.skipped.append(decision.filename);
            continue;
        }
        if (moved)
            moved();
        if (!carryCompanions(decision, answer, moved)) {
            answer.outcome.skipped.append(decision.filename);
            continue;
        }
        answer.outcome.renamed.append({ decision.filename, QFileInfo(*decision.to).fileName() });
        answer.paths.insert(decision.fileID, *decision.to);
    }
    return answer;
}

FileRenamer::Answer FileRenamer::rename(const LibraryItem& item, const HeldFiles& held, const QDateTime& now)
{
    return perform(plan(item, held, now));
}
