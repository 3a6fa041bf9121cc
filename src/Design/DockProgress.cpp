#include "Design/DockProgress.h"

#include "Design/AppIconPainter.h"
#include "Platform/LauncherProgress.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Side = 512; // pixels
// The track, as fractions of the side, measured from the bottom-left corner.
constexpr qreal TrackX = 0.21 * Side;
constexpr qreal TrackY = 0.085 * Side;
constexpr qreal TrackWidth = 0.58 * Side;
constexpr qreal TrackHeight = 0.042 * Side;
constexpr qreal TrackRadius = 0.021 * Side;

QRectF track()
{
    return QRectF(TrackX, Side - TrackY - TrackHeight, TrackWidth, TrackHeight);
}

} // namespace

DockProgress::DockProgress(LauncherProgress& launcher)
    : m_launcher(launcher)
{
}

int DockProgress::percentage(double progress)
{
    if (!(progress >= 0))
        return 0;
    return int(std::round(std::min(progress, 1.0) * 100));
}

QImage DockProgress::draw(const QImage& base, int percent, const QColor& accent)
{
    QImage canvas(Side, Side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, Side, Side), base);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.drawRoundedRect(track(), TrackRadius, TrackRadius);
    // At 0 % a round dot as wide as the bar is high remains.
    QRectF bar = track();
    bar.setWidth(std::max(percent * TrackWidth / 100, TrackHeight));
    painter.setBrush(accent);
    painter.drawRoundedRect(bar, TrackRadius, TrackRadius);
    // Drawn last, the outline also rims the bar.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));
    painter.drawRoundedRect(track(), TrackRadius, TrackRadius);
    return canvas;
}

void DockProgress::show(double progress, const QColor& accent)
{
    adoptReplacedIcon();
    if (m_baseIcon.isNull())
        return;
    const int percent = percentage(progress);
    if (percent == m_lastRendered)
        return;
    m_lastRendered = percent;
    install(QIcon(QPixmap::fromImage(draw(m_baseIcon.pixmap(Side, Side).toImage(), percent, accent))));
    m_launcher.showProgress(percent / 100.0);
}

void DockProgress::clear()
{
    adoptReplacedIcon();
    m_lastRendered = -1;
    if (!m_baseIcon.isNull())
        install(m_baseIcon);
    m_launcher.hideProgress();
}

void DockProgress::adoptReplacedIcon()
{
    const QIcon current = QGuiApplication::windowIcon();
    if (current.isNull() || current.cacheKey() == m_installedKey)
        return;
    // Someone else (the theme's painter) installed this icon: it is the new base, and a bar on
    // screen must be drawn again over it.
    m_baseIcon = current;
    m_installedKey = current.cacheKey();
    m_lastRendered = -1;
}

void DockProgress::install(const QIcon& icon)
{
    AppIconPainter::install(icon);
    m_installedKey = QGuiApplication::windowIcon().cacheKey();
}
