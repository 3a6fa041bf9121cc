// Tracks, language preferences and subtitles of the native player.
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/OutsideReading.h"
#include "Services/Library/VideoCompanions.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Subtitles/SubtitleNeed.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A cue that starts this soon after a track is chosen was read already: the engine reads the file
// ahead of the picture by its caching, and by the block it reads last.
constexpr double ReadAheadSeconds = std::chrono::duration<double>(PlaybackLog::FileCaching + 1s).count();
constexpr qint64 SlowNeighbourSearchMs = 60;

QList<PlayerTrack> playerTracks(const QList<VlcTrack>& tracks)
{
    QList<PlayerTrack> result;
    for (const VlcTrack& track : tracks)
        result.append(
            { QString::number(track.id), PlayerTrack::displayName(track.name, track.language), track.language });
    return result;
}

std::optional<QString> idText(std::optional<int> id)
{
    return id ? std::optional<QString>(QString::number(*id)) : std::nullopt;
}

// The first few by name, and how many others.
QString someNames(const QStringList& names)
{
    constexpr qsizetype Shown = 10;
    QString text = names.first(std::min(Shown, names.size())).join(QStringLiteral(", "));
    if (names.size() > Shown)
        text += QStringLiteral(" et %1 autres").arg(names.size() - Shown);
    return text;
}

} // namespace

void NativePlayer::refreshTracks()
{
    if (m_fileID.isEmpty() || !m_player)
        return;
    const auto audio = playerTracks(m_player->audioTracks());
    const auto subtitles = subtitleTracksNamed(m_player->subtitleTracks());
    if (audio != m_audioTracks) {
        m_audioTracks = audio;
        Q_EMIT audioTracksChanged();
    }
    if (subtitles != m_subtitleTracks) {
        m_subtitleTracks = subtitles;
        Q_EMIT subtitleTracksChanged();
    }
    setCurrentAudioID(idText(m_player->currentAudioTrack()));
    setCurrentSubtitleID(idText(m_player->currentSubtitleTrack()));
    showAttachedOnceChosen();
    if (!m_audioTracks.isEmpty() && !m_preferencesApplied) {
        m_preferencesApplied = true;
        applyLanguagePreferences();
    }
}

void NativePlayer::selectAudio(const QString& id)
{
    const bool known = std::any_of(m_audioTracks.begin(), m_audioTracks.end(), [&](auto& t) { return t.id == id; });
    if (!m_player || !known || !m_player->selectAudioTrack(id.toInt()))
        return;
    setCurrentAudioID(id);
}

void NativePlayer::selectSubtitle(const std::optional<QString>& id)
{
    if (!m_player)
        return;
    if (!id) {
        m_player->selectSubtitleTrack(-1);
        setCurrentSubtitleID(std::nullopt);
        m_unreadWhenPlaying.reset();
        return;
    }
    const bool known
        = std::any_of(m_subtitleTracks.begin(), m_subtitleTracks.end(), [&](auto& t) { return t.id == *id; });
    if (!known || !m_player->selectSubtitleTrack(id->toInt()))
        return;
    setCurrentSubtitleID(id);
    showUnreadCues(Unread::CuesReadAhead);
}

// The engine reads the film ahead of the picture and drops what it reads of a subtitle track not in
// force: what it read before the choice, or before the film was read afresh, is read again. Paused,
// it is read once the engine stands paused, and the paused picture drawn again with the cue under
// way; read afresh, once the film stands where it was read from (its first reports still say 0). A
// film of sound alone, or one the engine has not paused yet, is read when it plays.
void NativePlayer::showUnreadCues(Unread unread)
{
    if (m_reopening)
        return;
    if (m_isPlaying && playsAsSeenOrAsked()) {
        rereadUnreadCues(unread, false);
        return;
    }
    m_unreadWhenPlaying = std::max(unread, m_unreadWhenPlaying.value_or(unread));
    if (!playsAsSeenOrAsked() && m_player->standsPaused() && m_player->videoTrackCount() > 0)
        rereadUnreadCues(*m_unreadWhenPlaying, true);
}

