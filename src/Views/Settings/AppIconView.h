#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// The program's icon as installed now (the window icon painted in the accent colour); `theme`
/// is only there to repaint it when the accent changes.
class AppIconView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged FINAL)

public:
    explicit AppIconView(QQuickItem* parent = nullptr);

    [[nodiscard]] QString theme() const { return m_theme; }
    void setTheme(const QString& theme);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void themeChanged();

private:
    QString m_theme;
};
