#pragma once

#include <utility>
#include <variant>

/// A value or an error: what a fallible call returns (no exceptions cross signals or the event loop).
template<typename T, typename E>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_content(std::in_place_index<0>, std::move(value))
    {
    }
    Result(E error)
        : m_content(std::in_place_index<1>, std::move(error))
    {
    }

    [[nodiscard]] bool ok() const { return m_content.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& value() const& { return std::get<0>(m_content); }
    [[nodiscard]] T& value() & { return std::get<0>(m_content); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(m_content)); }
    [[nodiscard]] const E& error() const& { return std::get<1>(m_content); }
    [[nodiscard]] E&& error() && { return std::get<1>(std::move(m_content)); }

    [[nodiscard]] const T* operator->() const { return &value(); }
    [[nodiscard]] T* operator->() { return &value(); }
    [[nodiscard]] const T& operator*() const& { return value(); }
    [[nodiscard]] T& operator*() & { return value(); }

    bool operator==(const Result&) const = default;

private:
    std::variant<T, E> m_content;
};

/// The success of a call that has no value to return.
struct Done
{
    bool operator==(const Done&) const = default;
};
