#pragma once

#include "Services/Account/RelayCharge.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class AccountService;
class Clock;
class DownloadEngine;

/// Publishes a summary of the download queue into `vimbo_downloads`, one row per account, for
/// readers outside the program: a pass every 20 s writes when the summary's fingerprint changed,
/// and otherwise once more than 300 s went by since the last write. Publishes nothing; failures
/// are logged and the next pass writes again.
class DownloadRelay : public QObject
{
    Q_OBJECT
public:
    /// From the end of one pass to the start of the next.
    static constexpr std::chrono::seconds Period { 20 };
    /// An unchanged summary is written again after this.
    static constexpr std::chrono::seconds Rewrite { 300 };

    using Reader = std::function<RelayedQueue()>;
    using Namer = std::function<QCoro::Task<QString>()>;

    /// Reads the engine's published state, and names the computer as its host name service does.
    DownloadRelay(AccountService& account, const DownloadEngine& engine, Clock& clock, QObject* parent = nullptr);
    DownloadRelay(AccountService& account, Reader read, Namer deviceName, Clock& clock, QObject* parent = nullptr);
    ~DownloadRelay() override;

    DownloadRelay(const DownloadRelay&) = delete;
    DownloadRelay& operator=(const DownloadRelay&) = delete;

    /// Starts the loop, its first pass at once; a running loop ends at its next step.
    void demarrer();

private:
    [[nodiscard]] QCoro::Task<> loop(int generation);
    /// One pass; none while another, of a loop since replaced, still runs.
    [[nodiscard]] QCoro::Task<> publier();
    [[nodiscard]] QCoro::Task<> publierUneFois();
    [[nodiscard]] bool isDue(const QString& empreinte) const;

    AccountService& m_account;
    const Reader m_read;
    const Namer m_deviceName;
    Clock& m_clock;
    int m_generation = 0;
    bool m_inPass = false;
    std::optional<QString> m_derniereEmpreinte;
    std::optional<std::chrono::milliseconds> m_derniereEcriture; ///< on the monotonic clock
    std::optional<QString> m_device; ///< asked once, at the first write
};
