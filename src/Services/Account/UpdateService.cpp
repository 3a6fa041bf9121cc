/*
 * Finds a newer release on the backend and installs it over the running program. `check` fills
 * `m_available`, which `install` then reads; the signature is verified before the download, and
 * the digest, the unpacking and a trial run must succeed before the swap. `m_state` ties the two
 * together: while it is downloading, verifying or ready, neither a new check nor a new install
 * starts. The methods are coroutines, so after a wait they test that the service still exists
 * before they use its members.
 */
#include "Services/Account/UpdateService.h"

#include "Platform/DeleteLater.h"
#include "Platform/UpdateLogCategories.h"
#include "Platform/ProgramSwap.h"
#include "Platform/UpdateArchive.h"
#include "Services/Account/ReleaseSignature.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Metadata/BackendRelay.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

const QString ReleaseTable = QStringLiteral("vimbo_releases");

// Built outside the coroutines: g++ 12 mishandles braced lists of literals inside one.
SupabaseClient::Query newestReleases()
{
    // The latest publications, whatever their architecture; best() sorts them out and relies on
    // this order for ties.
    return { { QStringLiteral("order"), QStringLiteral("published_at.desc") }, { QStringLiteral("limit"), QStringLiteral("5") } };
}

// `checking` does not count, so an install can start during a check. `ready` does, and a
// successful install stays in it, which blocks a second one before the relaunch.
bool busy(UpdateService::State state)
{
    using S = UpdateService::State;
    return state == S::downloading || state == S::verifying || state == S::ready;
}

