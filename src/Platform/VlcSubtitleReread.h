#pragma once

#include <chrono>
#include <optional>

/// The controls of a libVLC player that reading a film again for its subtitles uses. libVLC takes
/// them on its input thread, later and in order.
class VlcRereadControls
{
public:
    virtual ~VlcRereadControls() = default;
    /// -1 when no picture track is selected.
    [[nodiscard]] virtual int selectedVideoTrack() const = 0;
    virtual void selectVideoTrack(int id) = 0;
    virtual void seekTo(std::chrono::milliseconds time) = 0;
    /// Seeks, and selects the picture track `id` as the engine's next step after the seek, before it
    /// reads on, where the engine lets it; otherwise the track waits for `sendPendingVideoTrack`.
    virtual void seekThenSelectVideoTrack(std::chrono::milliseconds time, int id) = 0;
    /// Sends the picture track of `seekThenSelectVideoTrack` if the engine was not given it yet.
    virtual void sendPendingVideoTrack() = 0;
    /// Pictures drawn while held are not shown: the last one shown stays.
    virtual void holdPictures(bool held) = 0;
    /// The engine reads nothing until told to read on: playing with its pictures off, a film
    /// without sound has nothing to pace it and reads on to its end at once.
    virtual void standStill() = 0;
    /// The pictures are back from their key frame, or the film has none: the engine may read on.
    virtual void readOn() = 0;
};

/// Reads the film again from the selected subtitle track's last cue before a moment, the engine
/// standing still and the pictures held meanwhile. A Matroska seek of libVLC 3 starts reading at
/// the picture's key frame before its target, so a cue that began earlier is never read again;
/// with no picture track selected, it starts at the selected tracks' own last blocks, the cue's
/// among them. Each step waits for the engine's word that the one before it is done: the picture
/// track off, then the seek with the track back as its next step, then the engine's report of
/// both; a reading asked meanwhile waits its turn. Where the engine read on between the seek and
/// the track back all the same (one that cannot pause), it reads again, the pictures decoded
/// meanwhile from no key frame held back.
class VlcSubtitleReread
{
public:
    explicit VlcSubtitleReread(VlcRereadControls& controls)
        : m_controls(controls)
    {
    }

    void start(std::chrono::milliseconds at);
    /// The engine has taken a selection of picture track (`id` -1: none).
    void videoTrackTaken(int id);
    /// The engine has reported a time of its own (not the echo of a control).
    void timeReported();
    /// The engine has reported its buffer: once as a seek empties it, then each time it reads on.
    void bufferReported();
    /// A seek of the user's, a new film or a stop: the reading under way is dropped, the pictures
    /// back first.
    void cancel();
    [[nodiscard]] bool underWay() const { return m_step != Step::Idle; }

private:
    enum class Step { Idle, VideoOff, Seeking };
    void readFromTheStart();
    void seekWithThePicturesBack();
    void picturesBack();
    [[nodiscard]] bool readOnBeforeThePicturesCameBack() const;
    void settled();

    /// A picture track back after the reading moved on came back past the key frame: read again,
    /// this many times at most. Only a track sent from the interface thread can lose that race,
    /// and only when the thread is held up, so a few are enough on a loaded machine.
    static constexpr int MostRetries = 4;

    VlcRereadControls& m_controls;
    Step m_step = Step::Idle;
    std::chrono::milliseconds m_at { 0 };
    int m_video = -1; ///< the picture track to select again, -1 for none
    bool m_videoBack = false; ///< the engine took the picture track back after the seek
    int m_bufferReports = 0; ///< since the seek was sent, before the picture track came back
    int m_timeReports = 0; ///< likewise
    int m_retries = 0;
    std::optional<std::chrono::milliseconds> m_next; ///< asked while one was under way
};
