#pragma once

#include "WindowKeyFilter.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The keys of a Linux desktop that Qt Quick leaves to the program, for the window it is placed in.
/// Return and Enter press the focused button as Space does (a button that reads Return itself keeps
/// it; in a field, Return still goes to the form around it). Tab and Shift+Tab go through the cards
/// of rows and grids in reading order, and the control they reach is brought into view.
class DesktopKeys : public WindowKeyFilter
{
    Q_OBJECT
    QML_ELEMENT

public:
    using WindowKeyFilter::WindowKeyFilter;

    /// Whether Return presses `item`: a push button, not a check box, switch, list row or menu entry.
    [[nodiscard]] static bool isPushButton(const QQuickItem& item);

protected:
    bool keyEvent(QKeyEvent& key) override;

private:
    [[nodiscard]] bool pressButton(const QKeyEvent& key);
    [[nodiscard]] bool releaseButton(const QKeyEvent& key);
    [[nodiscard]] bool tab(QKeyEvent& key);

    QPointer<QQuickItem> m_pressed; ///< the button Return holds down
    bool m_delivering = false;
};
