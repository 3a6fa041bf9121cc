#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

class LauncherProgress;

/// The download progress on the program's icon: a bar drawn near the bottom of the themed icon and
/// installed as the application icon, and the launcher's own progress bar. The icon the application
/// shows that this object did not draw itself (the themed icon painted at launch or after a theme
/// change) is the base the bar is drawn over and the icon put back when the bar goes. The drawing is
/// redone only when the whole percentage changes. GUI thread only.
class DockProgress
{
public:
    explicit DockProgress(LauncherProgress& launcher);

    DockProgress(const DockProgress&) = delete;
    DockProgress& operator=(const DockProgress&) = delete;

    /// Shows `progress` (0 to 1; below 0 or not a number counts as 0, above 1 as 1) in `accent`.
    void show(double progress, const QColor& accent);
    /// Removes the bar and puts the base icon back.
    void clear();

    /// The whole percentage on the icon; -1 when no bar is drawn.
    [[nodiscard]] int lastRendered() const { return m_lastRendered; }

    /// The whole percentage shown for `progress`, halves rounded up.
    [[nodiscard]] static int percentage(double progress);
    /// `base` in a 512 × 512 square with the bar for `percent` over it.
    [[nodiscard]] static QImage draw(const QImage& base, int percent, const QColor& accent);

private:
    void adoptReplacedIcon();
    void install(const QIcon& icon);

    LauncherProgress& m_launcher;
    QIcon m_baseIcon;
    qint64 m_installedKey = 0; ///< cache key of the icon this object installed last
    int m_lastRendered = -1;
};
