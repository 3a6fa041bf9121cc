import QtQuick
import Vimbo

// A number animation that runs one of the shared motions: MotionAnimation { motion: Motion.hover }.
NumberAnimation {
    required property QtObject motion

    duration: motion.duration
    easing: motion.easing
}
