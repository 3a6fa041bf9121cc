#include "Services/Playback/PlaybackCoordinator.h"

#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Library/SignatureVideo.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackSubtitles.h"
#include "Services/Playback/PlayerTrack.h"
#include "Services/Subtitles/LanguageTag.h"
#include "Services/Subtitles/SubtitleStore.h"

#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int OfferCountdownSeconds = 10;
constexpr int ArtworkPixels = 600;
constexpr int LargerArtworkPixels = 900;
constexpr double PlaybackCoordinatorSecondsPerMinute = 60;

const QString NoPlayer = QStringLiteral("Le lecteur n'est pas disponible.");
const QString SubtitleKept = QStringLiteral("Sous‑titres enregistrés pour ce film.");

/// What the player says when a search brought no subtitle; nothing when there is nothing to say.
QString unfetchedSubtitle(const SubtitleFetch& fetch, bool manual)
{
    switch (fetch.outcome) {
    case SubtitleFetch::Outcome::notFound:
        return QStringLiteral("Aucun sous‑titre trouvé pour ce film.");
    case SubtitleFetch::Outcome::failed:
        return QStringLiteral("La recherche de sous‑titres a échoué. ") + fetch.reason;
    case SubtitleFetch::Outcome::limitReached:
        return QStringLiteral("Limite de sous‑titres du jour atteinte : nouvelle recherche possible demain.");
    case SubtitleFetch::Outcome::skipped:
        return manual ? QStringLiteral("Une recherche de sous‑titres est déjà en cours pour ce film.") : QString();
    case SubtitleFetch::Outcome::stored:
        break;
    }
    return {};
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString hollowDownload(const VideoFile& file)
{
    return FrenchText::quoted(file.displayTitle())
        + QStringLiteral(" est un téléchargement inachevé : le fichier "
                         "occupe sa place sur le disque mais ne contient aucune vidéo. "
                         "Relancez‑le depuis Téléchargements.");
}

bool isFinished(double position, double duration, double threshold)
{
    return duration > 1 && position > 0 && position / duration >= threshold;
}

} // namespace

