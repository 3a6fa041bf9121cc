#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

struct libvlc_instance_t;
enum class VlcState;

/// Severity of a libVLC message, by meaning rather than by libVLC's numbers.
enum class VlcLogLevel { Debug, Notice, Warning, Error };

/// Moments libVLC's threads say in their log, where a control sent from there is taken in order.
enum class VlcMoment {
    SeekUnderWay, ///< a Matroska seek, on the input thread, before it reads on
    SoughtPictureDecoded, ///< on the decoder's thread, the first picture at or past a seek's target
};

/// One libVLC library instance, created with its command-line options. Only warnings and errors
/// reach the log handler, which libVLC calls from its own threads.
class VlcInstance
{
public:
    using LogHandler = std::function<void(VlcLogLevel level, const QString& message)>;

    /// Told of what the players made on this instance report and send, at the moments where a test
    /// holds one of libVLC's threads or the interface to put them in the order of a loaded machine.
    /// None in the program.
    class Witness
    {
    public:
        virtual ~Witness() = default;
        /// On libVLC's thread, before the player hands the state on.
        virtual void stateReported(VlcState state) = 0;
        /// On libVLC's thread: the engine reported its buffer, filled to `percent` (0 as a seek
        /// empties it).
        virtual void bufferReported(float percent) = 0;
        /// On libVLC's thread: the engine reported a time of its own (not the echo of a control).
        virtual void timeReported(std::chrono::milliseconds time) = 0;
        /// On the interface thread, as soon as a player has sent the seek it was asked for.
        virtual void seekSent() = 0;
        /// On the interface thread, as soon as a reading again for the subtitles has sent its seek.
        virtual void rereadSeekSent() = 0;
        /// On the interface thread, as soon as it has sent its picture track off.
        virtual void rereadPicturesOffSent() = 0;
        /// Every line libVLC logs, debug lines included, on the thread that logs it; `object` tells
        /// apart the engine's parts that say it (one decoder from another).
        virtual void engineSaid(const char* module, std::uintptr_t object, const QString& line) = 0;
        /// Every event of a player, on libVLC's thread, and every control a player sends, on the
        /// thread that sends it: what a failed test keeps of the engine.
        virtual void noted(const QString& what) = 0;
    };

    /// None when libVLC refuses the options or finds no plugins.
    [[nodiscard]] static std::unique_ptr<VlcInstance> create(const QStringList& options, LogHandler handler = {});
    ~VlcInstance();

    VlcInstance(const VlcInstance&) = delete;
    VlcInstance& operator=(const VlcInstance&) = delete;

    [[nodiscard]] libvlc_instance_t* raw() const { return m_instance; }

    /// For the program's end: the log handler is called no more, and the instance is left to the
    /// system instead of released. Releasing the last instance unloads every plugin it loaded, one
    /// mapping at a time (some 350 after a film, most of the quit's time); the process's end takes
    /// them back in one go.
    void keepUntilExit();

    /// Set before any player is made on this instance; it outlives them.
    void setWitness(Witness* witness) { m_witness = witness; }
    [[nodiscard]] Witness* witness() const { return m_witness; }

    /// Runs `followUp` on the libVLC thread that next says `moment`, for a player of this instance:
    /// at a seek under way, a control sent then is the engine's very next step after the seek,
    /// before it reads on, however long the interface thread is held up meanwhile.
    void followTheNext(VlcMoment moment, std::function<void()> followUp);
    /// The follow-up not yet run, taken back; once this returns, it runs no more.
    [[nodiscard]] std::function<void()> takeBack(VlcMoment moment);

private:
    VlcInstance(libvlc_instance_t* instance, LogHandler handler);
    static void onLog(void* data, int level, const struct vlc_log_t* context, const char* format, va_list args);
    void runTheFollowUps(const char* module, const char* format);

    libvlc_instance_t* m_instance = nullptr;
    LogHandler m_handler;
    Witness* m_witness = nullptr;
    std::mutex m_followUpLock; ///< held while a follow-up runs, so that taking it back waits for it
    std::array<std::function<void()>, 2> m_followUps; ///< by moment
    bool m_keptUntilExit = false;
};
