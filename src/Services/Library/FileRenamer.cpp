#include "Services/Library/FileRenamer.h"

#include "Models/Text.h"
#include "Platform/NoReplaceMove.h"
#include "Platform/RegularFile.h"
#include "Services/Library/CompanionCache.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/JournalRenommage.h"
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

QDateTime quietAt(const QDateTime& modified)
{
    return modified.toUTC().addSecs(FileRenamer::QuietPeriod.count());
}

/// Why a video's companions cannot all follow it: the first that cannot.
struct Blocked
{
    FileRenamer::Reason reason;
    QString subtitle;
    std::optional<QDateTime> quietAt;
};

// Where each companion goes once its video is named `newName`; why not when one of them cannot
// follow (held, written to lately, its new name taken or too long), and the video then keeps its name.
Result<QList<FileRenamer::CompanionMove>, Blocked> companionMoves(const QFileInfo& video, const QString& newName,
    const QList<DirectoryEntry>& companions, const HeldFiles& held, const QDateTime& now)
{
    using FileRenamer::Reason;
    QList<FileRenamer::CompanionMove> moves;
    QSet<QString> targets;
    for (const DirectoryEntry& companion : companions) {
        const QString name = VideoCompanions::renamed(companion.name, video.fileName(), newName);
        const QString target = video.dir().filePath(name);
        const QDateTime modified = companion.modifiedAt.value_or(QDateTime());
        if (held.isHeld(companion.path))
            return Blocked { Reason::held, companion.name, std::nullopt };
        if (recentlyModified(modified, now))
            return Blocked { Reason::recent, companion.name, quietAt(modified) };
        if (name.toUtf8().size() > MaximumNameBytes || targets.contains(target) || QFileInfo::exists(target))
            return Blocked { Reason::nameTaken, companion.name, std::nullopt };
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
            existing.append({ file.id, file.filename, file.path, std::nullopt, {},
                FileRenamer::Left { file.filename, FileRenamer::Reason::severalFiles } });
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
    CompanionCache& folders;
    qsizetype room = JournalRenommage::Capacity; ///< the moves the journal can still hold of this title
};

// The video takes one entry of the journal, its companions what room is left; those past it keep
// their names and are named.
FileRenamer::Decision moving(
    const VideoFile& file, const QString& to, QList<FileRenamer::CompanionMove> companions, qsizetype& room)
{
    room = std::max<qsizetype>(room - 1, 0);
    const qsizetype carried = std::min(room, companions.size());
    room -= carried;
    QStringList left;
    for (const FileRenamer::CompanionMove& companion : companions.sliced(carried))
        left.append(QFileInfo(companion.from).fileName());
    companions.resize(carried);
    return { file.id, file.filename, file.path, to, std::move(companions), std::nullopt, std::move(left) };
}

FileRenamer::Decision leave(const VideoFile& file, FileRenamer::Reason reason, QString subtitle = {},
    std::optional<QDateTime> quiet = std::nullopt)
{
    return { file.id, file.filename, file.path, std::nullopt, {},
        FileRenamer::Left { file.filename, reason, std::move(subtitle), quiet } };
}

std::optional<FileRenamer::Decision> decide(const VideoFile& file, Context& context)
{
    using FileRenamer::Reason;
    const QFileInfo info(file.path);
    if (!info.exists())
        return std::nullopt;
    const std::optional<QString> baseName = baseNameFor(context.item.media, file, context.parts);
    const std::optional<QString> newName
        = baseName ? FileRenamer::safeFileName(*baseName, info.suffix()) : std::nullopt;
    if (newName && *newName == file.filename)
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (context.held.isHeld(file.path))
        return leave(file, Reason::held);
    if (recentlyModified(modified, context.now))
        return leave(file, Reason::recent, {}, quietAt(modified));
    if (!newName)
        return leave(file, baseName ? Reason::noName : Reason::unnumbered);
    // A name already taken is refused here and again, atomically, by the move itself.
    if (QFileInfo::exists(info.dir().filePath(*newName)))
        return leave(file, Reason::nameTaken);
    const Result<QList<FileRenamer::CompanionMove>, Blocked> companions
        = companionMoves(info, *newName, context.folders.of(info), context.held, context.now);
    if (!companions)
        return leave(file, companions.error().reason, companions.error().subtitle, companions.error().quietAt);
    return moving(file, info.dir().filePath(*newName), *companions, context.room);
}

void tell(const std::function<void()>& moved)
{
    if (moved)
        moved();
}

/// A companion's move the system refused.
struct Refusal
{
    QString subtitle;
    NoReplaceMove::Failure failure;
};

// Companions that followed a video that cannot go back stay with it; the one refused is told.
void strand(const FileRenamer::Decision& decision, const Refusal& refusal, FileRenamer::Answer& answer)
{
    answer.left.append({ decision.filename, FileRenamer::Reason::subtitleStranded, refusal.subtitle, std::nullopt,
        refusal.failure.description });
}

// A subtitle file as listed, which may have been swapped since for a pipe or a device: never moved as one.
Result<Done, NoReplaceMove::Failure> moveCompanion(const FileRenamer::CompanionMove& companion)
{
    if (RegularFile::isSomethingElse(companion.from))
        return NoReplaceMove::Failure { false, u"ce n'est pas un fichier ordinaire"_s };
    return NoReplaceMove::move(companion.from, companion.to);
}

// A video's companions move after it. Should one not follow, the video goes back first, then those
// that moved: whatever fails, the video and its subtitles keep one name. Whether the video stays moved.
bool carryCompanions(
    const FileRenamer::Decision& decision, FileRenamer::Answer& answer, const std::function<void()>& moved)
{
    QList<FileRenamer::CompanionMove> carried;
    std::optional<Refusal> refused;
    for (const FileRenamer::CompanionMove& companion : decision.companions) {
        const Result<Done, NoReplaceMove::Failure> done = moveCompanion(companion);
        if (!done) {
            refused = Refusal { QFileInfo(companion.from).fileName(), done.error() };
            break;
        }
        carried.append(companion);
        tell(moved);
    }
    const bool stays = !refused || !NoReplaceMove::move(*decision.to, decision.from);
    if (refused && stays)
        strand(decision, *refused, answer);
    else if (refused) {
        answer.left.append({ decision.filename,
            refused->failure.destinationTaken ? FileRenamer::Reason::nameTaken : FileRenamer::Reason::moveRefused,
            refused->subtitle, std::nullopt, refused->failure.description });
        carried.removeIf([&](const FileRenamer::CompanionMove& back) {
            const Result<Done, NoReplaceMove::Failure> returned = NoReplaceMove::move(back.to, back.from);
            if (!returned)
                strand(decision, { QFileInfo(back.to).fileName(), returned.error() }, answer);
            return returned.ok();
        });
    }
    for (const FileRenamer::CompanionMove& companion : std::as_const(carried))
        answer.companions.insert(companion.from, companion.to);
    return stays;
}

void skip(const FileRenamer::Decision& decision, FileRenamer::Left left, FileRenamer::Answer& answer)
{
    answer.outcome.skipped.append(decision.filename);
    answer.left.append(std::move(left));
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

FileRenamer::Plan FileRenamer::plan(
    const LibraryItem& item, const HeldFiles& held, const QDateTime& now, CompanionCache* folders)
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
    CompanionCache ownFolders;
    Context context { item, parts, held, now, folders ? *folders : ownFolders };
    for (const VideoFile& file : item.files) {
        if (std::optional<Decision> decision = decide(file, context))
            plan.decisions.append(std::move(*decision));
    }
    return plan;
}

FileRenamer::Answer FileRenamer::perform(const Plan& plan, const std::function<void()>& moved, CompanionCache* folders)
{
    Answer answer;
    for (const Decision& decision : plan.decisions) {
        if (!decision.to) {
            skip(decision, decision.left.value_or(Left { decision.filename }), answer);
            continue;
        }
        const QString folder = QFileInfo(decision.from).absolutePath();
        const bool listingCurrent = folders && folders->isCurrent(folder);
        if (const Result<Done, NoReplaceMove::Failure> done = NoReplaceMove::move(decision.from, *decision.to); !done) {
            skip(decision,
                { decision.filename, done.error().destinationTaken ? Reason::nameTaken : Reason::moveRefused, {},
                    std::nullopt, done.error().description },
                answer);
            continue;
        }
        tell(moved);
        const qsizetype leftBefore = answer.left.size();
        const bool stays = carryCompanions(decision, answer, moved);
        for (const QString& companion : stays ? decision.companionsLeft : QStringList {})
            answer.left.append({ decision.filename, Reason::beyondJournal, companion });
        if (folders && listingCurrent && stays && answer.left.size() == leftBefore)
            folders->moved(decision.from, *decision.to, decision.companions);
        else if (folders)
            folders->forget(folder); // what lies there now is read again when next needed
        if (!stays) {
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
