// The phone's server: its creation, the sharing switch, its owner, and the handlers it serves.
#include "App/AppContainer.h"
#include "App/AppVersion.h"
#include "Persistence/AppSettings.h"
#include "Platform/Background.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Remote/JsonWriter.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/Remote/RemoteCatalogue.h"
#include "Services/Remote/RemoteDownloads.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace {

using Weak = QPointer<AppContainer>;

// Keeps the "items" key, so a phone reading the catalogue finds a list even when there is nothing
// to give.
const QByteArray EmptyCatalogue = R"({"items":[]})";
const QByteArray AppContainerServerEmptyObject = "{}";
const QByteArray AppContainerServerEmptyList = "[]";
// Beyond a day, a position reported without a known duration is not a position in a video.
constexpr double LongestUnknownPosition = 24 * 3600;

// The client is watched through a QPointer and taken by value: the server may still ask about a
// token after the client has gone, and is then told there is no account.
QCoro::Task<TokenAccount> accountBehind(QPointer<SupabaseClient> backend, QString token)
{
    if (!backend)
        co_return TokenAccount::none();
    auto lookup = backend->accountBehind(std::move(token));
    co_return co_await lookup;
}

/// The library, built and encoded on the thread pool from the store's lists as they are now.
QCoro::Task<QByteArray> catalogueOf(Weak weak)
{
    if (!weak)
        co_return EmptyCatalogue;
    // Taken as a plain pointer on this thread, because the pool must not go through the weak
    // pointer to the container. The clock must therefore outlive the encoding.
    Clock* clock = &weak->clock();
    // The two lists and the language are copied here, before the task starts, so the pool reads
    // its own copies while the store goes on changing. QList shares its data, which keeps the
    // copies cheap.
    QFuture<QByteArray> encoding = Background::run([movies = weak->store()->movies(), series = weak->store()->series(),
                                                       language = weak->subtitles()->language(), clock] {
        const QSet<QString> withSubtitles = SubtitleStore::withSubtitles(language);
        const auto hasSubtitles = [&withSubtitles](const QString& fileID) { return withSubtitles.contains(fileID); };
        return RemoteCatalogue::encode(RemoteCatalogue::build(movies + series, hasSubtitles, *clock));
    });
    co_return co_await encoding;
}

// Finds the item holding the file, then the file inside it. The owner is filled only on success
// and may be null when the caller does not need it.
std::optional<VideoFile> libraryFile(
    const LibraryStore& store, const QString& fileID, std::optional<LibraryItem>* owner)
{
    std::optional<LibraryItem> item = store.itemForFileID(fileID);
    if (!item)
        return std::nullopt;
    for (const VideoFile& file : std::as_const(item->files)) {
        if (file.id == fileID) {
            if (owner)
                *owner = std::move(item);
            return file;
        }
    }
    return std::nullopt;
}

std::optional<QString> fileLocation(Weak weak, const QString& fileID)
{
    if (!weak)
        return std::nullopt;
    const std::optional<VideoFile> file = libraryFile(*weak->store(), fileID, nullptr);
    // The library can still list a file that has been moved or unplugged, so the disk is asked at
    // each request.
    if (!file || !QFileInfo::exists(file->path))
        return std::nullopt;
    return file->path;
}

// The phone reports a position only; the duration comes from the progress already stored for that
// file. Non-finite positions and files outside the library are dropped.
void recordPosition(Weak weak, const QString& fileID, double position)
{
    if (!weak || !std::isfinite(position))
        return;
    std::optional<LibraryItem> item;
    const std::optional<VideoFile> file = libraryFile(*weak->store(), fileID, &item);
    if (!file)
        return;
    const double duration = item->progressFor(*file).duration;
    // With no known duration, 5000 seconds is recorded but 90000, past the 86400 of a day, is
    // dropped.
    if (duration <= 0 && std::abs(position) > LongestUnknownPosition)
        return;
    // The duration is tested before the division. At 5400 of 6000 seconds the ratio is 0.9, which
    // counts as finished for a threshold of 0.9 or less; without a duration nothing is ever
    // finished here.
    const bool finished = duration > 0 && position / duration >= weak->settings()->watchedThreshold();
    weak->store()->recordProgress(fileID, position, duration, finished);
}

QByteArray downloadsOf(Weak weak)
{
    if (!weak)
        return AppContainerServerEmptyObject;
    const DownloadEngine& engine = *weak->downloads();
    // A transfer is tied to its poster by its hash in the engine's labels; one without a label
    // simply has no poster.
    const auto poster = [weak](const QString& hash) -> std::optional<QString> {
        if (!weak)
            return std::nullopt;
        const auto label = weak->downloads()->labels().constFind(hash);
        return label == weak->downloads()->labels().constEnd() ? std::nullopt : label->posterURL;
    };
    return JsonWriter::document(
        RemoteDownloads::build(engine.torrents(), engine.isRunning(), engine.isDisconnected(), poster));
}

// The transfer is taken by value: it must stay readable during the wait, even if the engine
// replaces its list meanwhile.
QCoro::Task<> sendToggle(Weak weak, Torrent torrent)
{
    if (!weak)
        co_return;
    auto command = weak->downloads()->simple(DownloadEngine::pauseToggle(torrent), torrent);
    co_await command;
}

void toggleTransfer(Weak weak, qint64 id)
{
    if (!weak)
        return;
    for (const Torrent& torrent : weak->downloads()->torrents()) {
        // The command runs on after its task is dropped, so the phone is not kept waiting for it.
        // The search ends at the first match, and an id no longer in the list does nothing.
        if (torrent.id == id) {
            (void)sendToggle(weak, torrent);
            return;
        }
    }
}

