#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <utility>

/// The text form of an enumeration's cases, as stored in the database and exchanged in JSON.
/// Reading is exact and case-sensitive: any other text is no case at all.
template <typename Enum, std::size_t Count> class RawValueTable
{
public:
    using Entry = std::pair<Enum, QStringView>;

    constexpr explicit RawValueTable(std::array<Entry, Count> entries)
        : m_entries(entries)
    {
    }

    [[nodiscard]] QString raw(Enum value) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.first == value)
                return entry.second.toString();
        }
        return {};
    }

    [[nodiscard]] std::optional<Enum> parse(QStringView text) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.second == text)
                return entry.first;
        }
        return std::nullopt;
    }

    /// Every case, in declaration order.
    [[nodiscard]] std::array<Enum, Count> all() const
    {
        std::array<Enum, Count> cases {};
        for (std::size_t i = 0; i < Count; ++i)
            cases[i] = m_entries[i].first;
        return cases;
    }

private:
    std::array<Entry, Count> m_entries;
};
