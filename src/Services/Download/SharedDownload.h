#pragma once

#include "Models/StrictJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

/// One row of `vimbo_shared_downloads`: two friends fetch one release at an agreed time, each on
/// their own computer, and each writes only its own side (progress, last publication, departure).
/// Dates travel in the backend's form (whole seconds out, any fraction or offset in); an absent
/// optional field is left out of the object, never written as null; texts are cut to the backend's
/// bounds (`BackendRow`), a poster address past its bound left out. In lists a row is known by `id`.
struct SharedDownload
{
    std::optional<QString> id; ///< the backend's, absent before insertion
    QString hostID;
    QString guestID;
    QString mediaKey;
    QString title;
    std::optional<QString> posterURL;
    QString magnet;
    std::optional<QString> source;
    QDateTime startsAt;
    QString state;
    std::optional<double> hostProgress;
    std::optional<double> guestProgress;
    std::optional<QDateTime> hostSeenAt;
    std::optional<QDateTime> guestSeenAt;
    std::optional<bool> hostLeft;
    std::optional<bool> guestLeft;

    /// Whether the account is the row's host; anything else is its guest.
    [[nodiscard]] bool hostedBy(const QString& userID) const { return hostID == userID; }
    [[nodiscard]] bool involves(const QString& userID) const { return hostID == userID || guestID == userID; }
    /// The id, else the title: what keys the row in this run's memory.
    [[nodiscard]] QString key() const { return id.value_or(title); }
    [[nodiscard]] bool ownSideLeft(const QString& me) const
    {
        return (hostedBy(me) ? hostLeft : guestLeft).value_or(false);
    }
    [[nodiscard]] bool eitherLeft() const { return hostLeft.value_or(false) || guestLeft.value_or(false); }

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const SharedDownload&) const = default;
};
void readFields(StrictJson::FieldReader& in, SharedDownload& out);

/// A change of state, with the new start time when one is given.
struct SharedDownloadPatch
{
    QString state;
    std::optional<QDateTime> startsAt;

    [[nodiscard]] QJsonObject toJson() const;
};

/// One side's progress and when it was published; the other side's columns are left alone.
struct SharedDownloadAvancement
{
    bool host = false;
    double progress = 0;
    QDateTime seenAt;

    [[nodiscard]] QJsonObject toJson() const;
};

/// One side leaves; the second to leave also cancels the row.
struct SharedDownloadDepart
{
    bool host = false;
    bool cancels = false;

    /// From the row as last read: the own side by `me`, cancelling when the other side had left.
    [[nodiscard]] static SharedDownloadDepart of(const SharedDownload& row, const QString& me);
    [[nodiscard]] QJsonObject toJson() const;
};
