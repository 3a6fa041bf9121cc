#pragma once

#include "Platform/VlcInstance.h"
#include "Services/Playback/PlayerLogSink.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

/// Where the player log goes and how the library instance is made.
struct PlaybackLogOptions
{
    QString filePath; ///< empty: "lecteur.log" in the support folder
    QStringList extraLibraryOptions; ///< added after the player's own ("--aout=dummy" in tests)
    qint64 capBytes = 4 * 1024 * 1024;
};

/// The player's libVLC library instances and their log "lecteur.log". An instance is made on a thread
/// of its own, when the program starts (`prepareLibrary`) or on first use (the first playback of the
/// run, or the first at another subtitle size), the first also emptying the log; all live until the
/// end.
class PlaybackLog
{
public:
    using Options = PlaybackLogOptions;

    explicit PlaybackLog(Options options = {});
    virtual ~PlaybackLog();

    PlaybackLog(const PlaybackLog&) = delete;
    PlaybackLog& operator=(const PlaybackLog&) = delete;

    /// The library instance whose players draw subtitles at `subtitleScalePercent` of their size, or
    /// none when libVLC cannot start (no plugins, refused options). Any thread. Virtual so that a
    /// test can refuse one size.
    [[nodiscard]] virtual VlcInstance* library(int subtitleScalePercent = 100);
    /// Starts making the instance at `subtitleScalePercent` unless it is made or under way, and
    /// returns at once: loading libVLC's plugins takes from a tenth of a second to over a second.
    void prepareLibrary(int subtitleScalePercent = 100);
    /// The instance at `subtitleScalePercent` once made (none when libVLC cannot start), started
    /// if it was not.
    [[nodiscard]] QFuture<VlcInstance*> libraryMade(int subtitleScalePercent = 100);
    /// The instance's making while it is under way, for a thread that must not wait for it; none
    /// once made, or before it was asked for.
    [[nodiscard]] std::optional<QFuture<VlcInstance*>> libraryUnderWay(int subtitleScalePercent = 100);
    [[nodiscard]] QString filePath() const { return m_options.filePath; }
    /// How many times libVLC has said that no audio output would open, since the library started;
    /// with no working output it says so many times a second.
    [[nodiscard]] quint64 audioOutputFailures() const { return m_audioOutputFailures.load(); }
    /// At the program's end: the instance, if any, is left to the system (see
    /// `VlcInstance::keepUntilExit`); the log takes no more lines.
    void keepLibraryUntilExit();
    /// Whether the last 40000 characters of the log contain `text`, ignoring case.
    [[nodiscard]] bool mentions(const QString& text) const;

    /// "lecteur.log" in the support folder.
    [[nodiscard]] static QString defaultFilePath();
    /// How far ahead of the picture the engine reads a file.
    static constexpr std::chrono::milliseconds FileCaching { 5000 };
    /// The player's library options, in libVLC 3's spelling.
    [[nodiscard]] static QStringList libraryOptions();

protected:
    /// Makes one instance, on the maker's thread. Virtual so that a test can hold it back.
    [[nodiscard]] virtual std::unique_ptr<VlcInstance> createLibrary(int subtitleScalePercent);

private:
    struct Library
    {
        bool started = false;
        QFuture<VlcInstance*> made;
        std::unique_ptr<VlcInstance> instance;
    };

    [[nodiscard]] std::unique_ptr<PlayerLogSink> makeLogger() const;
    /// Made on the maker's thread, kept in its place.
    [[nodiscard]] VlcInstance* makeLibrary(int subtitleScalePercent);

    Options m_options;
    std::mutex m_libraryLock;
    bool m_sinkMade = false;
    std::unique_ptr<PlayerLogSink> m_sink;
    std::map<int, Library> m_libraries; ///< by subtitle size in percent
    bool m_keptUntilExit = false;
    std::atomic<quint64> m_audioOutputFailures { 0 };
    QThreadPool m_maker; ///< one thread; waited for before the instances and the sink go
};
