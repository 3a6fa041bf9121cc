/*
 * Keeps subtitles as UTF-8 files in one folder of the support directory, each named after its file
 * id, language code and format. `fileName` builds the names for saving, looking up and removing,
 * and `withSubtitles` reads the same pattern backwards. An id or language that cannot form a name
 * gives no result instead of a path. No index is held in memory: each lookup asks the disk.
 */
#include "Services/Subtitles/SubtitleStore.h"

#include "Platform/AppPaths.h"
#include "Platform/LogCategories.h"
#include "Services/Subtitles/LanguageTag.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

// The smallest size that counts: both lookups treat a file of 64 bytes as absent and one of 65 as
// present.
constexpr qint64 SmallestUsableBytes = 65;
constexpr qsizetype LongestFileID = 128;
const QString FolderName = QStringLiteral("Sous-titres");

// Without dots or separators an id can neither point outside the folder nor blur the dots between
// the name's parts: "film_1-a" passes, "../a" and "a.b" do not.
bool isSafeFileID(const QString& id)
{
    const auto allowed = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_';
    };
    return !id.isEmpty() && id.size() <= LongestFileID && std::all_of(id.begin(), id.end(), allowed);
}

// "ASS" gives "ass", and an unlisted format gives "srt". Writing and removing both use this
// mapping, so they agree on the extension.
QString extensionOf(const QString& format)
{
    const QString lower = format.toLower();
    return SubtitleStore::formats().contains(lower) ? lower : QStringLiteral("srt");
}

/// The store folder when it is really ours: named "Sous-titres", directly in the support folder.
bool isOwnFolder(const QFileInfo& folder)
{
    // A path that does not exist has an empty canonical form; testing for that keeps two empty
    // strings from passing as a match.
    const QString support = QFileInfo(AppPaths::supportDirectory()).canonicalFilePath();
    return !support.isEmpty() && folder.fileName() == FolderName
        && QFileInfo(folder.absolutePath()).canonicalFilePath() == support;
}

} // namespace

namespace SubtitleStore {

// The order matters: `existing` tries the formats in this sequence and returns the first file that
// qualifies.
const QStringList& formats()
{
    static const QStringList list = { QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
        QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("smi"), QStringLiteral("txt") };
    return list;
}

QString directory()
{
    return QDir(AppPaths::supportDirectory()).filePath(FolderName);
}

std::optional<QString> fileName(const QString& fileID, const QString& language, const QString& format)
{
    const auto code = LanguageTag::plainCode(language);
    if (!code || !isSafeFileID(fileID))
        return std::nullopt;
    return fileID + u'.' + *code + u'.' + extensionOf(format);
}

std::optional<QString> existing(const QString& fileID, const QString& language)
{
    const QDir folder(directory());
    for (const QString& format : formats()) {
        const auto name = fileName(fileID, language, format);
        // A refusal depends on the id or the language, not the format, so the other formats need
        // no try.
        if (!name)
            return std::nullopt;
        const QFileInfo file(folder.filePath(*name));
        if (file.isFile() && file.size() >= SmallestUsableBytes)
            return file.filePath();
    }
    return std::nullopt;
}

QSet<QString> withSubtitles(const QString& language)
{
    QSet<QString> ids;
    const auto code = LanguageTag::plainCode(language);
    if (!code)
        return ids;
    // One listing serves all ids, instead of a disk test for each id and format.
    const QFileInfoList entries = QDir(directory()).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        if (entry.size() < SmallestUsableBytes)
            continue;
        // "<id>.<code>.<format>", as `fileName` writes it.
        const QString name = entry.fileName();
        const QString format = entry.suffix();
        const QString ending = u'.' + *code + u'.' + format;
        if (!formats().contains(format) || !name.endsWith(ending))
            continue;
        // With code "fr", "abc.fr.srt" has 10 characters and its ending ".fr.srt" has 7, which
        // leaves the 3 of "abc".
        const QString id = name.first(name.size() - ending.size());
        if (isSafeFileID(id))
            ids.insert(id);
    }
    return ids;
}

std::optional<QString> save(const QString& text, const QString& fileID, const QString& language, const QString& format)
{
    const auto name = fileName(fileID, language, format);
    if (!name) {
        qCWarning(lcSousTitres).noquote() << "Sous‑titres non enregistrés : nom de fichier refusé pour"
                                          << fileID.left(LongestFileID) << language.left(16);
        return std::nullopt;
    }
    const QString path = QDir(directory()).filePath(*name);
    // `QSaveFile` writes to a temporary file and replaces the target on commit, so a failure
    // before that leaves an earlier subtitle of the same name intact.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The order counts: the folder must exist before the file is opened, and a short write stops
    // the chain before the commit.
    const bool written = QDir().mkpath(directory()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        qCWarning(lcSousTitres).noquote() << "Sous‑titres non enregistrés :" << file.errorString();
        return std::nullopt;
    }
    return path;
}

void removeOtherFormats(const QString& fileID, const QString& language, const QString& kept)
{
    // Mapped as `save` maps it, so an unlisted extension that was stored as "srt" keeps its file.
    const QString keptExtension = extensionOf(kept);
    for (const QString& format : formats()) {
        const auto name = fileName(fileID, language, format);
        if (name && format != keptExtension)
            QFile::remove(QDir(directory()).filePath(*name));
    }
}

void removeAll()
{
    const QFileInfo folder(directory());
    // Tested first because `isDir` follows links: the link itself is removed and the folder it
    // points to is left alone.
    if (folder.isSymLink()) {
        QFile::remove(folder.filePath());
        return;
    }
    if (!folder.isDir())
        return;
    if (!isOwnFolder(folder)) {
        qCWarning(lcSousTitres).noquote()
            << "Dossier de sous‑titres inattendu, rien n'est effacé :" << folder.filePath();
        return;
    }
    QDir(folder.filePath()).removeRecursively();
}

qint64 diskUsage()
{
    const QDir folder(directory());
    if (!folder.exists())
        return 0;
    qint64 total = 0;
    // Counts whatever files lie directly in the folder, hidden ones included and not just
    // subtitles; links are skipped and subfolders are not entered.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        total += entry.size();
    return total;
}

} // namespace SubtitleStore
