#include "Services/Automation/Guetteur.h"

#include "Persistence/AppSettings.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/OneShot.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Library/FolderWatcher.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

/// One folder check, shared with the thread that runs it: the folder being tested is readable
/// from the GUI thread while the check hangs.
struct Guetteur::Sondage
{
    QStringList dossiers;
    std::atomic<int> enCours { -1 };
    std::atomic<bool> fini { false };
    QStringList introuvables; ///< written by the check, read once `fini` holds
    std::optional<QString> sansEcriture;
};

namespace {

bool accepteUneEcriture(const QString& folder)
{
    const QString probe = QDir(folder).filePath(Guetteur::Sonde);
    QSaveFile file(probe);
    if (!file.open(QIODevice::WriteOnly) || !file.commit())
        return false;
    QFile::remove(probe); // a probe left behind is harmless
    return true;
}

void sonder(const std::shared_ptr<Guetteur::Sondage>& sondage)
{
    for (int i = 0; i < sondage->dossiers.size(); ++i) {
        sondage->enCours = i;
        if (!QFileInfo::exists(sondage->dossiers[i]))
            sondage->introuvables.append(sondage->dossiers[i]);
    }
    for (int i = 0; i < sondage->dossiers.size(); ++i) {
        const QString& folder = sondage->dossiers[i];
        if (sondage->introuvables.contains(folder))
            continue;
        sondage->enCours = i;
        if (!accepteUneEcriture(folder)) {
            sondage->sansEcriture = folder;
            break;
        }
    }
    sondage->fini = true;
}

// Waits for the check at most `limit`; false when it has not returned by then.
QCoro::Task<bool> attendre(QFuture<void> future, std::chrono::milliseconds limit)
{
    OneShot done;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &done, &OneShot::fire);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &done, &OneShot::fire);
    watcher.setFuture(future);
    timer.start(limit);
    if (!future.isFinished()) {
        auto ended = done.wait();
        co_await ended;
    }
    co_return future.isFinished();
}

} // namespace

Guetteur::Guetteur(LibraryStore& store, AppSettings& settings, DownloadEngine& engine, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_engine(engine)
    , m_clock(clock)
{
    // Each pass writes the probe into the watched folders: that is no change of the library.
    m_store.watcher().ignoreFileName(Sonde);
}

Guetteur::~Guetteur() = default;

void Guetteur::demarrer()
{
    (void)boucle(++m_generation);
}

QCoro::Task<> Guetteur::boucle(int generation)
{
    QPointer<Guetteur> self(this);
    while (self && self->m_generation == generation) {
        co_await m_clock.sleep(Intervalle);
        if (!self || self->m_generation != generation)
            co_return;
        co_await tour();
    }
}

QCoro::Task<> Guetteur::tour()
{
    QPointer<Guetteur> self(this);
    const Vigie::Constat constat = co_await releverLeConstat();
    if (!self)
        co_return;
    if (const std::optional<Vigie::Alerte> alerte = Vigie::verdict(constat)) {
        if (m_derniereEmpreinte == alerte->empreinte)
            co_return;
        m_derniereEmpreinte = alerte->empreinte;
        qCWarning(lcVigie).noquote() << alerte->texte;
        m_store.postBanner(BannerMessage::Kind::error, alerte->texte);
        co_return;
    }
    if (!m_derniereEmpreinte)
        co_return;
    m_derniereEmpreinte.reset();
    const QString retour = QStringLiteral("Tout est revenu en ordre.");
    qCInfo(lcVigie).noquote() << retour;
    m_store.postBanner(BannerMessage::Kind::success, retour);
}

// The disk is touched on a pool thread, within a time limit; a check still stuck from an earlier
// pass is not started again, and its folder counts as refusing writes.
QCoro::Task<Vigie::Constat> Guetteur::releverLeConstat()
{
    QPointer<Guetteur> self(this);
    Vigie::Constat constat;
    std::shared_ptr<Sondage> sondage = m_sondageEnCours;
    bool fini = false;
    if (!sondage) {
        sondage = std::make_shared<Sondage>();
        sondage->dossiers = dossiers();
        m_sondageEnCours = sondage;
        auto attente = attendre(Background::run([sondage] { sonder(sondage); }), m_delaiDesDossiers);
        fini = co_await attente;
        if (!self)
            co_return constat;
    } else {
        fini = sondage->fini;
    }
    if (fini) {
        constat.dossiersIntrouvables = sondage->introuvables;
        constat.dossierSansEcriture = sondage->sansEcriture;
        m_sondageEnCours.reset();
    } else if (const int index = sondage->enCours; index >= 0) {
        constat.dossierSansEcriture = sondage->dossiers[index];
    }
    noterLeMoteur(constat);
    co_return constat;
}

QStringList Guetteur::dossiers() const
{
    QStringList folders;
    for (const std::optional<QString>& folder : { m_settings.moviesFolderPath(), m_settings.seriesFolderPath() }) {
        if (folder && !folder->isEmpty())
            folders.append(*folder);
    }
    return folders;
}

void Guetteur::noterLeMoteur(Vigie::Constat& constat)
{
    if (!m_engine.locateDaemon() || m_engine.isRunning()) {
        m_silenceDepuis.reset();
        return;
    }
    if (!m_silenceDepuis)
        m_silenceDepuis = m_clock.monotonic();
    constat.moteurMuet = true;
    constat.silence = m_clock.monotonic() - *m_silenceDepuis;
}