// Wraps a ready answer in a task, so both branches of the handlers' conditional expressions have
// the same type.
template <typename T> QCoro::Task<T> fixed(T answer)
{
    co_return answer;
}

} // namespace

// The server has to exist before the owner and the sharing switch are applied, as both act on it.
void AppContainer::createLocalServer()
{
    m_localServer = std::make_unique<LibraryServer>(
        m_clock,
        [backend = QPointer<SupabaseClient>(m_backend.get())](
            QString token) { return accountBehind(backend, std::move(token)); },
        AppVersion::number(), m_options.server);
    // The phone of the signed-in account, and of no one while signed out.
    const auto followAccount = [this] {
        const std::optional<AccountSession>& session = m_account->session();
        definirProprietaireDuServeur(session ? std::optional<QString>(session->userID) : std::nullopt);
    };
    // The signal only reports later changes, so the present session is applied by hand. This comes
    // before the sharing switch, so that a server started at once already knows its owner.
    followAccount();
    connect(m_account.get(), &AccountService::sessionChanged, this, followAccount);
    appliquerLePartage();
    // Queued, so the switch is applied after the setter has returned. The setting is read again at
    // that point: turned on and off again in one go, it leaves the server as it was.
    connect(m_settings.get(), &AppSettings::shareOnLocalNetworkChanged, this, &AppContainer::appliquerLePartage,
        Qt::QueuedConnection);
}

void AppContainer::appliquerLePartage()
{
    const bool on = m_settings->shareOnLocalNetwork();
    // Remembers what was last applied, so the server is not started or stopped twice in a row.
    if (m_sharingApplied == on)
        return;
    m_sharingApplied = on;
    if (on)
        m_localServer->start(sourcesDuServeur());
    else
        m_localServer->stop();
}

void AppContainer::definirProprietaireDuServeur(const std::optional<QString>& userID)
{
    // The flag lets the first call through even when the values already match: while signed out,
    // no owner equals no owner, and the server would otherwise never be told.
    if (m_serverOwnerApplied && m_localServer->acces().proprietaire() == userID)
        return;
    m_serverOwnerApplied = true;
    m_localServer->acces().definirProprietaire(userID);
}

// Handlers hold a weak pointer rather than this, because the server keeps them and may call one
// when the container is going. Each then falls back on an empty answer of the expected shape, or
// does nothing if it is a command.
LibraryServer::Sources AppContainer::sourcesDuServeur()
{
    const Weak weak(this);
    LibraryServer::Sources sources;
    sources.catalogue = [weak] { return catalogueOf(weak); };
    sources.fichier = [weak](const QString& id) { return fileLocation(weak, id); };
    sources.sousTitres = [weak](const QString& id) -> std::optional<QString> {
        if (!weak)
            return std::nullopt;
        return SubtitleStore::existing(id, weak->subtitles()->language());
    };
    sources.noterPosition = [weak](const QString& id, double position) { recordPosition(weak, id, position); };
    sources.telechargements = [weak] { return downloadsOf(weak); };
    sources.basculerTelechargement = [weak](qint64 id) { toggleTransfer(weak, id); };
    // A plain lambda returning a task, not a coroutine itself: a coroutine lambda would read its
    // captures through the lambda object after a wait, when that object may be gone.
    sources.chercher = [weak](QString text, bool serie) {
        return weak ? weak->chercherPourLeTelephone(std::move(text), serie) : fixed(AppContainerServerEmptyList);
    };
    sources.telecharger
        = [weak](QString id) { return weak ? weak->lancerPourLeTelephone(std::move(id)) : fixed(false); };
    sources.complements = [weak](QString id) {
        return weak ? weak->complementsPourLeTelephone(std::move(id)) : fixed(AppContainerServerEmptyObject);
    };
    sources.explorer = [weak](QString text, bool serie) {
        return weak ? weak->explorerPourLeTelephone(std::move(text), serie) : fixed(AppContainerServerEmptyList);
    };
    sources.personne
        = [weak](qint64 id) { return weak ? weak->personnePourLeTelephone(id) : fixed(AppContainerServerEmptyObject); };
    sources.suggestions = [weak](qint64 page) {
        return weak ? weak->suggestionsPourLeTelephone(page) : fixed(AppContainerServerEmptyList);
    };
    sources.decouvrir = [weak](bool serie, QString ordre, qint64 page) {
        return weak ? weak->decouvrirPourLeTelephone(serie, std::move(ordre), page)
                    : fixed(AppContainerServerEmptyList);
    };
    sources.marquer = [weak](const QString& id, bool vu) {
        if (weak)
            weak->marquerPourLeTelephone(id, vu);
    };
    sources.basculerFavori = [weak](const QString& id) {
        if (weak)
            weak->basculerFavoriPourLeTelephone(id);
    };
    sources.lectureEnCours = [weak] { return weak ? weak->lecturePourLeTelephone() : AppContainerServerEmptyObject; };
    sources.grandEcran = [weak] { return weak ? weak->grandEcranPourLeTelephone() : AppContainerServerEmptyObject; };
    sources.commanderGrandEcran = [weak](const QString& command) {
        if (weak)
            weak->commanderLeGrandEcran(command);
    };
    sources.commanderLecture
        = [weak](const QString& command, std::optional<double> value, std::optional<QString> track) {
              if (weak)
                  weak->commanderLaLecture(command, value, track);
          };
    return sources;
}
