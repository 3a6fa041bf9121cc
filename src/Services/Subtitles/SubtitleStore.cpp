#include "Services/Subtitles/SubtitleStore.h"

#include "Platform/AppPaths.h"
#include "Services/Subtitles/LanguageTag.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 SmallestUsableBytes = 65;

} // namespace

namespace SubtitleStore {

const QStringList& formats()
{
    static const QStringList list = { QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
        QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("smi"), QStringLiteral("txt") };
    return list;
}

QString directory()
{
    return QDir(AppPaths::supportDirectory()).filePath(QStringLiteral("Sous-titres"));
}

QString fileName(const QString& fileID, const QString& language, const QString& format)
{
    const QString lower = format.toLower();
    const QString extension = formats().contains(lower) ? lower : QStringLiteral("srt");
    return fileID + u'.' + LanguageTag::normalize(language) + u'.' + extension;
}

std::optional<QString> existing(const QString& fileID, const QString& language)
{
    const QDir folder(directory());
    for (const QString& format : formats()) {
        const QFileInfo file(folder.filePath(fileName(fileID, language, format)));
        if (file.isFile() && file.size() >= SmallestUsableBytes)
            return file.filePath();
    }
    return std::nullopt;
}

} // namespace SubtitleStore
