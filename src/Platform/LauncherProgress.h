#pragma once

/// The progress bar that the desktop's dock or task bar draws on the program's launcher icon.
class LauncherProgress
{
public:
    virtual ~LauncherProgress() = default;
    /// Shows `fraction` (0 to 1) on the launcher icon.
    virtual void showProgress(double fraction) = 0;
    /// Removes the bar (and any count badge).
    virtual void hideProgress() = 0;
};
