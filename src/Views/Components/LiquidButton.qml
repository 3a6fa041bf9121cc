import QtQuick
import QtQuick.Controls
import Vimbo

// The capsule body of the primary and secondary buttons: a solid or glass surface with a sheen and
// a graded rim, growing slightly under the pointer and shrinking while pressed. With effects
// reduced the surface is flat and the rim goes; the sizes still react.
Button {
    id: control

    property color fill: "white"
    property color foreground: Theme.primaryText
    property bool opaque: false
    // A symbol before the label; none when empty.
    property string symbol
    property real symbolSize: 14

    readonly property bool reduced: Theme.reduceEffects

    hoverEnabled: true
    horizontalPadding: 15
    verticalPadding: 8
    font: Fonts.system(13, Font.Medium)
    scale: down ? 0.965 : (hovered ? 1.02 : 1)
    // A button that cannot be pressed says so.
    opacity: enabled ? 1 : 0.45

    Behavior on scale {
        MotionAnimation { motion: Motion.hover }
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth + (glyph.visible ? glyph.implicitWidth + 6 : 0)
        implicitHeight: Math.max(label.implicitHeight, glyph.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: 6

            SymbolIcon {
                id: glyph
                visible: control.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                size: control.symbolSize
                color: control.foreground
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - (glyph.visible ? glyph.implicitWidth + 6 : 0))
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.foreground
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }

    background: Item {
        implicitHeight: 20
        clip: true

        // The platform's ultra-thin material, under the glass fill.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: !control.opaque && !control.reduced
            color: Qt.rgba(0.16, 0.16, 0.19, 0.45)
        }
        Rectangle {
            objectName: "surface"
            anchors.fill: parent
            radius: height / 2
            color: control.fill
            opacity: control.opaque ? (control.reduced || !control.down ? 1 : 0.86)
                                    : control.reduced ? (control.down ? 0.22 : 0.13)
                                                      : (control.down ? 0.26 : control.hovered ? 0.20 : 0.12)
        }
        // The sheen: white fading downwards, to the centre for glass or while pressed.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: !control.reduced
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(1, 1, 1, control.opaque ? (control.down ? 0.05 : 0.30) : (control.hovered ? 0.26 : 0.16))
                }
                GradientStop {
                    position: control.opaque && !control.down ? 1 : 0.5
                    color: "transparent"
                }
            }
        }
        GradientRim {
            anchors.fill: parent
            visible: !control.reduced
            radius: height / 2
            topColor: Qt.rgba(1, 1, 1, control.hovered ? 0.55 : 0.38)
            middleColor: Qt.rgba(1, 1, 1, 0.06)
            bottomColor: Qt.rgba(0, 0, 0, 0.18)
        }
    }

    // Where the keyboard stands: outside the capsule, where no fill of the accent's colour hides it.
    FocusRing {
        target: control
        radius: height / 2
    }
}
