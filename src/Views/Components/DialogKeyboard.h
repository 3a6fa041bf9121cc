#pragma once

#include "WindowKeyFilter.h"

#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

/// Qt's own file and folder dialogs, drawn where no desktop portal draws them, mark the keyboard's
/// focus with a change of colour at best (the folder list, the path's buttons) or not at all (their
/// button row), and once Tab has left their folder list it never comes back to it. Placed in a
/// window, this gives each control of such a dialog that takes the keyboard's focus the program's
/// focus ring, as the focus reaches it, puts the folder list back in Tab's way, between the path
/// and the buttons, its current folder taking the focus, and gives the button row's focus to its
/// first button.
class DialogKeyboard : public WindowKeyFilter
{
    Q_OBJECT
    QML_ELEMENT

public:
    using WindowKeyFilter::WindowKeyFilter;

    /// Whether `item` lies in one of Qt's file or folder dialogs.
    [[nodiscard]] static bool inQtDialog(const QQuickItem* item);

protected:
    bool keyEvent(QKeyEvent& key) override;
    void windowEntered(QQuickWindow* window) override;

private:
    void focusMoved();
    void passToFirstButton(QQuickItem& row);
    void ring(QQuickItem& item);
    [[nodiscard]] bool tabIntoList(QQuickItem& focused);

    QMetaObject::Connection m_watch;
    QPointer<QQmlComponent> m_ring;
};
