// Import of a subtitle file that the user picked.
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "Services/Subtitles/SubtitleText.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

/// The decoded text of a picked file (advertisements removed from SRT), or why there is none.
struct Imported
{
    std::optional<QString> text;
    bool unreadable = false;
};

Imported readPicked(const QString& path, const QString& extension)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > SubtitleService::MaximumImportBytes)
        return { std::nullopt, true };
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { std::nullopt, true };
    const std::optional<QString> text = SubtitleText::decode(bytes);
    if (!text || extension != u"srt")
        return { text, false };
    const std::optional<QList<SubtitleText::Cue>> cues = SubtitleText::cues(*text);
    if (!cues)
        return { std::nullopt, true };
    return { SubtitleText::removingAdvertisements(*text, *cues), false };
}

} // namespace

QCoro::Task<std::optional<QString>> SubtitleService::adopt(QString path, VideoFile file)
{
    QPointer self(this);
    const QString extension = QFileInfo(path).suffix().toLower();
    QFuture<Imported> reading = Background::run([path, extension] { return readPicked(path, extension); });
    const Imported imported = co_await reading;
    if (imported.unreadable)
        qCInfo(lcSousTitres).noquote() << "Sous‑titres illisibles :" << QFileInfo(path).fileName();
    if (!self || !imported.text)
        co_return std::nullopt;
    const QString langue = language();
    // The new file is written first: a failed write leaves the earlier subtitle in place.
    const auto stored = SubtitleStore::save(*imported.text, file.id, langue, extension);
    if (!stored)
        co_return std::nullopt;
    SubtitleStore::removeOtherFormats(file.id, langue, extension);
    m_ledger.record(SubtitleLedger::State::fetched, file.id, m_clock.now());
    qCInfo(lcSousTitres).noquote() << "Sous‑titres importés pour" << file.filename;
    co_return stored;
}