void NativePlayer::rereadUnreadCues(Unread unread, bool paused)
{
    m_unreadWhenPlaying.reset();
    if (!m_currentSubtitleID)
        return;
    // Read afresh and paused before its first report, the engine says 0.
    const auto time = whereTheFilmStands();
    const double seconds = double(time.count()) / 1000.0;
    switch (rereadFor(seconds, unread)) {
    case Reread::FromTheCue:
        m_rereadTarget = seconds;
        if (paused)
            m_player->rereadSubtitlesWhilePaused(time);
        else
            m_player->rereadSubtitles(time);
        watchSubtitleReread(++m_rereadGeneration);
        break;
    case Reread::FromTheKeyFrame:
        if (paused)
            m_player->showAgainFrom(time);
        else
            m_player->setTime(time);
        break;
    case Reread::None:
        break;
    }
}

// Read again from the key frame before the moment, as a seek reads it, the film keeps its picture's
// output and gives the track every cue that starts after that key frame. A cue under way that
// started before it is read again from the cue itself, the pictures off meanwhile: the picture holds
// while its output is made anew, and it is whole only from a key frame between the cue and the
// moment on. Read afresh, the film was read from that key frame already. A subtitle file added to
// the film, whatever holds the film, is read apart from it, from its cue under way at any seek: a
// seek is all it needs, and the picture's output kept is there for its line at once, where one made
// anew comes after it and the engine's subtitles look for an output only every 200 ms, past the
// still picture.
NativePlayer::Reread NativePlayer::rereadFor(double seconds, Unread unread) const
{
    const int place = m_currentSubtitleID->toInt();
    if (readFromAnAddedFile(place))
        return unread == Unread::CueUnderWay ? Reread::None : Reread::FromTheKeyFrame;
    const auto underWay = cueIndexNumbersTheTracks() ? m_cueIndex.underWay(place, seconds) : std::nullopt;
    if (!underWay)
        return Reread::FromTheCue; // the file does not say
    if (unread == Unread::Sought)
        return *underWay && !keyFrameBeforeTheCue(place, seconds) ? Reread::FromTheCue : Reread::FromTheKeyFrame;
    if (!*underWay)
        return unread == Unread::CuesReadAhead && readAheadACue(seconds) ? Reread::FromTheKeyFrame : Reread::None;
    if (!keyFrameBeforeTheCue(place, seconds))
        return Reread::FromTheCue;
    return unread == Unread::CuesReadAhead ? Reread::FromTheKeyFrame : Reread::None;
}

// Asked of the tracks as the engine lists them now, by the rule that names the files' tracks.
bool NativePlayer::readFromAnAddedFile(int id) const
{
    const QList<VlcTrack> tracks = m_player->subtitleTracks();
    const QList<std::optional<QString>> files = NeighbourSubtitles::filesOf(tracks, m_player->reading().subtitleFiles);
    const auto track = std::ranges::find(tracks, id, &VlcTrack::id);
    return track != tracks.cend() && files[track - tracks.cbegin()].has_value();
}

bool NativePlayer::keyFrameBeforeTheCue(int place, double seconds) const
{
    const auto key = m_cueIndex.lastKeyFrame(seconds);
    const auto start = m_cueIndex.lastStart(place, seconds);
    return key && start && *key <= *start;
}

// Asked only where the index knows the track's cues.
bool NativePlayer::readAheadACue(double seconds) const
{
    const auto next = m_cueIndex.nextStart(m_currentSubtitleID->toInt(), seconds);
    return next && *next - seconds <= ReadAheadSeconds;
}

// The index numbers the file's tracks by place, as libVLC numbers those it reads; a track libVLC
// could not read would shift the others' numbers, and the index would speak of another track.
bool NativePlayer::cueIndexNumbersTheTracks() const
{
    const QHash<int, VlcTrackKind> tracks = m_player->mediaTrackKinds();
    const QList<MatroskaCues::Kind>& kinds = m_cueIndex.kinds();
    for (int place = 0; place < kinds.size(); ++place) {
        const MatroskaCues::Kind kind = kinds[place];
        const auto track = tracks.constFind(place);
        const bool alike = kind == MatroskaCues::Kind::Other
            || (track != tracks.cend()
                && (kind == MatroskaCues::Kind::Video       ? *track == VlcTrackKind::Video
                        : kind == MatroskaCues::Kind::Audio ? *track == VlcTrackKind::Audio
                                                            : *track == VlcTrackKind::Text));
        if (!alike)
            return false;
    }
    return true;
}

