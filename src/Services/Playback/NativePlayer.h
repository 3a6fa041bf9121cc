#pragma once

#include "Platform/VideoFrames.h"
#include "Platform/VlcMediaPlayer.h"
#include "Services/Playback/MatroskaCues.h"
#include "Services/Playback/NeighbourSubtitles.h"
#include "Services/Playback/PlayerTrack.h"
#include "Services/Playback/SeekGuard.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class KeepAwake;
class NowPlayingBridge;
class PlaybackLog;

/// What the playback coordinator copies into the player before each open.
struct PlayerConfiguration
{
    QString preferredAudioLanguage = QStringLiteral("fr");
    QString preferredSubtitleLanguage; ///< empty: subtitles off when a file opens
    bool autoSubtitles = true;
    QString spokenLanguage = QStringLiteral("fr");
    std::optional<QString> externalSubtitle; ///< subtitle file already stored for this video
    double watchedThreshold = 0.9; ///< fraction of the duration from which a file is watched

    bool operator==(const PlayerConfiguration&) const = default;
};

/// What the item offered is to the file playing.
enum class UpNextKind {
    following, ///< an episode, or a title of the queue
    nextPart, ///< the next part of the film playing
};

/// The item offered to play next at the end of a file.
struct UpNext
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int remaining MEMBER remaining)

public:
    QString title;
    int remaining = 0; ///< seconds before it starts; 0 when the offer has no countdown
    UpNextKind kind = UpNextKind::following;

    bool operator==(const UpNext&) const = default;
};

/// The one player of the program, over libVLC. It opens a file, starts rendering once its video
/// surface is on screen and large enough, turns the engine's events into published state,
/// reports progress once per whole second, notices the approaching and the natural end, chooses
/// audio and subtitle tracks, and closes. Lives on the GUI thread for the whole run.
class NativePlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double position READ position NOTIFY positionChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged FINAL)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged FINAL)
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY isBufferingChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(QString fileID READ fileID NOTIFY fileIDChanged FINAL)
    Q_PROPERTY(QList<PlayerTrack> audioTracks READ audioTracks NOTIFY audioTracksChanged FINAL)
    Q_PROPERTY(QList<PlayerTrack> subtitleTracks READ subtitleTracks NOTIFY subtitleTracksChanged FINAL)
    Q_PROPERTY(QString currentAudioID READ currentAudioIDText NOTIFY currentAudioIDChanged FINAL)
    Q_PROPERTY(QString currentSubtitleID READ currentSubtitleIDText NOTIFY currentSubtitleIDChanged FINAL)
    Q_PROPERTY(bool isSearchingSubtitles READ isSearchingSubtitles NOTIFY isSearchingSubtitlesChanged FINAL)
    Q_PROPERTY(double subtitleScale READ subtitleScale WRITE setSubtitleScale NOTIFY subtitleScaleChanged FINAL)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged FINAL)
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY rateChanged FINAL)
    Q_PROPERTY(std::optional<UpNext> upNext READ upNext NOTIFY upNextChanged FINAL)

