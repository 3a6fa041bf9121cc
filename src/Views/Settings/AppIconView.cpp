/*
 * Paints the application's window icon into a Qt Quick item, or artwork rendered for the named
 * theme when there is no icon to paint.
 */
#include "AppIconView.h"

#include "Design/AppIconPainter.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMetaEnum>
#include <QPainter>
#include <QQuickWindow>

AppIconView::AppIconView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AppIconView::setTheme(const QString& theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    Q_EMIT themeChanged();
    update();
}

void AppIconView::paint(QPainter* painter)
{
    // The size asked for follows the screen's pixel ratio, 1.0 without a window: an item of 64 by
    // 64 at 1.5 asks for 96 by 96.
    const QSize size = boundingRect().size().toSize() * (window() ? window()->devicePixelRatio() : 1.0);
    QImage icon = QGuiApplication::windowIcon().pixmap(size).toImage();
    if (icon.isNull()) {
        // No icon installed (a test, a screen drawn alone): the artwork in the named accent.
        bool known = false;
        const int value = QMetaEnum::fromType<AppTheme>().keyToValue(m_theme.toLatin1().constData(), &known);
        // A name that is no AppTheme key, the empty one included, falls back to violet.
        icon = AppIconPainter::render(known ? AppTheme(value) : AppTheme::violet);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), icon);
}
