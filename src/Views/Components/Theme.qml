pragma Singleton
import QtQuick

// Dark appearance shared by every window.
QtObject {
    readonly property color windowBackground: "#121216"
    readonly property color surface: "#1c1c22"
    readonly property color primaryText: "#f2f2f5"
    readonly property color secondaryText: "#a0a0ab"
    readonly property color errorBackground: "#5c1f24"
}