public:
    /// Reading the film again for the cue under way of a subtitle track just chosen holds the
    /// picture; a sparse track's last cue can lie an hour back. Past this, the cue is given up.
    static constexpr std::chrono::seconds SubtitleRereadPatience { 3 };

    NativePlayer(PlaybackLog& log, KeepAwake& keepAwake, Clock& clock, QObject* parent = nullptr);
    ~NativePlayer() override;

    NativePlayer(const NativePlayer&) = delete;
    NativePlayer& operator=(const NativePlayer&) = delete;

    [[nodiscard]] double position() const { return m_position; }
    [[nodiscard]] double duration() const { return m_duration; }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    [[nodiscard]] bool isBuffering() const { return m_isBuffering; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString lastError() const { return m_lastError; }
    /// The coordinator reports its own failures here too; the player never clears it.
    void setLastError(const QString& value);
    void clearLastError() { setLastError({}); }
    /// Empty while nothing is loaded.
    [[nodiscard]] QString fileID() const { return m_fileID; }
    [[nodiscard]] QString mediaID() const { return m_mediaID; }
    [[nodiscard]] QString currentPath() const { return m_currentPath; }
    [[nodiscard]] VideoFrames& frames() { return m_frames; }

    [[nodiscard]] const PlayerConfiguration& configuration() const { return m_config; }
    void setConfiguration(const PlayerConfiguration& configuration) { m_config = configuration; }

    /// Loads a file and asks for playback once the surface allows it. A missing file only sets
    /// `lastError`; a file already playing goes on. An opening while the engine started at launch
    /// (`prepareEngine`) is still being made waits for it without holding this thread.
    void open(const QString& path, const QString& title, const QString& fileID, const QString& mediaID, double startAt,
        bool reportsProgress);
    /// The item the video is drawn into; rendering waits until it is in a window and large enough.
    void setSurface(QQuickItem* surface) { m_surface = surface; }
    void startIfReady();
    /// The engine stands still while its surface changes screen or size; a play or pause asked
    /// before or meanwhile stands once it has settled.
    void holdForSurfaceChange();
    void releaseAfterSurfaceChange();
    void close();
    /// Starts making the engine at the chosen subtitle size off this thread, so that the first
    /// film does not wait for libVLC's plugins.
    void prepareEngine();

    // Tracks, languages and subtitles.
    [[nodiscard]] QList<PlayerTrack> audioTracks() const { return m_audioTracks; }
    [[nodiscard]] QList<PlayerTrack> subtitleTracks() const { return m_subtitleTracks; }
    [[nodiscard]] std::optional<QString> currentAudioID() const { return m_currentAudioID; }
    [[nodiscard]] std::optional<QString> currentSubtitleID() const { return m_currentSubtitleID; }
    [[nodiscard]] bool isSearchingSubtitles() const { return m_isSearchingSubtitles; }
    /// The coordinator reports a subtitle search over.
    void setSearchingSubtitles(bool searching);
    [[nodiscard]] double subtitleScale() const { return m_subtitleScale; }
    /// Applied at once: the film is read afresh with it from where it stands.
    void setSubtitleScale(double scale);
    /// When the loaded file's subtitle cues show, as far as the file says; read in the background as
    /// the file opens.
    [[nodiscard]] const MatroskaCues& cueIndex() const { return m_cueIndex; }
    void refreshTracks();
    void selectAudio(const QString& id);
    void selectSubtitle(const std::optional<QString>& id);
    void attachSubtitles(const QString& path, bool select);
    void requestSubtitleSearch();

    // Transport and the up-next offer.
    /// Pauses or plays as the screen shows the film (`isPlaying`), not as the engine says it is.
    Q_INVOKABLE void togglePlay();
    /// Stands playing, or paused, whatever was asked just before and whatever the engine says at
    /// that moment; false when nothing is loaded or it already plays, or stands paused, as asked.
    bool play();
    bool pause();
    /// Asks for the player's window to come forward, without touching playback.
    Q_INVOKABLE void requestPresentation() { Q_EMIT presentationRequested(); }
    /// Absolute seek, kept between 0 and one second before the end.
    Q_INVOKABLE void seek(double seconds);
    /// Relative seek; repeated presses add up even before the engine has caught up.
    Q_INVOKABLE void skip(double seconds);
    [[nodiscard]] int volume() const { return m_volume; }
    void setVolume(int volume);
    [[nodiscard]] bool isMuted() const { return m_isMuted; }
    Q_INVOKABLE void toggleMute();
    [[nodiscard]] double rate() const { return m_rate; }
    void setRate(double rate);
    [[nodiscard]] std::optional<UpNext> upNext() const { return m_upNext; }
    /// Shows an offer; with `seconds`, counts down to it and then plays it.
    void offerNext(const QString& title, std::optional<int> seconds, std::function<void()> play,
        UpNextKind kind = UpNextKind::following);
    Q_INVOKABLE void playNextNow();
    /// Refuses the offer and closes the player.
    Q_INVOKABLE void dismissNext();

    // Now Playing.
    /// The poster shown by the desktop's media controls; set by the coordinator before each open.
    [[nodiscard]] const std::optional<QImage>& artwork() const { return m_artwork; }
    void setArtwork(std::optional<QImage> artwork) { m_artwork = std::move(artwork); }
    /// Where Now Playing is published (MPRIS); without a bus it is kept but not published.
    void publishNowPlayingOn(const QDBusConnection& bus) { m_nowPlayingBus = bus; }
    /// Made on first use and kept for the player's life.
    [[nodiscard]] NowPlayingBridge& nowPlaying();

Q_SIGNALS:
    void positionChanged();
    void durationChanged();
    void isPlayingChanged();
    void isBufferingChanged();
    void titleChanged();
    void lastErrorChanged();
    void fileIDChanged();
    void audioTracksChanged();
    void subtitleTracksChanged();
    void currentAudioIDChanged();
    void currentSubtitleIDChanged();
    void isSearchingSubtitlesChanged();
    void subtitleScaleChanged(double scale);
    void volumeChanged();
    void isMutedChanged();
    void rateChanged();
    void upNextChanged();

    /// Once per whole second of playback, and forced on pause, natural end and close: those are
    /// `settled`, the position where the film stands.
    void progressReported(const QString& fileID, double position, double duration, bool finished, bool settled);
    void closed();
    /// A screen asked for the player's window (`requestPresentation`).
    void presentationRequested();
    /// Once per file, when at most 50 s remain of a file longer than 2 minutes.
    void approachingEnd();
    /// The file played to its end and nothing was on offer.
    void naturalEndReached();
    /// A subtitle search is wanted; `manual` when the user asked.
    void subtitlesNeeded(bool manual);
    /// The player view emits it when the user attached a subtitle file of their own.
    void subtitleImported(const QString& path);

private:
    VlcMediaPlayer* player();
    void makePlayer(VlcInstance& library, int subtitleSize);
    [[nodiscard]] bool replacePlayerAtChosenSize();
    [[nodiscard]] bool surfaceReady() const;
    void resetForNewFile();
    void load(const QString& path);
    void arreterPuis(std::function<void()> then);
    void moteurArrete();
    void annulerOuvertureEnAttente();
    void insister();
    QCoro::Task<> waitForSurface(quint64 generation);
    QCoro::Task<> stopSafetyTimer(quint64 generation);
    QCoro::Task<> surfaceTimer(quint64 generation);
    void endSurfaceHold();
    QCoro::Task<> surveillerLaSortieVideo();
    QCoro::Task<> countdown(quint64 generation, int seconds);
    QCoro::Task<> watchSubtitleReread(quint64 generation);
    QCoro::Task<> readCueIndex(QString path);
    struct Opening
    {
        QString path;
        QString title;
        QString fileID;
        QString mediaID;
        double startAt = 0;
        bool reportsProgress = false;
    };
    QCoro::Task<> openOnceEngineMade(QFuture<VlcInstance*> engine, Opening opening);

    void onEngineState(VlcState state);
    void onTime();
    void onLength(std::chrono::milliseconds length);
    void onPaused();
    void onEnded();
    void onEngineError();
    void seekToPendingIfKnown();
    void resumeEngine();
    void playSilentlyWithoutAudioOutput();
    void reportProgress(bool force);
    void finishNaturally();
    void releaseWake();

    /// What the subtitle track in force was not given of the film the engine read: the cue under
    /// way when the film was read afresh; for a track just chosen, the cues read ahead too; for a
    /// moment sought while paused, its picture and its cue, none of them read yet.
    enum class Unread { CueUnderWay, CuesReadAhead, Sought };
    /// How the film is read again for them.
    enum class Reread { None, FromTheKeyFrame, FromTheCue };

    [[nodiscard]] bool playsAsSeenOrAsked() const;
    bool standAsAsked(bool playing);
    void forgetThePressOnceDone(VlcState state);
    QCoro::Task<> readAfreshOnceEngineMade(quint64 wait);
    void readAfreshAtSubtitleSize();
    void readAfreshReportsItsPlace();
    void onPictureDrawn();
    void readAfreshStandsInPlace();
    [[nodiscard]] VlcStanding standingPaused() const;
    [[nodiscard]] std::chrono::milliseconds whereTheFilmStands() const;
    void showUnreadCues(Unread unread);
    [[nodiscard]] bool standOnTheLineSought();
    void rereadUnreadCues(Unread unread, bool paused);
    [[nodiscard]] Reread rereadFor(double seconds, Unread unread) const;
    /// The subtitle track was read from a file added to the film, not from the film itself.
    [[nodiscard]] bool readFromAnAddedFile(int id) const;
    [[nodiscard]] bool keyFrameBeforeTheCue(int place, double seconds) const;
    [[nodiscard]] bool readAheadACue(double seconds) const;
    [[nodiscard]] bool cueIndexNumbersTheTracks() const;
    void stopWatchingSubtitleReread();
    void showAttachedOnceChosen();
    void applyLanguagePreferences();
    void applyAutomaticSubtitles();
    void chercherLesSousTitresVoisins(const QString& videoPath);
    void joinNeighbours(const QString& videoPath, const NeighbourSubtitles::Found& found, qint64 elapsedMs);
    [[nodiscard]] QList<PlayerTrack> subtitleTracksNamed(const QList<VlcTrack>& tracks) const;
    void applyVolume();
    void cancelCountdown();

    void setPosition(double value);
    void setDuration(double value);
    void setPlaying(bool value);
    void setBuffering(bool value);
    void setTitle(const QString& value);
    void setFileID(const QString& value);
    void setUpNext(const std::optional<UpNext>& value);
    void setCurrentAudioID(const std::optional<QString>& value);
    void setCurrentSubtitleID(const std::optional<QString>& value);
    [[nodiscard]] QString currentAudioIDText() const { return m_currentAudioID.value_or(QString()); }
    [[nodiscard]] QString currentSubtitleIDText() const { return m_currentSubtitleID.value_or(QString()); }

    PlaybackLog& m_log;
    KeepAwake& m_keepAwake;
    Clock& m_clock;
    VideoFrames m_frames;
    std::unique_ptr<VlcMediaPlayer> m_player;
    std::unique_ptr<NowPlayingBridge> m_nowPlaying;
    std::optional<QDBusConnection> m_nowPlayingBus;
    std::optional<QImage> m_artwork;
    QPointer<QQuickItem> m_surface;
    PlayerConfiguration m_config;

    double m_position = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_isBuffering = false;
    QString m_title;
    QString m_lastError;
    QString m_fileID;
    QString m_mediaID;
    QString m_currentPath;
    QList<PlayerTrack> m_audioTracks;
    QList<PlayerTrack> m_subtitleTracks;
    std::optional<QString> m_currentAudioID;
    std::optional<QString> m_currentSubtitleID;
    bool m_isSearchingSubtitles = false;
    double m_subtitleScale = 1.0;
    int m_volume = 100;
    bool m_isMuted = false;
    double m_rate = 1.0;
    std::optional<UpNext> m_upNext;

    quint64 m_engineWaits = 0; ///< a later opening or a close drops an opening waiting for the engine
    int m_lastReportedSecond = -1;
    bool m_wantsPlayback = false;
    bool m_reportsProgress = true;
    bool m_preferencesApplied = false;
    int m_trackScans = 0;
    bool m_awake = false;
    bool m_isClosing = false;
    std::function<void()> m_ouvertureEnAttente;
    bool m_heldForSurface = false;
    bool m_wasPlayingBeforeSurface = false;
    bool m_waitingForSurface = false;
    std::optional<std::chrono::milliseconds> m_ouvertureDemandeeA;
    std::optional<double> m_pendingSeek;
    SeekGuard m_seekGuard;
    bool m_warnedApproachingEnd = false;
    bool m_askedForSubtitles = false;
    std::optional<Unread> m_unreadWhenPlaying; ///< a subtitle track chosen, or the film read afresh, while paused
    std::optional<bool> m_pressedToPlay; ///< a play or pause pressed that the engine has not yet done
    bool m_attachedWhilePaused = false; ///< a subtitle file chosen while paused, not yet listed as chosen
    bool m_reopening = false; ///< read afresh with another subtitle size, not yet back where it was
    bool m_reopeningDrawn = false; ///< the film read afresh has pictures: one drawn in place says it is back
    bool m_reopeningPlaced = false; ///< the film read afresh has reported where it stands
    int m_reopeningPictures = 0; ///< pictures drawn before it reported it
    quint64 m_sizeWaits = 0; ///< a later size drops a reading afresh waiting for its engine
    int m_playerSubtitleSize = 100; ///< in percent, as the engine's instance draws subtitles
    MatroskaCues m_cueIndex; ///< when the file's subtitle cues show, where the file says
    std::optional<double> m_rereadTarget; ///< the moment a subtitle reread must pass, in seconds
    bool m_silentOutput = false; ///< no audio output opened: the sound goes to the dummy output
    std::function<void()> m_nextAction;
    // A timer is cancelled by moving its generation on: the sleeping task then finds it stale.
    quint64 m_stopGeneration = 0;
    quint64 m_surfaceGeneration = 0;
    quint64 m_startGeneration = 0;
    quint64 m_countdownGeneration = 0;
    quint64 m_rereadGeneration = 0;
};
