#pragma once

#include "Models/LibraryItem.h"
#include "Models/VideoFile.h"
#include "Services/Playback/NowPlaying.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class AppSettings;
class Clock;
class ImageCache;
class NativePlayer;
class PlaybackSubtitles;
enum class UpNextKind;

/// One entry of the play queue; two entries are the same when they name the same file.
struct QueuedItem
{
    LibraryItem item;
    VideoFile file;

    [[nodiscard]] QString id() const { return file.id; }
    bool operator==(const QueuedItem& other) const { return file.id == other.file.id; }
};

/// The one way the interface plays a library file: checks the file, works out where to resume,
/// publishes what is playing, copies the viewing settings into the player, finds the stored
/// subtitle and opens the file. Around that: the play queue offered at the end of a file, the
/// subtitle search and import the player asks for, and the last position when the user stops
/// following a playback. Made once by the composition root; lives on the GUI thread.
class PlaybackCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<NowPlaying> nowPlaying READ nowPlaying NOTIFY nowPlayingChanged FINAL)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(QString lastMessage READ lastMessageText NOTIFY lastMessageChanged FINAL)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY queueChanged FINAL)

public:
    PlaybackCoordinator(AppSettings& settings, ImageCache& images, Clock& clock, QObject* parent = nullptr);
    ~PlaybackCoordinator() override;

    PlaybackCoordinator(const PlaybackCoordinator&) = delete;
    PlaybackCoordinator& operator=(const PlaybackCoordinator&) = delete;

    /// The player it drives and the subtitle service; set once by the composition root.
    void setNative(NativePlayer* player) { m_native = player; }
    void setSubtitles(PlaybackSubtitles* subtitles) { m_subtitles = subtitles; }

    [[nodiscard]] const std::optional<NowPlaying>& nowPlaying() const { return m_nowPlaying; }
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    [[nodiscard]] const std::optional<QString>& lastMessage() const { return m_lastMessage; }
    [[nodiscard]] const QList<QueuedItem>& queue() const { return m_queue; }
    [[nodiscard]] int queueLength() const { return int(m_queue.size()); }
    /// The banner overlay dismisses what it showed.
    Q_INVOKABLE void clearLastError() { setLastError(std::nullopt); }
    Q_INVOKABLE void clearLastMessage() { setLastMessage(std::nullopt); }

    /// Checks and opens `file` of `item`, from its saved position (less the rewind) when `resume`.
    /// A refusal (no player, a missing file, a hollow download) only sets `lastError` and returns
    /// false: a playback already followed goes on.
    bool play(const LibraryItem& item, const VideoFile& file, bool resume);
    /// Whether the player holds `file`, opened by the last play and not closed since.
    [[nodiscard]] bool holds(const VideoFile& file) const;
    /// Shows the player's window in front, when it holds a file.
    void bringForward() const;
    /// Appends a title to the queue: the given file, else the next file to watch, else the first.
    [[nodiscard]] bool enqueue(const LibraryItem& item, const std::optional<VideoFile>& file = std::nullopt);
    /// Offers the next part of the film playing, else the head of the queue, in the player's up-next
    /// card, counting down 10 s or not.
    void offerNextIfAny(bool countdown);
    /// Reports the followed playback's last position, then stops following it.
    Q_INVOKABLE void stopAndSave();
    /// Forgets the followed playback without a report.
    void stopTracking();
    void nativeProgress(double position, double duration);
    void fetchSubtitlesForCurrentFilm(bool manual);
    void rememberImportedSubtitle(const QString& path);

    /// "S02E05 · Pilote" for an episode, the year for a film.
    [[nodiscard]] static std::optional<QString> subtitleOf(const Media& media, const VideoFile& file);
    /// What the player and its up-next card call a file: the film's title (with its part, for a
    /// film in parts), or the series' with the episode ("Severance — S01E01 · Bonjour, Mme Cobel").
    [[nodiscard]] static QString playerTitleOf(const Media& media, const VideoFile& file);

Q_SIGNALS:
    void nowPlayingChanged();
    void lastErrorChanged();
    void lastMessageChanged();
    void queueChanged();
    /// The last position of a playback the user stopped following.
    void progressReported(const QString& fileID, double position, double duration, bool finished);

private:
    struct Playing
    {
        LibraryItem item;
        VideoFile file;
    };

    [[nodiscard]] std::optional<QString> refusal(const VideoFile& file) const;
    /// The part after the one playing, when the film playing is in parts and that part is on disk.
    [[nodiscard]] std::optional<QueuedItem> nextPart() const;
    void offer(const QueuedItem& next, bool countdown, bool resume, UpNextKind kind);
    [[nodiscard]] NowPlaying recordOf(
        const LibraryItem& item, const VideoFile& file, const PlaybackProgress& saved, double start) const;
    void configurePlayer(const LibraryItem& item, const VideoFile& file);
    QCoro::Task<> fetchSubtitles(LibraryItem item, VideoFile file, bool manual);
    QCoro::Task<> adoptSubtitle(QString path, VideoFile file);
    void setNowPlaying(const std::optional<NowPlaying>& value);
    void setLastError(const std::optional<QString>& value);
    void setLastMessage(const std::optional<QString>& value);
    /// Tells `message` of the film's subtitles in the player too, until a subtitle is kept.
    void tellInPlayer(const QString& message);
    /// A subtitle is kept: what the player and the banner were told of the subtitles no longer holds.
    void subtitleKept();
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] QString lastMessageText() const { return m_lastMessage.value_or(QString()); }

    AppSettings& m_settings;
    ImageCache& m_images;
    Clock& m_clock;
    QPointer<NativePlayer> m_native;
    PlaybackSubtitles* m_subtitles = nullptr;
    std::optional<NowPlaying> m_nowPlaying;
    std::optional<QString> m_lastError;
    std::optional<QString> m_lastMessage;
    QString m_toldInPlayer; ///< the last subtitle message the player shows
    QList<QueuedItem> m_queue;
    std::optional<Playing> m_enLecture;
};
