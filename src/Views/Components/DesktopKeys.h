#pragma once

#include "KeyRepeats.h"
#include "WindowKeyFilter.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The keys of a Linux desktop that Qt Quick leaves to the program, for the window it is placed in.
/// Return and Enter press the focused button as Space does (a button that reads Return itself keeps
/// it; in a field, Return still goes to the form around it), once a stroke: held down, the key
/// presses no button its first press did not (the one a closing sheet gives the focus back to).
/// Space acts once a stroke too, unless it types into a field.
/// Tab and Shift+Tab go through the cards of rows and grids in reading order, and the control they
/// reach is brought into view.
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
    [[nodiscard]] bool pressButton(const QKeyEvent& key, bool repeated);
    [[nodiscard]] bool releaseButton(bool repeated);
    [[nodiscard]] bool holdSpace(const QKeyEvent& key);
    [[nodiscard]] bool tab(QKeyEvent& key);

    QPointer<QQuickItem> m_pressed; ///< the button Return holds down
    KeyRepeats m_repeats;
    bool m_spaceTypes = false; ///< the stroke of Space under way began in a text field
    bool m_delivering = false;
};
