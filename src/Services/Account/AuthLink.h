#pragma once

#include <QHash>
#include <QString>
#include <optional>

/// What a "vimbo:" link from one of the backend's e-mails means. Reading it changes nothing: the
/// caller applies the outcome to the account.
namespace AuthLink {

struct Outcome
{
    enum class Kind {
        recovery, ///< a password recovery; `text` is the token to present with the new password
        failure, ///< the backend reported an error, or the recovery link has no token; `text` says it
        confirmed, ///< an address confirmed, or a sign-in link
    };

    Kind kind = Kind::confirmed;
    QString text;

    bool operator==(const Outcome&) const = default;
};

/// None for a link of another scheme, and for one that says nothing the program acts on. The link
/// is read as text: a parsed address would have lower-cased its scheme and re-escaped its values.
[[nodiscard]] std::optional<Outcome> read(const QString& link);

/// The link's parameters from its fragment, then its query (a later one of the same name wins).
[[nodiscard]] QHash<QString, QString> parameters(const QString& link);

} // namespace AuthLink
