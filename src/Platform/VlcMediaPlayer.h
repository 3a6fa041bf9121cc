#pragma once

#include "Platform/VlcSubtitleReread.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;
class VideoFrames;
class VlcInstance;

/// A media player's state, by meaning. libVLC 3 numbers its states differently from other
/// versions, so nothing outside this layer sees those numbers.
enum class VlcState { Idle, Opening, Buffering, Playing, Paused, Stopped, Ended, Error };

/// What a track of the media carries.
enum class VlcTrackKind { Video, Audio, Text, Other };

/// An audio, subtitle or video track of the playing media.
struct VlcTrack
{
    int id = -1;
    QString name;
    std::optional<QString> language; ///< as libVLC reports it ("eng", "fre", "und"…)

    bool operator==(const VlcTrack&) const = default;
};

/// How a film read afresh stands where it was read from.
enum class VlcStanding {
    Playing,
    Paused, ///< no picture drawn before it plays
    PausedOnItsPicture, ///< its picture there drawn, with the subtitle it shows
};

/// A file as a player reads it: its chosen tracks and the subtitle files added to it, in order.
struct VlcReading
{
    QString path;
    std::optional<int> audioTrack;
    std::optional<int> subtitleTrack;
    QStringList subtitleFiles;
};

/// A thin object over a libVLC 3 media player that renders into `VideoFrames` (RV32 pictures in
/// memory). libVLC's events arrive on its own threads; they are re-emitted as signals on this
/// object's thread, never handled where they arrive.
class VlcMediaPlayer : public QObject, private VlcRereadControls
{
    Q_OBJECT
public:
    VlcMediaPlayer(VlcInstance& instance, VideoFrames& frames, QObject* parent = nullptr);
    ~VlcMediaPlayer() override;

    VlcMediaPlayer(const VlcMediaPlayer&) = delete;
    VlcMediaPlayer& operator=(const VlcMediaPlayer&) = delete;

    /// Loads a local file; `options` are media options (":start-time=12.5").
    void setMedia(const QString& path, const QStringList& options = {});
    /// What this player reads, for another player to read it on.
    [[nodiscard]] VlcReading reading() const;
    /// Opens what another player read at `at`, its tracks chosen and its subtitle files added,
    /// standing there as asked.
    void openAt(const VlcReading& reading, std::chrono::milliseconds at, VlcStanding standing);
    void clearMedia();
    [[nodiscard]] bool hasMedia() const { return m_media != nullptr; }

    void play();
    void pause();
    /// Synchronous in libVLC 3; the stopped event still arrives later, through the event loop.
    void stop();
    /// Opened to stand paused, it is not, even while libVLC 3 plays for a moment as it opens.
    [[nodiscard]] bool isPlaying() const;
    /// The media played to its end and was not started again.
    [[nodiscard]] bool hasEnded() const;

    [[nodiscard]] std::optional<std::chrono::milliseconds> time() const;
    void setTime(std::chrono::milliseconds time);
    [[nodiscard]] std::optional<std::chrono::milliseconds> mediaLength() const;
    void setRate(float rate);
    /// False when there is no audio output yet.
    bool setVolume(int percent);
    /// Does nothing when there is no audio output yet.
    void setMuted(bool muted);
    /// Plays the sound into an output that discards it, from the next time an output is opened.
    void useSilentAudioOutput();

    [[nodiscard]] QList<VlcTrack> audioTracks() const;
    [[nodiscard]] QList<VlcTrack> subtitleTracks() const;
    /// Tracks of the loaded media, still known after its end.
    [[nodiscard]] int videoTrackCount() const;
    [[nodiscard]] int audioTrackCount() const;
    /// What each track of the loaded media carries, by id, the subtitle files added to it included.
    [[nodiscard]] QHash<int, VlcTrackKind> mediaTrackKinds() const;
    /// The tracks in force: those `openAt` or a selection asked for until the engine has made them.
    [[nodiscard]] std::optional<int> currentAudioTrack() const;
    [[nodiscard]] std::optional<int> currentSubtitleTrack() const;
    bool selectAudioTrack(int id);
    /// -1 turns subtitles off.
    bool selectSubtitleTrack(int id);
    /// Reads the file again from the selected subtitle track's last cue before `now`, the moment
    /// playing, decoding up to it without showing it, so that a cue under way shows.
    void rereadSubtitles(std::chrono::milliseconds now);
    /// The same while it stands paused: once read, it stands paused again on its picture at `now`,
    /// the cue drawn on it, unless play is asked meanwhile.
    void rereadSubtitlesWhilePaused(std::chrono::milliseconds now);
    /// While it stands paused: reads the film again from the key frame before `time`, unseen, and
    /// stands paused on its picture there with the cues read on the way, unless play is asked.
    void showAgainFrom(std::chrono::milliseconds time);
    /// Paused by the engine's own word and reading nothing: a reading while paused may begin.
    [[nodiscard]] bool standsPaused() const;
    void addSubtitleFile(const QString& path, bool select);

Q_SIGNALS:
    void stateChanged(VlcState state);
    void timeChanged();
    void lengthChanged(std::chrono::milliseconds length);
    /// A track was added, removed or chosen: a subtitle file the engine has now read, among others.
    void tracksChanged();

private:
    /// A reading for the subtitles whose controls the engine, paused, has not all taken: it stands
    /// paused again once read, or plays if play was asked meanwhile, or plays on unseen if it
    /// played before (its pause and its play are not its owner's).
    enum class PausedReading { None, Stands, Plays, PlaysOn };