/// A new private folder in the temporary folder, removed with its contents when this goes.
class StagingFolder
{
public:
    StagingFolder()
    {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable buffer.
        // When it fails, the path stays empty and install() stops there.
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vimbo-update-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            m_path = QFile::decodeName(pattern);
    }
    ~StagingFolder()
    {
        // An empty path would make QDir mean the current directory, whose contents would then be
        // removed.
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    // A copy would remove the same folder a second time, possibly while the other still uses it.
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
};

std::optional<QByteArray> sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is read through the device, not loaded whole; a read that stops before the end
    // gives no digest.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace

UpdateService::UpdateService(SupabaseClient& client, UserAccount account, Options options, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_account(std::move(account))
    , m_options(std::move(options))
{
    // A redirect to another scheme, host or port makes the reply fail instead of being followed.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QString UpdateService::thisArchitecture()
{
    // The processor the program runs on, not the one it was built for: x86_64 gives linux-x86_64.
    const QString cpu = QSysInfo::currentCpuArchitecture();
    return QStringLiteral("linux-") + (cpu == QLatin1String("arm64") ? QStringLiteral("arm64") : cpu);
}

bool UpdateService::isInstalling() const
{
    return busy(m_state);
}

void UpdateService::setState(State state, QString failure)
{
    // Setting the same state with the same failure emits nothing. Both fields are written before
    // the signal, so a slot reads the new pair.
    if (m_state == state && m_failure == failure)
        return;
    m_state = state;
    m_failure = std::move(failure);
    Q_EMIT stateChanged();
}

// The message is kept twice: the next change of state replaces `m_failure`, while `m_lastError`
// stays until an announced check finds nothing newer.
void UpdateService::fail(const QString& message)
{
    setState(State::failed, message);
    m_lastError = message;
    Q_EMIT lastErrorChanged();
}

std::optional<VimboRelease> UpdateService::best(const QList<VimboRelease>& rows) const
{
    QList<VimboRelease> fitting;
    for (const VimboRelease& row : rows) {
        if (row.arch == m_options.architecture && m_options.isNewer(row.version, m_options.runningVersion))
            fitting.append(row);
    }
    // Highest version first, and equal versions stay in the order of the rows. Running 1.2, rows
    // 1.3, 1.4 and 1.1 leave 1.3 and 1.4 after the filter, and 1.4 is returned.
    std::stable_sort(fitting.begin(), fitting.end(),
        [this](const VimboRelease& a, const VimboRelease& b) { return m_options.isNewer(a.version, b.version); });
    return fitting.isEmpty() ? std::nullopt : std::optional(fitting.first());
}

QCoro::Task<> UpdateService::check(bool announce)
{
    if (!m_account.isSignedIn() || isInstalling()) {
        // When an install runs and nobody is signed in, the busy answer wins. An unannounced check
        // ends silently in both cases.
        if (announce && isInstalling())
            answer({ BusyText, false });
        else if (announce)
            answer({ SignedOutText, true, true });
        co_return;
    }
    QPointer<UpdateService> self(this);
    setState(State::checking);
    auto authorizing = m_account.authorized();
    const Result<AccountSession, AccountError> session = co_await authorizing;
    if (!self)
        co_return;
    std::optional<AccountError> error;
    if (session) {
        auto selecting = m_client.select<VimboRelease>(ReleaseTable, newestReleases(), *session);
        const Result<QList<VimboRelease>, AccountError> rows = co_await selecting;
        if (!self)
            co_return;
        if (rows) {
            // Replaced even when nothing fits, which withdraws an earlier find. After a failed
            // request the earlier find stays and can still be installed.
            m_available = best(*rows);
            Q_EMIT availableChanged();
            if (m_available)
                qCInfo(lcUpdate).noquote() << "Version disponible :" << m_available->version;
            else if (announce && m_lastError) {
                m_lastError.reset();
                Q_EMIT lastErrorChanged();
            }
        } else {
            error = rows.error();
        }
    } else {
        error = session.error();
    }
    if (error)
        qCCritical(lcUpdate).noquote() << "Vérification impossible :" << error->description();
    // An install may have begun during the waits; its state must not be put back to idle.
    if (m_state == State::checking)
        setState(State::idle);
    if (announce)
        answer(error ? Answer { QStringLiteral("Vérification impossible : ") + error->description(), true }
                     : answerFound());
}

UpdateService::Answer UpdateService::answerFound() const
{
    if (m_available)
        return { QStringLiteral("La version ") + m_available->version + QStringLiteral(" est disponible.") };
    return { QStringLiteral("Vimbo est à jour (version ") + m_options.runningVersion + QStringLiteral(").") };
}

// Drops the answer that asked for a sign-in once there is an account; other answers stay.
void UpdateService::accountChanged()
{
    if (!m_lastAnswer || !m_lastAnswer->signedOut || !m_account.isSignedIn())
        return;
    m_lastAnswer.reset();
    Q_EMIT lastAnswerChanged();
}

void UpdateService::answer(Answer answer)
{
    qCInfo(lcUpdate).noquote() << "Recherche de mise à jour :" << answer.text;
    m_lastAnswer = std::move(answer);
    Q_EMIT lastAnswerChanged();
}

QCoro::Task<> UpdateService::checkAndInstall()
{
    QPointer<UpdateService> self(this);
    auto checking = check(false);
    co_await checking;
    if (!self || !m_available || m_attempted || installRefusal())
        co_return;
    // A postponed update returns before `m_attempted` is set, so a later call can still install
    // it. Once the flag is set, this method starts no further install, even if that one failed;
    // install() called directly ignores the flag.
    if (m_isInopportune()) {
        qCInfo(lcUpdate) << "Mise à jour disponible mais différée : lecture en cours";
        co_return;
    }
    m_attempted = true;
    auto installing = install();
    co_await installing;
}

QCoro::Task<> UpdateService::install()
{
    if (!m_available || isInstalling() || installRefusal())
        co_return;
    // A copy, because a check that was already waiting can replace `m_available` during the
    // download.
    const VimboRelease release = *m_available;
    const std::optional<QString> address = BackendRelay::usableAddress(release.downloadUrl);
    if (!address) {
        setState(State::failed, InsecureText);
        co_return;
    }
    setState(State::downloading);
    // Verified before anything is fetched, over the text the row itself gives. A row without a
    // signature is refused like one with a wrong signature.
    if (!release.signature
        || !ReleaseSignature::verify(m_options.publicKey, release.signedText(), release.signature->toUtf8())) {
        qCCritical(lcUpdate).noquote() << "Signature refusée pour la version" << release.version;
        fail(UnsignedText);
        co_return;
    }
    // Lives in this frame, which lasts until installInto has ended, so each way out removes the
    // folder.
    const StagingFolder staging;
    if (staging.path().isEmpty()) {
        fail(QStringLiteral("Dossier temporaire impossible à créer."));
        co_return;
    }
    auto installing = installInto(release, QUrl(*address), staging.path());
    co_await installing;
}

// The staging folder belongs to the caller, which removes it whatever happens here.
QCoro::Task<> UpdateService::installInto(VimboRelease release, QUrl url, QString folder)
{
    // The service may be destroyed during the download or the trial run; nothing of it is touched
    // after a wait until this is tested.
    QPointer<UpdateService> self(this);
    const QString archive = folder + QStringLiteral("/release.tar.xz");
    auto downloading = download(url, archive);
    const std::optional<QString> downloadError = co_await downloading;
    if (!self)
        co_return;
    if (downloadError) {
        fail(*downloadError);
        co_return;
    }
    setState(State::verifying);
    const std::optional<QByteArray> digest = sha256Of(archive);
    if (!digest) {
        fail(QStringLiteral("Le fichier reçu est illisible."));
        co_return;
    }
    // toHex gives lower case, so the row's digest is lowered to match.
    if (QString::fromLatin1(*digest) != release.sha256.toLower()) {
        qCCritical(lcUpdate).noquote() << "Empreinte incorrecte : reçue" << QString::fromLatin1(*digest);
        fail(TamperedText);
        co_return;
    }
    const QString unpacked = folder + QStringLiteral("/contenu");
    // A folder that cannot be made is handled like an archive that cannot be unpacked.
    const std::optional<UpdateArchive::Contents> contents
        = QDir().mkdir(unpacked) ? UpdateArchive::unpack(archive, unpacked) : std::nullopt;
    if (!contents) {
        fail(ArchiveText);
        co_return;
    }
    // Tried in the staging folder, while the installed program is still untouched.
    auto answering = answersVersion(contents->program, release.version);
    const bool answers = co_await answering;
    if (!self)
        co_return;
    if (!answers) {
        fail(ArchiveText);
        co_return;
    }
    setState(State::ready);
    const Result<Done, QString> swapped = ProgramSwap::replace(m_options.place.program, contents->program, 0755);
    if (!swapped) {
        qCCritical(lcUpdate).noquote() << "Remplacement impossible :" << swapped.error();
        setState(State::failed, SwapText);
        co_return;
    }
    // Needs an entry both in the archive and on this machine. A failure here is just logged, since
    // the program itself has already been replaced.
    if (contents->desktopEntry && m_options.place.desktopEntry) {
        if (const Result<Done, QString> entry = ProgramSwap::replace(*m_options.place.desktopEntry, *contents->desktopEntry, 0644); !entry)
            qCWarning(lcUpdate).noquote() << "Entrée de bureau non remplacée :" << entry.error();
    }
    qCInfo(lcUpdate).noquote() << "Version installée :" << release.version;
    Q_EMIT relaunchRequested(m_options.place.program);
}

// Returns the text of the failure, or nothing on success.
QCoro::Task<std::optional<QString>> UpdateService::download(QUrl url, QString target)
{
    QFile file(target);
    // NewOnly refuses a file that already exists, so nothing is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return file.errorString();
    LaterDeleted<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
    auto* guard = new ReplyGuard(reply.get(), m_options.download);
    guard->sendBodyTo([&file](const QByteArray& piece) { file.write(piece); });
    co_await reply.get();
    (void)guard->takeBody(); // the last piece, to the file
    // Closing flushes what is still buffered, before installInto reads the file back for its
    // digest.
    file.close();
    if (const std::optional<NetworkFailure> stopped = guard->failure())
        co_return stopped->description();
    // A 404 gives UnreachableText. A refused connection has no status and gives the network error.
    // A 200 cut off midway passes the first test and stops at the second.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        co_return UnreachableText;
    if (reply->error() != QNetworkReply::NoError || !status.isValid())
        co_return NetworkFailure { reply->error() }.description();
    co_return std::nullopt;
}

// The unpacked program must start on this machine and be the version the row announced.
QCoro::Task<bool> UpdateService::answersVersion(QString program, QString version)
{
    QProcess process;
    // Keeps warnings written to standard error out of the answer compared below.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList arguments { QStringLiteral("--version") };
    // A program that cannot start goes from Starting to NotRunning; one that overstays is killed.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &process, &QProcess::kill);
    deadline.start(m_options.versionTimeout);
    process.start(program, arguments);
    while (process.state() != QProcess::NotRunning) {
        // The state only moves on: two changes before this wakes leave it not running, and the
        // process ends with this frame, with any wake-up still queued.
        auto changing = qCoro(&process, &QProcess::stateChanged);
        co_await changing;
    }
    const QString answer = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A killed process has not exited normally, and one that never started has left no output to
    // match. Trimming drops the final newline, so "1.4\n" matches 1.4.
    co_return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && answer == version;
}
