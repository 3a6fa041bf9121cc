#pragma once

#include "Platform/VlcInstance.h"
#include "Services/Playback/PlayerLogSink.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

/// Where the player log goes and how the library instance is made.
struct PlaybackLogOptions
{
    QString filePath; ///< empty: "lecteur.log" in the support folder
    QStringList extraLibraryOptions; ///< added after the player's own ("--aout=dummy" in tests)
    qint64 capBytes = 4 * 1024 * 1024;
};

/// The player's libVLC library instance and its log "lecteur.log". The instance is created on first
/// use (the first playback of the run), which also empties the log; both live until the end.
class PlaybackLog
{
public:
    using Options = PlaybackLogOptions;

    explicit PlaybackLog(Options options = {});
    ~PlaybackLog();

    PlaybackLog(const PlaybackLog&) = delete;
    PlaybackLog& operator=(const PlaybackLog&) = delete;

    /// The library instance, or none when libVLC cannot start (no plugins, refused options).
    [[nodiscard]] VlcInstance* library();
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
    /// The player's library options, in libVLC 3's spelling.
    [[nodiscard]] static QStringList libraryOptions();

private:
    [[nodiscard]] std::unique_ptr<PlayerLogSink> makeLogger() const;
    void createLibrary();

    Options m_options;
    std::once_flag m_created;
    std::unique_ptr<PlayerLogSink> m_sink;
    std::unique_ptr<VlcInstance> m_library;
    std::atomic<quint64> m_audioOutputFailures { 0 };
};
