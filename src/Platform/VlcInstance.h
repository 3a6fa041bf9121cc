#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct libvlc_instance_t;
enum class VlcState;

/// Severity of a libVLC message, by meaning rather than by libVLC's numbers.
enum class VlcLogLevel { Debug, Notice, Warning, Error };

/// One libVLC library instance, created with its command-line options. Only warnings and errors
/// reach the log handler, which libVLC calls from its own threads.
class VlcInstance
{
public:
    using LogHandler = std::function<void(VlcLogLevel level, const QString& message)>;
    /// Told of each state a player made on this instance reports, on libVLC's thread, before the
    /// player hands it on: a test holds the engine there. None in the program.
    using StateWitness = std::function<void(VlcState state)>;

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

    /// Set before any player is made on this instance.
    void witnessStates(StateWitness witness) { m_stateWitness = std::move(witness); }
    [[nodiscard]] const StateWitness& stateWitness() const { return m_stateWitness; }

private:
    VlcInstance(libvlc_instance_t* instance, LogHandler handler);

    libvlc_instance_t* m_instance = nullptr;
    LogHandler m_handler;
    StateWitness m_stateWitness;
    bool m_keptUntilExit = false;
};
