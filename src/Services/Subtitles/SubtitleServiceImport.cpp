// Import of a subtitle file that the user picked.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/OutsideReading.h"
#include "Platform/RegularFile.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "Services/Subtitles/SubtitleText.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

namespace {

/// The decoded text of a picked file (advertisements removed from SRT), or why there is none.
struct Imported
{
    // In `readPicked`, a refusal comes with an empty text.
    std::optional<QString> text;
    std::optional<RegularFile::Refusal> refusal;
};

// Works on its arguments alone and touches no member of the service, so it can run inside the
// outside reading whatever becomes of the service meanwhile.
Imported readPicked(const QString& path, const QString& extension, qint64 maximumBytes)
{
    const Result<QByteArray, RegularFile::Refusal> bytes = RegularFile::readAtMost(path, maximumBytes);
    if (!bytes)
        return { std::nullopt, bytes.error() };
    const std::optional<QString> text = SubtitleText::decode(*bytes);
    if (!text)
        return { std::nullopt, RegularFile::Refusal::unreadable };
    // Expects a lower-case extension, which `adopt` provides. Other formats are kept as decoded;
    // an SRT must also split into cues, or it is refused as unreadable.
    if (extension != u"srt")
        return { text, std::nullopt };
    const std::optional<QList<SubtitleText::Cue>> cues = SubtitleText::cues(*text);
    if (!cues)
        return { std::nullopt, RegularFile::Refusal::unreadable };
    return { SubtitleText::removingAdvertisements(*text, *cues), std::nullopt };
}

QString refusalText(RegularFile::Refusal refusal, const QString& name)
{
    switch (refusal) {
    case RegularFile::Refusal::notRegular:
        return QStringLiteral("« %1 » n'est pas un fichier ordinaire : il ne peut pas servir de sous‑titres.")
            .arg(name);
    case RegularFile::Refusal::tooLarge:
        return QStringLiteral("« %1 » est bien trop volumineux pour des sous‑titres.").arg(name);
    // Leaves the switch for the general message below, which thus also serves as the fallback.
    case RegularFile::Refusal::unreadable:
        break;
    }
    return QStringLiteral("« %1 » n'a pas pu être lu comme des sous‑titres.").arg(name);
}

} // namespace

QCoro::Task<SubtitleImport> SubtitleService::adopt(QString path, VideoFile file)
{
    QPointer self(this);
    const QString name = QFileInfo(path).fileName();
    const QString extension = QFileInfo(path).suffix().toLower();
    // The limit is copied into the lambda, so the reading does not reach back into the service.
    QFuture<std::optional<Imported>> reading = OutsideReading::run(
        [path, extension, maximumBytes = m_maximumImportBytes] { return readPicked(path, extension, maximumBytes); },
        OutsideReading::Lane::shared);
    const std::optional<Imported> read = co_await reading;
    // A reading that gave no answer is handled as an unreadable file.
    const Imported imported = read.value_or(Imported { std::nullopt, RegularFile::Refusal::unreadable });
    // Comes before the liveness test because it uses locals alone: the caller learns the reason
    // even if the service is gone.
    if (imported.refusal) {
        qCInfo(lcSousTitres).noquote() << "Sous‑titres illisibles :" << name;
        co_return SubtitleImport::refused(refusalText(*imported.refusal, name));
    }
    if (!self || !imported.text)
        co_return SubtitleImport {};
    // Read after the wait, then used for both the save and the clean-up, so the two concern the
    // same language.
    const QString langue = language();
    // The new file is written first: a failed write leaves the earlier subtitle in place.
    const auto stored = SubtitleStore::save(*imported.text, file.id, langue, extension);
    if (!stored)
        co_return SubtitleImport::refused(QStringLiteral("Les sous‑titres n'ont pas pu être enregistrés."));
    // Needed because `existing` returns the first format it finds: an old "srt" left beside a new
    // "ass" would go on being chosen.
    SubtitleStore::removeOtherFormats(file.id, langue, extension);
    // Replaces an earlier "not found", so the sweep takes the file as settled.
    m_ledger.record(SubtitleLedger::State::fetched, file.id, m_clock.now());
    qCInfo(lcSousTitres).noquote() << "Sous‑titres importés pour" << file.filename;
    co_return SubtitleImport::storedAt(*stored);
}
