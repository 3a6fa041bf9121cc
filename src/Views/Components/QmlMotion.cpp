/*
 * Wraps the shared animation curves in objects QML can read, all made once when the singleton is
 * built and unchanged afterwards.
 */
#include "QmlMotion.h"

QmlMotionCurve::QmlMotionCurve(MotionCurve curve, QObject* parent)
    : QObject(parent)
    , m_curve(std::move(curve))
{
}

// Each curve is a child of this object and is deleted with it, so no destructor is needed.
QmlMotion::QmlMotion(QObject* parent)
    : QObject(parent)
    , m_hover(new QmlMotionCurve(Motion::hover(), this))
    , m_appear(new QmlMotionCurve(Motion::appear(), this))
    , m_smooth(new QmlMotionCurve(Motion::smooth(), this))
    , m_drop(new QmlMotionCurve(Motion::drop(), this))
    , m_panel(new QmlMotionCurve(Motion::panel(), this))
    , m_cinematic(new QmlMotionCurve(Motion::cinematic(), this))
    , m_tvFocus(new QmlMotionCurve(Motion::tvFocus(), this))
    , m_tvRails(new QmlMotionCurve(Motion::tvRails(), this))
{
}
