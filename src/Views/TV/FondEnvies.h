#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// The questionnaire's background: the canvas's dark bottom colour under a glow of `lueur` that
/// fades from the middle of the top edge.
class FondEnvies : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor lueur READ lueur WRITE setLueur NOTIFY lueurChanged FINAL)

public:
    explicit FondEnvies(QQuickItem* parent = nullptr);

    [[nodiscard]] QColor lueur() const { return m_lueur; }
    void setLueur(const QColor& lueur);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lueurChanged();

private:
    QColor m_lueur;
};
