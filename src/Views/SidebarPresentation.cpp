/*
 * Three flags decide the visibility, and each event moves them; `revealedAt` is set and cleared
 * along with `peeking`.
 */
#include "SidebarPresentation.h"

SidebarPresentation::Visibility SidebarPresentation::visibility() const
{
    return autoHide && !wanted && !peeking ? Visibility::detailOnly : Visibility::all;
}

void SidebarPresentation::applySetting(bool autoHideOn)
{
    autoHide = autoHideOn;
    if (!autoHideOn)
        stopPeeking();
}

void SidebarPresentation::startPeek(std::chrono::milliseconds now)
{
    if (!autoHide)
        return;
    // A repeated entry keeps the first start time, so it doesn't prolong the peek's minimum.
    if (!peeking)
        revealedAt = now;
    peeking = true;
}

void SidebarPresentation::endPeek(std::chrono::milliseconds now)
{
    if (!autoHide || wanted)
        return;
    // A peek begun at 1000 ms survives a call at 1449 and ends at 1450.
    if (revealedAt && now - *revealedAt < MinimumPeek)
        return;
    stopPeeking();
}

void SidebarPresentation::togglePinning()
{
    wanted = !wanted;
    if (!wanted)
        stopPeeking();
}

void SidebarPresentation::externalChange(Visibility reported)
{
    // During a peek, a report of `all` would otherwise pin the sidebar.
    if (reported == visibility())
        return;
    if (reported == Visibility::detailOnly) {
        wanted = false;
        stopPeeking();
    } else {
        wanted = true;
    }
}

void SidebarPresentation::stopPeeking()
{
    peeking = false;
    revealedAt.reset();
}
