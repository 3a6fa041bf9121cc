#pragma once

#include "SidebarPresentation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

class AppSettings;
class Clock;

/// The main window's sidebar presentation as the window drives it: follows the auto-hide setting,
/// starts a peek when the pointer reaches the left edge, ends it half a second after the pointer left
/// the sidebar unless the pointer is still near the window's left edge, and pins or unpins on the
/// floating chrome's toggle.
class SidebarPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged FINAL)
    /// The sidebar column shows (both columns of the split view).
    Q_PROPERTY(bool shown READ shown NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool wanted READ wanted NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool peeking READ peeking NOTIFY presentationChanged FINAL)
    /// The tooltip of the floating chrome's sidebar toggle.
    Q_PROPERTY(QString toggleHelp READ toggleHelp NOTIFY presentationChanged FINAL)
    /// Where the pointer is, as the window's content last saw it.
    Q_PROPERTY(bool pointerInside MEMBER m_pointerInside FINAL)
    Q_PROPERTY(qreal pointerX MEMBER m_pointerX FINAL)

public:
    /// How long the pointer must stay away from the sidebar before a peek ends.
    static constexpr std::chrono::milliseconds LeaveDelay { 500 };
    /// A pointer at most this far from the window's left edge keeps a peek open.
    static constexpr qreal NearEdge = 320;

    explicit SidebarPresenter(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    /// Applies the auto-hide setting at once, then follows its changes.
    void setSettings(AppSettings* settings);
    /// The clock of peeks and of the leave check; the system clock until a test gives its own.
    void useClock(Clock& clock) { m_clock = &clock; }

    [[nodiscard]] const SidebarPresentation& presentation() const { return m_presentation; }
    [[nodiscard]] bool shown() const { return m_presentation.isShown(); }
    [[nodiscard]] bool wanted() const { return m_presentation.wanted; }
    [[nodiscard]] bool peeking() const { return m_presentation.peeking; }
    [[nodiscard]] QString toggleHelp() const;

    /// The pointer entered the hover strip at the window's left edge.
    Q_INVOKABLE void stripEntered();
    /// The pointer entered or left the sidebar column.
    Q_INVOKABLE void sidebarHovered(bool hovered);
    Q_INVOKABLE void togglePinning();
    /// The user collapsed (false) or opened (true) the sidebar column by dragging its divider.
    Q_INVOKABLE void columnDragged(bool shown);

Q_SIGNALS:
    void settingsChanged();
    void presentationChanged();

private:
    template <typename Change> void update(Change change);
    void applySetting();
    [[nodiscard]] QCoro::Task<> leaveCheck(quint64 generation);
    [[nodiscard]] bool pointerIsNearSidebar() const;

    QPointer<AppSettings> m_settings;
    Clock* m_clock;
    SidebarPresentation m_presentation;
    bool m_pointerInside = false;
    qreal m_pointerX = 0;
    quint64 m_leaveChecks = 0; ///< bumped by every hover change: a pending check then ends unused
};
