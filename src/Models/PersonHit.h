#pragma once

#include <QString>
#include <optional>

/// One person found by a people search.
struct PersonHit
{
    qint64 id = 0; ///< TMDB identifier of the person
    QString name;
    std::optional<QString> photoURL;
    std::optional<QString> job; ///< department the person is known for, in TMDB's English ("Acting")
    double popularity = 0;

    /// The French label shown under the name ("Interprète" for "Acting"); none for other departments.
    [[nodiscard]] std::optional<QString> role() const;

    bool operator==(const PersonHit&) const = default;
};

[[nodiscard]] size_t qHash(const PersonHit& hit, size_t seed = 0);
