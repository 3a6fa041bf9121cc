#pragma once

#include "Services/Account/UserAccount.h"
#include "Services/Account/CrashDigest.h"
#include "Services/Account/CrashReportFiles.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

class AppSettings;
class Clock;
class SupabaseClient;
class UserDefaults;

/// Sends the digests of the program's recent crashes to the backend table "vimbo_crashes", once per
/// crash, when the user is signed in and allows crash reports. Shows nothing: its outcome reaches
/// the log only. Called once per run by the launch sequence.
class CrashReportService : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString folder; ///< the reports folder; CrashReporter::defaultFolder() when empty
        CrashReportFiles::System system = CrashReportFiles::System::current();
    };

    CrashReportService(SupabaseClient& client, UserAccount account, const AppSettings& settings,
        UserDefaults& defaults, Clock& clock, Options options, QObject* parent = nullptr);

    /// Turns the crash handler's new records into reports, then sends each report not sent before,
    /// newest first, one request each. A report the backend refuses (a 4xx other than a session,
    /// time-out or pacing answer) is given up, logged once, and the next one goes; any other
    /// failure ends the run, the rest waiting for the next launch. Never fails.
    [[nodiscard]] QCoro::Task<> send();

    /// The row of one crash: the table's columns, absent values left out.
    [[nodiscard]] static QJsonObject row(const QString& userID, const CrashDigest& digest);

private:
    [[nodiscard]] QCoro::Task<> sendReports(QStringList reports);
    /// Whether the run goes on: the report was sent, or given up.
    [[nodiscard]] QCoro::Task<bool> sendReport(AccountSession session, CrashDigest digest);

    SupabaseClient& m_client;
    const UserAccount m_account;
    const AppSettings& m_settings;
    UserDefaults& m_defaults;
    Clock& m_clock;
    const Options m_options;
};
