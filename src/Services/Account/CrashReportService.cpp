/*
 * Runs one pass over the crash reports. send has the raw records converted, applies the setting
 * and sign-in checks, and hands the recent reports to sendReports, which obtains one session and
 * posts them one at a time through sendReport. A signature is remembered once its report was
 * accepted or refused for good, and that list keeps a crash from being sent twice. The service may
 * be destroyed while a request is under way, so a resumed coroutine checks its QPointer before
 * touching a member.
 */
#include "Services/Account/CrashReportService.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UpdateLogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/BackendDate.h"
#include "Services/Account/BackendRow.h"
#include "Services/Account/CrashReporter.h"
#include "Services/Account/SupabaseClient.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>

namespace {

const QString CrashTable = QStringLiteral("vimbo_crashes");
// The backend's bounds, in characters, on what a digest names beside its frames.
constexpr qsizetype CrashWordLength = 64; ///< signature, version, architecture, signal
constexpr qsizetype CrashSystemLength = 256;

std::optional<QString> utf8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The result must be a QString and not auto: decode returns a proxy that does its work on
    // conversion, and hasError means something only after that. Invalid UTF-8 thus rejects the
    // file instead of yielding replacement characters.
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

/// The backend refused the report itself, as it would at every launch: a 4xx, but neither a
/// refused session (401) nor a time-out (408) nor a request to slow down (429).
bool refusesTheReport(const AccountError& error)
{
    // A 400 or a 422 gives true; a 503, or an error of another kind, gives false and leaves the
    // report for a later launch.
    return error.kind == AccountError::Kind::server && error.status >= 400 && error.status < 500 && error.status != 401
        && error.status != 408 && error.status != 429;
}

} // namespace

CrashReportService::CrashReportService(SupabaseClient& client, UserAccount account, const AppSettings& settings,
    UserDefaults& defaults, Clock& clock, Options options, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_account(std::move(account))
    , m_settings(settings)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_options(std::move(options))
{
}

// Absent values may be left out because sendReport posts a single row per request, so no two
// objects of one body can differ in keys. The frames go uncut, as CrashReporter::digest already
// holds them to the table's limit.
QJsonObject CrashReportService::row(const QString& userID, const CrashDigest& digest)
{
    using BackendRow::cut;
    // A report read back from disk may name anything; the backend would refuse it whole.
    QJsonObject row { { QStringLiteral("user_id"), userID },
        { QStringLiteral("signature"), cut(digest.signature, CrashWordLength) },
        { QStringLiteral("version"), cut(digest.version, CrashWordLength) },
        { QStringLiteral("frames"), digest.frames },
        { QStringLiteral("occurred_at"), BackendDate::text(digest.occurredAt) } };
    const auto optional = [&row](const char* key, const std::optional<QString>& value, qsizetype maximum) {
        if (value)
            row.insert(QLatin1String(key), cut(*value, maximum));
    };
    optional("arch", digest.arch, CrashWordLength);
    optional("os_version", digest.osVersion, CrashSystemLength);
    optional("exception", digest.exception, CrashWordLength);
    return row;
}

QCoro::Task<> CrashReportService::send()
{
    const QString folder = m_options.folder.isEmpty() ? CrashReporter::defaultFolder() : m_options.folder;
    // Done before the checks below, so records become reports and old files are removed even when
    // the user is signed out or has turned crash reports off. Those reports can still go at a
    // later launch, until they reach the age limit.
    CrashReportFiles::convertPending(folder, m_clock.now(), m_options.system);
    if (!m_settings.reportCrashes() || !m_account.isSignedIn())
        co_return;
    QStringList reports = CrashReporter::recentReports(folder, m_clock.now());
    if (reports.isEmpty())
        co_return;
    auto sending = sendReports(std::move(reports));
    co_await sending;
}

QCoro::Task<> CrashReportService::sendReports(QStringList reports)
{
    QPointer<CrashReportService> self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountSession, AccountError> session = co_await authorizing;
    if (!self)
        co_return;
    if (!session) {
        qCDebug(lcPlantages).noquote() << "Envoi des plantages :" << session.error().description();
        co_return;
    }
    for (const QString& path : std::as_const(reports)) {
        const std::optional<QString> text = utf8File(path);
        const std::optional<CrashDigest> digest = text ? CrashReporter::digest(*text, m_clock.now()) : std::nullopt;
        // Asked just before each request and not once for the whole list, because sendReport adds
        // to the remembered signatures: two reports of the same crash in one pass make one
        // request.
        if (!digest || CrashReporter::wasSent(digest->signature, m_defaults))
            continue;
        auto sending = sendReport(*session, *digest);
        const bool goOn = co_await sending;
        if (!self || !goOn)
            co_return;
    }
}

// Both parameters are taken by value, so the coroutine owns its copies while it is suspended.
QCoro::Task<bool> CrashReportService::sendReport(AccountSession session, CrashDigest digest)
{
    QPointer<CrashReportService> self(this);
    QJsonArray rows;
    rows.append(row(session.userID, digest));
    auto inserting = m_client.insertRows(std::move(rows), CrashTable, session);
    const Result<Done, AccountError> sent = co_await inserting;
    if (!self)
        co_return false;
    const QString exception = digest.exception.value_or(QStringLiteral("?"));
    if (sent) {
        qCInfo(lcPlantages).noquote() << "Plantage remonté :" << exception;
    } else if (refusesTheReport(sent.error())) {
        qCWarning(lcPlantages).noquote() << "Plantage refusé par le serveur, abandonné :" << exception
                                         << sent.error().description();
    } else {
        // Leaves without remembering the signature, so the report is tried again at the next
        // launch.
        qCDebug(lcPlantages).noquote() << "Envoi des plantages :" << sent.error().description();
        co_return false;
    }
    // Reached after a success and after a refusal. Without it, a refused report would be posted
    // again at each launch until it grew too old.
    CrashReporter::remember(digest.signature, m_defaults);
    co_return true;
}