QCoro::Task<> NativePlayer::watchSubtitleReread(quint64 generation)
{
    QPointer self(this);
    co_await m_clock.sleep(SubtitleRereadPatience);
    if (!self || generation != m_rereadGeneration || !m_rereadTarget)
        co_return;
    const double target = *std::exchange(m_rereadTarget, std::nullopt);
    qCInfo(lcPlayer) << "Sous‑titres relus trop longtemps : la lecture reprend sans la réplique en cours.";
    m_player->setTime(std::chrono::milliseconds(qint64(target * 1000)));
}

void NativePlayer::stopWatchingSubtitleReread()
{
    m_rereadTarget.reset();
    ++m_rereadGeneration;
}

void NativePlayer::attachSubtitles(const QString& path, bool select)
{
    if (m_fileID.isEmpty())
        return;
    m_player->addSubtitleFile(path, select);
    m_attachedWhilePaused = select && !playsAsSeenOrAsked();
    qCInfo(lcPlayer).noquote() << "Sous‑titres rattachés :" << QFileInfo(path).fileName();
}

// Playing, the engine reads a file added from the moment it stands at, its line under way included;
// paused, it reads nothing: the line is read once the engine has the file and has chosen it.
void NativePlayer::showAttachedOnceChosen()
{
    if (!m_attachedWhilePaused || !m_currentSubtitleID || m_subtitleTracks.isEmpty()
        || m_subtitleTracks.last().id != *m_currentSubtitleID)
        return;
    m_attachedWhilePaused = false;
    showUnreadCues(Unread::CuesReadAhead);
}

void NativePlayer::requestSubtitleSearch()
{
    if (m_fileID.isEmpty() || m_isSearchingSubtitles)
        return;
    setSearchingSubtitles(true);
    m_askedForSubtitles = true;
    Q_EMIT subtitlesNeeded(true);
}

void NativePlayer::setSearchingSubtitles(bool searching)
{
    if (m_isSearchingSubtitles == searching)
        return;
    m_isSearchingSubtitles = searching;
    Q_EMIT isSearchingSubtitlesChanged();
}

QCoro::Task<> NativePlayer::readCueIndex(QString path)
{
    QPointer self(this);
    // A film is outside data: a file built to cost minutes is given up within its allowance, and a
    // quit never waits for it.
    QFuture<std::optional<MatroskaCues>> reading
        = OutsideReading::run([path] { return MatroskaCues::read(path); }, OutsideReading::Lane::shared);
    std::optional<MatroskaCues> index = co_await reading;
    if (self && m_currentPath == path)
        m_cueIndex = std::move(index).value_or(MatroskaCues());
}

void NativePlayer::applyLanguagePreferences()
{
    const auto audio = TrackChoice::audio(m_audioTracks, m_currentAudioID, m_config.preferredAudioLanguage);
    if (const auto* select = std::get_if<TrackChoice::Select>(&audio.value))
        selectAudio(select->id);
    const auto subtitle
        = TrackChoice::subtitle(m_subtitleTracks, m_currentSubtitleID, m_config.preferredSubtitleLanguage);
    if (std::holds_alternative<TrackChoice::TurnOff>(subtitle.value))
        selectSubtitle(std::nullopt);
    else if (const auto* select = std::get_if<TrackChoice::Select>(&subtitle.value))
        selectSubtitle(select->id);
    applyAutomaticSubtitles();
}

void NativePlayer::applyAutomaticSubtitles()
{
    std::optional<PlayerTrack> audio;
    for (const PlayerTrack& track : m_audioTracks) {
        if (track.id == m_currentAudioID)
            audio = track;
    }
    const auto decision = SubtitleNeed::decide(m_config.spokenLanguage, audio, m_subtitleTracks, m_currentSubtitleID,
        QFileInfo(m_currentPath).fileName(), m_config.autoSubtitles);
    if (const auto* select = std::get_if<SubtitleNeed::SelectTrack>(&decision)) {
        selectSubtitle(select->trackID);
        return;
    }
    if (!std::holds_alternative<SubtitleNeed::FetchExternal>(decision) || m_askedForSubtitles)
        return;
    m_askedForSubtitles = true;
    if (m_config.externalSubtitle) {
        attachSubtitles(*m_config.externalSubtitle, true);
        return;
    }
    setSearchingSubtitles(true);
    Q_EMIT subtitlesNeeded(false);
}

