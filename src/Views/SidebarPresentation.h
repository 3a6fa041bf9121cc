#pragma once

#include <chrono>
#include <optional>

/// Whether the main window's sidebar shows: pinned open by the user, shown for a moment because the
/// pointer reached the window's left edge, or hidden by the auto-hide setting. A plain value: the
/// main window keeps one and applies every transition to it in one assignment.
struct SidebarPresentation
{
    /// The split view's columns: the detail column alone, or the sidebar beside it.
    enum class Visibility { detailOnly, all };

    /// A peek younger than this is never ended by the pointer leaving.
    static constexpr std::chrono::milliseconds MinimumPeek { 450 };

    bool wanted = false; ///< the user pinned the sidebar open
    bool peeking = false; ///< shown for the moment after the pointer reached the left edge
    bool autoHide = true; ///< the auto-hide setting as last applied
    /// When the current peek began, on the monotonic clock; none when no peek is under way.
    std::optional<std::chrono::milliseconds> revealedAt;

    [[nodiscard]] Visibility visibility() const;
    [[nodiscard]] bool isShown() const { return visibility() == Visibility::all; }

    /// The auto-hide setting changed (or is applied for the first time); turning it off ends a peek.
    void applySetting(bool autoHideOn);
    /// The pointer entered the hover strip at the window's left edge.
    void startPeek(std::chrono::milliseconds now);
    /// The pointer stayed away from the sidebar; a peek younger than `MinimumPeek` survives.
    void endPeek(std::chrono::milliseconds now);
    /// The floating chrome's toggle: unpinning also ends a peek.
    void togglePinning();
    /// A visibility the split view reports by itself (the user collapsed or opened the column).
    void externalChange(Visibility reported);

    bool operator==(const SidebarPresentation&) const = default;

private:
    void stopPeeking();
};
