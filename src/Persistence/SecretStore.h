#pragma once

#include "Models/Result.h"

#include <QString>
#include <optional>

class UserDefaults;

/// Why a secret was not stored.
struct SecretStoreError
{
    enum class Kind {
        Unreadable, ///< the existing file could not be read: rewriting it would lose its other entries
        WriteFailed, ///< the new file could not be written (the previous one is still in place)
    };
    Kind kind = Kind::WriteFailed;
    QString detail;

    bool operator==(const SecretStoreError&) const = default;
    [[nodiscard]] QString description() const;
};

/// The credentials file "credentials.json" in the support folder: API keys, the account session and
/// other secrets, one JSON object of account name → Base64 of the secret's UTF-8 bytes. The file is
/// only ever readable by its owner (mode 0600 from its creation) and is replaced atomically; writers
/// within the process take turns. Nothing is cached: every call reads the file.
namespace SecretStore {

[[nodiscard]] QString filePath();

/// The secret of the account; none when absent, empty, unreadable or not UTF-8 text. A member that is
/// not Base64 reads as the empty text.
[[nodiscard]] std::optional<QString> get(const QString& account);

/// Stores the secret, or removes the account when the value is absent or empty. A file that exists
/// but cannot be read is left alone and the write refused; a file that is not a JSON object of texts
/// is kept aside (mode 0600) before the new file, holding only this account, replaces it.
Result<Done, SecretStoreError> set(const std::optional<QString>& value, const QString& account);

/// There is no older keychain store on this system: only records, in the preferences, that the
/// one-time migration has run ("secrets.migratedFromKeychain").
void migrateFromKeychainIfNeeded(UserDefaults& defaults);

} // namespace SecretStore
