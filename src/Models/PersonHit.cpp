/*
 * Gives a person its French role label by looking up the department, and its hash from the fields
 * equality compares.
 */
#include "Models/PersonHit.h"

#include "Models/Hashing.h"

#include <array>
#include <utility>

namespace {
const std::array<std::pair<QStringView, QStringView>, 5> RoleByDepartment { {
    { u"Acting", u"Interprète" },
    { u"Directing", u"Réalisation" },
    { u"Writing", u"Scénario" },
    { u"Production", u"Production" },
    { u"Sound", u"Musique" },
} };
} // namespace

std::optional<QString> PersonHit::role() const
{
    if (!job)
        return std::nullopt;
    // The comparison is exact: "Acting" gives "Interprète", while "acting" or a department with no
    // entry gives no label.
    for (const auto& [department, label] : RoleByDepartment) {
        if (*job == department)
            return label.toString();
    }
    return std::nullopt;
}

size_t qHash(const PersonHit& h, size_t seed)
{
    return Hashing::combine(seed, h.id, h.name, h.photoURL, h.job, h.popularity);
}
