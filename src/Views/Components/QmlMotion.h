#pragma once

#include "Design/Motion.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// One shared animation as QML reads it: `duration` in milliseconds and `easing`.
class QmlMotionCurve : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int duration READ duration CONSTANT FINAL)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT FINAL)

public:
    QmlMotionCurve(MotionCurve curve, QObject* parent);

    [[nodiscard]] int duration() const { return int(m_curve.duration.count()); }
    [[nodiscard]] QEasingCurve easing() const { return m_curve.easing; }

private:
    const MotionCurve m_curve;
};

/// `Motion` in QML: the shared animations. `MotionAnimation { motion: Motion.hover }` runs one;
/// any animation can also take `duration` and `easing` from it.
class QmlMotion : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON

    Q_PROPERTY(QmlMotionCurve* hover MEMBER m_hover CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* appear MEMBER m_appear CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* smooth MEMBER m_smooth CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* drop MEMBER m_drop CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* panel MEMBER m_panel CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* cinematic MEMBER m_cinematic CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* tvFocus MEMBER m_tvFocus CONSTANT FINAL)
    Q_PROPERTY(QmlMotionCurve* tvRails MEMBER m_tvRails CONSTANT FINAL)

public:
    explicit QmlMotion(QObject* parent = nullptr);

private:
    QmlMotionCurve* m_hover;
    QmlMotionCurve* m_appear;
    QmlMotionCurve* m_smooth;
    QmlMotionCurve* m_drop;
    QmlMotionCurve* m_panel;
    QmlMotionCurve* m_cinematic;
    QmlMotionCurve* m_tvFocus;
    QmlMotionCurve* m_tvRails;
};
