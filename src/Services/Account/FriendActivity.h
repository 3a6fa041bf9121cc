#pragma once

#include "Models/StrictJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

/// `vimbo_activity`: what one account is playing, one row per account. Absent optional values are
/// written as null (the row replaces the previous title's whole); texts are cut to the backend's
/// bounds (`BackendRow`), a poster address past its bound written as null; the date travels in
/// the backend's form.
struct FriendActivity
{
    QString userID;
    QString displayName; ///< the owner's name as shown: display name, else "@handle"
    std::optional<QString> mediaKey;
    std::optional<QString> title;
    std::optional<QString> posterURL;
    std::optional<QString> detail; ///< the second line under the title
    bool isPublic = true;
    QDateTime updatedAt; ///< by the writer's clock

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FriendActivity&) const = default;
};
void readFields(StrictJson::FieldReader& in, FriendActivity& out);
