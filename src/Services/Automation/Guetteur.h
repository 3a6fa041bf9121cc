#pragma once

#include "Services/Automation/Vigie.h"

#include <QCoroTask>
#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class AppSettings;
class Clock;
class DownloadEngine;
class LibraryStore;

/// Looks every 30 s at what the library screens do not show: whether the film and series folders
/// still exist and accept writes, and whether the download engine still runs. A problem is said
/// once, in the store's banner and the log, and its end is said too. Lives on the GUI thread.
class Guetteur : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds Intervalle { 30 };
    /// A folder check that takes longer (a dead network mount) counts as a folder refusing writes.
    static constexpr std::chrono::seconds DelaiDesDossiers { 10 };
    /// The write probe, written empty into each folder and removed at once.
    static inline const QString Sonde = QStringLiteral(".vimbo-ecriture");

    /// `clock` times the loop and the engine's silence: one that counts suspended time.
    Guetteur(
        LibraryStore& store, AppSettings& settings, DownloadEngine& engine, Clock& clock, QObject* parent = nullptr);
    ~Guetteur() override;

    Guetteur(const Guetteur&) = delete;
    Guetteur& operator=(const Guetteur&) = delete;

    /// Starts the loop (a loop already running is replaced); its first pass comes 30 s later.
    void demarrer();
    /// One pass: a snapshot, its verdict, and a banner when the verdict changed.
    QCoro::Task<> tour();
    /// The folders' and the engine's state now.
    [[nodiscard]] QCoro::Task<Vigie::Constat> releverLeConstat();
    /// Shortens the folder checks' time limit (tests).
    void setDelaiDesDossiers(std::chrono::milliseconds delai) { m_delaiDesDossiers = delai; }

    /// One folder check, shared with the pool thread that runs it.
    struct Sondage;

private:
    [[nodiscard]] QCoro::Task<> boucle(int generation);
    [[nodiscard]] QStringList dossiers() const;
    void noterLeMoteur(Vigie::Constat& constat);

    LibraryStore& m_store;
    AppSettings& m_settings;
    DownloadEngine& m_engine;
    Clock& m_clock;
    std::chrono::milliseconds m_delaiDesDossiers = DelaiDesDossiers;
    std::optional<QString> m_derniereEmpreinte;
    int m_generation = 0;
    std::optional<std::chrono::milliseconds> m_silenceDepuis;
    /// The folder check under way, kept while a stuck one has not returned: no second one piles up.
    std::shared_ptr<Sondage> m_sondageEnCours;
};
