#pragma once

#include "Services/Download/Torrent.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

/// What the relay reads of the download engine in one pass.
struct RelayedQueue
{
    QList<Torrent> torrents;
    bool actif = false; ///< a live daemon answers the engine
    bool disqueMuet = false; ///< the destination disk stopped accepting writes
    std::optional<bool> portJoignable; ///< the port test's result; none while untested
};

/// One unfinished transfer as the relay's readers see it.
struct RelayElement
{
    qint64 id = 0;
    QString nom;
    double avancement = 0; ///< fraction done, below 1
    qint64 octetsTotal = 0;
    qint64 octetsRecus = 0;
    qint64 debit = 0; ///< bytes per second
    qint64 secondesRestantes = 0; ///< the daemon's estimate, passed on unchanged
    bool enPause = false;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const RelayElement&) const = default;
};

/// The queue summary: the unfinished transfers and the engine's state. Its keys are a contract
/// with readers outside the program.
struct RelayContenu
{
    bool actif = false;
    qint64 debitDescendant = 0; ///< the listed transfers' download rates
    qint64 debitMontant = 0; ///< every transfer's upload rate, finished ones included
    QList<RelayElement> elements;
    bool disqueMuet = false;
    bool portFerme = false; ///< only when the port test ran and failed

    [[nodiscard]] static RelayContenu of(const RelayedQueue& queue);
    /// Changes small enough not to be worth a write leave it alone: below a thousandth of
    /// progress, names, sizes, remaining time, pauses and the upload rate.
    [[nodiscard]] QString empreinte() const;
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const RelayContenu&) const = default;
};

/// `vimbo_downloads`: one row per account, upserted on `user_id`.
struct RelayCharge
{
    QString userID;
    RelayContenu payload;
    QString deviceName;
    QDateTime updatedAt; ///< by this computer's clock

    [[nodiscard]] QJsonObject toJson() const;
};