// A file read from beside the video is named by its tags; the media's own tracks, and the files
// kept for it elsewhere, as the engine reports them.
QList<PlayerTrack> NativePlayer::subtitleTracksNamed(const QList<VlcTrack>& tracks) const
{
    QList<PlayerTrack> named = playerTracks(tracks);
    const QList<std::optional<QString>> files = NeighbourSubtitles::filesOf(tracks, m_player->reading().subtitleFiles);
    const QFileInfo video(m_currentPath);
    for (qsizetype index = 0; index < named.size(); ++index) {
        const QFileInfo file(files[index].value_or(QString()));
        if (!files[index] || file.absolutePath() != video.absolutePath())
            continue;
        const SubtitleTags::Reading tags = SubtitleTags::read(VideoCompanions::tags(file.fileName(), video.fileName()));
        named[index].name = PlayerTrack::fileTrackName(tags, tracks[index].language, int(index) + 1);
    }
    // A film's own French track and its ".fr.srt" would be two « Français »: a file's row that
    // shares its name says which file it reads.
    const QList<PlayerTrack> plain = named;
    for (qsizetype index = 0; index < named.size(); ++index) {
        const bool shared = std::count_if(plain.cbegin(), plain.cend(), [&](const PlayerTrack& other) {
            return other.name == plain[index].name;
        }) > 1;
        if (files[index] && shared)
            named[index].name += QStringLiteral(" — ") + QFileInfo(*files[index]).fileName();
    }
    return named;
}

void NativePlayer::chercherLesSousTitresVoisins(const QString& videoPath)
{
    Background::start([self = QPointer(this), videoPath] {
        QElapsedTimer timer;
        timer.start();
        const NeighbourSubtitles::Found found = NeighbourSubtitles::besides(videoPath);
        const qint64 elapsed = timer.elapsed();
        // The application object outlives the player; whether the player is still there is asked
        // on the GUI thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, videoPath, found, elapsed] {
                if (self)
                    self->joinNeighbours(videoPath, found, elapsed);
            },
            Qt::QueuedConnection);
    });
}

// Joined once the file's own tracks may be listed already: they show as the engine adds them.
void NativePlayer::joinNeighbours(const QString& videoPath, const NeighbourSubtitles::Found& found, qint64 elapsedMs)
{
    if (m_currentPath != videoPath || m_fileID.isEmpty())
        return;
    if (elapsedMs > SlowNeighbourSearchMs)
        qCInfo(lcPlayer) << "Sous‑titres voisins cherchés en" << elapsedMs << "ms, hors du chemin critique";
    for (const QString& file : found.joined) {
        m_player->addSubtitleFile(file, false);
        qCInfo(lcPlayer).noquote() << "Sous‑titres joints :" << QFileInfo(file).fileName();
    }
    for (const QString& name : found.tooLarge)
        qCWarning(lcPlayer).noquote() << "Sous‑titres voisins trop lourds, non joints :" << name;
    if (!found.beyondCount.isEmpty())
        qCWarning(lcPlayer).noquote() << QStringLiteral("Sous‑titres voisins au‑delà de %1 fichiers, non joints :")
                                             .arg(NeighbourSubtitles::MostFiles)
                                      << someNames(found.beyondCount);
}

void NativePlayer::setCurrentAudioID(const std::optional<QString>& value)
{
    if (m_currentAudioID == value)
        return;
    m_currentAudioID = value;
    Q_EMIT currentAudioIDChanged();
}

void NativePlayer::setCurrentSubtitleID(const std::optional<QString>& value)
{
    if (m_currentSubtitleID == value)
        return;
    m_currentSubtitleID = value;
    Q_EMIT currentSubtitleIDChanged();
}