PlaybackCoordinator::PlaybackCoordinator(AppSettings& settings, ImageCache& images, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_images(images)
    , m_clock(clock)
{
}

PlaybackCoordinator::~PlaybackCoordinator() = default;

bool PlaybackCoordinator::play(const LibraryItem& item, const VideoFile& file, bool resume)
{
    setLastError(std::nullopt);
    setLastMessage(std::nullopt);
    if (const auto refused = refusal(file)) {
        qCInfo(lcPlayback).noquote() << "Lecture refusée :" << *refused;
        setLastError(refused);
        return false;
    }
    stopTracking();
    const PlaybackProgress saved = item.progressFor(file);
    const double start = resume ? std::max(saved.position - m_settings.resumeRewind(), 0.0) : 0.0;
    setNowPlaying(recordOf(item, file, saved, start));
    configurePlayer(item, file);
    m_enLecture = Playing { item, file };
    m_native->open(file.path, playerTitleOf(item.media, file), file.id, item.media.id, start, true);
    return true;
}

bool PlaybackCoordinator::holds(const VideoFile& file) const
{
    return m_native && m_enLecture && m_enLecture->file.id == file.id && m_native->fileID() == file.id;
}

void PlaybackCoordinator::bringForward() const
{
    if (m_native)
        m_native->requestPresentation();
}

std::optional<QString> PlaybackCoordinator::refusal(const VideoFile& file) const
{
    if (!m_native)
        return NoPlayer;
    if (!fileExists(file.path))
        return QStringLiteral("Fichier introuvable : ") + file.path;
    // A download allocated at full size but never written holds only zeros.
    if (SignatureVideo::examiner(file.path) == SignatureVideo::Verdict::Vide)
        return hollowDownload(file);
    return std::nullopt;
}

NowPlaying PlaybackCoordinator::recordOf(
    const LibraryItem& item, const VideoFile& file, const PlaybackProgress& saved, double start) const
{
    double duration = saved.duration;
    if (duration <= 0)
        duration = double(file.runtime.value_or(item.media.runtime.value_or(0))) * PlaybackCoordinatorSecondsPerMinute;
    return NowPlaying { .mediaID = item.media.id,
        .fileID = file.id,
        .title = item.media.title,
        .subtitle = subtitleOf(item.media, file),
        .posterURL = item.media.posterURL,
        .position = start,
        .duration = duration,
        .isTracked = true,
        .startedAt = m_clock.now() };
}

std::optional<QString> PlaybackCoordinator::subtitleOf(const Media& media, const VideoFile& file)
{
    if (media.kind != MediaKind::series)
        return media.year ? std::optional(QString::number(*media.year)) : std::nullopt;
    QStringList parts;
    if (file.season && file.episode)
        parts.append(QString::asprintf("S%02lldE%02lld", (long long)*file.season, (long long)*file.episode));
    if (file.episodeTitle)
        parts.append(*file.episodeTitle);
    return parts.join(QStringLiteral(" · "));
}

QString PlaybackCoordinator::playerTitleOf(const Media& media, const VideoFile& file)
{
    if (media.kind != MediaKind::series)
        return file.part ? media.title + QStringLiteral(" — partie %1").arg(*file.part) : media.title;
    const QString episode = subtitleOf(media, file).value_or(QString());
    return episode.isEmpty() ? media.title : media.title + QStringLiteral(" — ") + episode;
}

void PlaybackCoordinator::configurePlayer(const LibraryItem& item, const VideoFile& file)
{
    std::optional<QImage> artwork;
    if (const auto& poster = item.media.posterURL) {
        artwork = m_images.cached(*poster, ArtworkPixels);
        if (!artwork)
            artwork = m_images.cached(*poster, LargerArtworkPixels);
    }
    m_native->setArtwork(std::move(artwork));
    // The player always judges "watched" with the user's threshold, never its own default.
    m_native->setConfiguration({
        .preferredAudioLanguage = m_settings.preferredAudioLanguage(),
        .preferredSubtitleLanguage = m_settings.preferredSubtitleLanguage(),
        .autoSubtitles = m_settings.autoSubtitles(),
        // The language subtitles are wanted in is the one they are searched and stored in.
        .spokenLanguage = m_subtitles ? m_subtitles->language() : LanguageTag::normalize(m_settings.metadataLanguage()),
        .externalSubtitle
        = m_subtitles ? SubtitleStore::existing(file.id, m_subtitles->language()) : std::optional<QString>(),
        .watchedThreshold = m_settings.watchedThreshold(),
    });
    m_native->setSubtitleScale(SubtitleScale::clamped(m_settings.subtitleScale()));
}

bool PlaybackCoordinator::enqueue(const LibraryItem& item, const std::optional<VideoFile>& file)
{
    std::optional<VideoFile> chosen = file;
    if (!chosen)
        chosen = item.nextUpFile();
    if (!chosen)
        chosen = item.primaryFile();
    if (!chosen)
        return false;
    QueuedItem entry { item, *chosen };
    if (m_queue.contains(entry))
        return false;
    m_queue.append(std::move(entry));
    Q_EMIT queueChanged();
    return true;
}

void PlaybackCoordinator::offerNextIfAny(bool countdown)
{
    if (!m_native || m_native->upNext())
        return;
    // The end of a film's part leads to its next part, before anything queued.
    if (const std::optional<QueuedItem> part = nextPart()) {
        offer(*part, countdown, LibraryItem::isInProgress(part->item.progressFor(part->file)), UpNextKind::nextPart);
        return;
    }
    // A deleted first file blocks the queue rather than skipping titles the user chose.
    if (m_queue.isEmpty() || !fileExists(m_queue.first().file.path))
        return;
    const QueuedItem next = m_queue.takeFirst();
    Q_EMIT queueChanged();
    offer(next, countdown, false, UpNextKind::following);
}

std::optional<QueuedItem> PlaybackCoordinator::nextPart() const
{
    if (!m_enLecture)
        return std::nullopt;
    const std::optional<VideoFile> part = m_enLecture->item.partAfter(m_enLecture->file);
    if (!part || !fileExists(part->path))
        return std::nullopt;
    return QueuedItem { m_enLecture->item, *part };
}

void PlaybackCoordinator::offer(const QueuedItem& next, bool countdown, bool resume, UpNextKind kind)
{
    auto playIt = [self = QPointer(this), next, resume] {
        if (self)
            (void)self->play(next.item, next.file, resume);
    };
    m_native->offerNext(playerTitleOf(next.item.media, next.file),
        countdown ? std::optional<int>(OfferCountdownSeconds) : std::nullopt, std::move(playIt), kind);
}

void PlaybackCoordinator::stopAndSave()
{
    if (m_nowPlaying) {
        const NowPlaying last = *m_nowPlaying;
        Q_EMIT progressReported(last.fileID, last.position, last.duration,
            isFinished(last.position, last.duration, m_settings.watchedThreshold()));
    }
    stopTracking();
}

void PlaybackCoordinator::stopTracking()
{
    setNowPlaying(std::nullopt);
    m_enLecture.reset();
}

void PlaybackCoordinator::nativeProgress(double position, double duration)
{
    if (!m_nowPlaying)
        return;
    NowPlaying updated = *m_nowPlaying;
    updated.position = position;
    if (duration > 1)
        updated.duration = duration;
    setNowPlaying(updated);
}

void PlaybackCoordinator::fetchSubtitlesForCurrentFilm(bool manual)
{
    if (!m_subtitles || !m_enLecture) {
        if (m_native)
            m_native->setSearchingSubtitles(false);
        return;
    }
    fetchSubtitles(m_enLecture->item, m_enLecture->file, manual);
}

QCoro::Task<> PlaybackCoordinator::fetchSubtitles(LibraryItem item, VideoFile file, bool manual)
{
    QPointer self(this);
    const QString fileID = file.id;
    auto fetching = m_subtitles->fetch(std::move(item), std::move(file), manual);
    const SubtitleFetch outcome = co_await fetching;
    // An answer for a file that no longer plays speaks of another film.
    if (!self || !m_enLecture || m_enLecture->file.id != fileID)
        co_return;
    if (m_native)
        m_native->setSearchingSubtitles(false);
    if (const std::optional<QString> stored = outcome.stored()) {
        if (m_native)
            m_native->attachSubtitles(*stored, true);
        subtitleKept();
        co_return;
    }
    const QString message = unfetchedSubtitle(outcome, manual);
    if (message.isEmpty())
        co_return;
    setLastMessage(message);
    tellInPlayer(message);
}

void PlaybackCoordinator::rememberImportedSubtitle(const QString& path)
{
    if (m_subtitles && m_enLecture)
        adoptSubtitle(path, m_enLecture->file);
}

QCoro::Task<> PlaybackCoordinator::adoptSubtitle(QString path, VideoFile file)
{
    QPointer self(this);
    const QString fileID = file.id;
    auto adopting = m_subtitles->adopt(std::move(path), std::move(file));
    const SubtitleImport imported = co_await adopting;
    if (!self)
        co_return;
    if (imported.stored) {
        // The copy kept, read and bounded, is what plays; only beside the film it was picked for.
        if (m_native && m_enLecture && m_enLecture->file.id == fileID)
            m_native->attachSubtitles(*imported.stored, true);
        setLastMessage(SubtitleKept);
        subtitleKept();
        co_return;
    }
    if (imported.refusal.isEmpty())
        co_return;
    setLastMessage(imported.refusal);
    tellInPlayer(imported.refusal);
}

void PlaybackCoordinator::tellInPlayer(const QString& message)
{
    if (!m_native)
        return;
    m_native->setLastError(message);
    m_toldInPlayer = message;
}

void PlaybackCoordinator::subtitleKept()
{
    // Only what was said of the subtitles: a playback failure the player reported stays.
    if (m_toldInPlayer.isEmpty())
        return;
    if (m_native && m_native->lastError() == m_toldInPlayer)
        m_native->setLastError(QString());
    if (m_lastMessage == m_toldInPlayer)
        setLastMessage(std::nullopt);
    m_toldInPlayer.clear();
}

void PlaybackCoordinator::setNowPlaying(const std::optional<NowPlaying>& value)
{
    if (m_nowPlaying == value)
        return;
    m_nowPlaying = value;
    Q_EMIT nowPlayingChanged();
}

void PlaybackCoordinator::setLastError(const std::optional<QString>& value)
{
    if (m_lastError == value)
        return;
    m_lastError = value;
    Q_EMIT lastErrorChanged();
}

void PlaybackCoordinator::setLastMessage(const std::optional<QString>& value)
{
    if (m_lastMessage == value)
        return;
    m_lastMessage = value;
    Q_EMIT lastMessageChanged();
}