    static void onEvent(const libvlc_event_t* event, void* self);
    static unsigned formatFrames(
        void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines);
    static void* lockFrame(void* opaque, void** planes);
    static void displayFrame(void* opaque, void* picture);
    void attachEvents(bool attach);
    void onState(VlcState state);
    [[nodiscard]] bool standsAside(VlcState state);
    [[nodiscard]] int selectedVideoTrack() const override;
    void selectVideoTrack(int id) override;
    void seekTo(std::chrono::milliseconds time) override;
    void seekThenSelectVideoTrack(std::chrono::milliseconds time, int id) override;
    void sendPendingVideoTrack() override;
    void holdPictures(bool held) override;
    void standStill() override;
    void readOn() override;
    [[nodiscard]] bool quietly(VlcState state);
    void readOnAsAsked(PausedReading reading);
    void awaitTheSoughtPicture();
    void readOnUnseen();
    void sendTheReadingsPlay(const QString& what);
    void awaitItsPicture();
    void readingPlays();
    void readPast(std::chrono::milliseconds time);
    /// Tells a test's witness, if any, of a control sent.
    void tell(const QString& what) const;
    void keepSubtitlesOffIfAsked();
    void pauseOnItsPicture();
    void endStandingStill();
    [[nodiscard]] QList<VlcTrack> tracksOfKind(int kind, bool audio) const;
    [[nodiscard]] int mediaTrackCount(int kind) const;

    libvlc_media_player_t* m_player = nullptr;
    libvlc_media_t* m_media = nullptr;
    QString m_path;
    QStringList m_subtitleFiles; ///< added to the playing file, in order
    std::optional<int> m_audioAsked; ///< the last track asked for, by `openAt` or a selection
    std::optional<int> m_subtitleAsked;
    bool m_subtitlesOffAsked = false; ///< until a track is asked for, or a file added to show
    /// How an opening stands before its owner hears of it. Opened to stand paused on its picture, it
    /// plays, silent, until that picture is drawn (Awaited), then pauses (Pausing). Opened paused,
    /// libVLC 3 says "playing" for a moment before it pauses (StartPaused). Asked to pause while
    /// opening to play, it pauses once it plays (PauseOnceOpen). Read again while paused, it plays
    /// unseen once read (Reading) until its picture at the moment is decoded, then that picture is
    /// Awaited, once the engine has said it plays (Decoded until then). Sought while paused, it
    /// waits for its play (Seeking) with that picture's word already awaited: whichever of the two
    /// comes first sends the play.
    enum class StillPicture { None, Awaited, Pausing, StartPaused, PauseOnceOpen, Reading, Seeking, Decoded };
    std::atomic<StillPicture> m_stillPicture { StillPicture::None }; ///< read where libVLC draws
    std::mutex m_stillPictureLock; ///< held while libVLC's thread pauses on the picture awaited
    bool m_readingPlays = false; ///< under m_stillPictureLock: the engine took the reading's play
    VlcSubtitleReread m_reread { *this };
    PausedReading m_pausedReading = PausedReading::None; ///< UI thread only
    bool m_playAsked = false; ///< its owner's last word: play, or stand paused
    bool m_quietPause = false; ///< the engine's report of a reading's own pause is not told
    bool m_quietPlay = false; ///< nor that of the play that ends it
    std::atomic<qint64> m_readingTarget { 0 }; ///< ms: the moment a reading while paused stands at
    std::atomic<bool> m_picturesHeld { false }; ///< read where libVLC draws
    std::atomic<bool> m_tracksTold { false }; ///< a change of tracks is on its way to the GUI thread
    bool m_muted = false; ///< as the owner asked
    VlcInstance& m_instance;
    VideoFrames& m_frames;
};
