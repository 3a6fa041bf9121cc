#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

Q_MOC_INCLUDE("App/AppState.h")

class AppState;

/// The toolbar search field's behaviour: opening, closing and when it takes the keyboard focus. The
/// field is expanded while open or while the global search text is not empty; each time it becomes
/// expanded it asks for the focus 40 ms later, and so does each request of the navigation state
/// (Ctrl+F), open or not, with its text chosen. The text itself is the navigation state's.
class SearchFieldState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged FINAL)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged FINAL)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged FINAL)

public:
    static constexpr std::chrono::milliseconds FocusDelay { 40 };

    explicit SearchFieldState(QObject* parent = nullptr);

    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] bool isOpen() const { return m_isOpen; }
    [[nodiscard]] bool expanded() const;

    /// A click on the field.
    Q_INVOKABLE void open();
    /// Return in the text field: remembers the search; the field stays open.
    Q_INVOKABLE void submit();
    /// Escape: empties a field with text and keeps it open for another search; an empty field
    /// drops the focus and closes.
    Q_INVOKABLE void escape();
    /// The clear button: empties the text, drops the focus and closes.
    Q_INVOKABLE void clear();
    /// A click elsewhere in the window: closes only an empty field.
    Q_INVOKABLE void clickedOutside();

Q_SIGNALS:
    void appStateChanged();
    void isOpenChanged();
    void expandedChanged();
    /// The text field should take the keyboard focus; `selectingText`: with its text chosen, so that
    /// what is typed next replaces it.
    void focusRequested(bool selectingText);
    /// The text field should give the keyboard focus up.
    void focusReleased();

private:
    void setOpen(bool open);
    void followExpanded();
    void takeFocusRequest();
    void askForFocus();

    QPointer<AppState> m_appState;
    bool m_isOpen = false;
    bool m_wasExpanded = false;
    bool m_selectsText = false; ///< the focus request waiting chooses the text
    QTimer m_focusDelay;
};
