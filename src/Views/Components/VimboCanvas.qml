import QtQuick
import Vimbo

// The window background: near-black gradient with the accent's glow at the top left.
CanvasGradients {
    accent: Theme.accent
}
