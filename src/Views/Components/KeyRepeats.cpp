/*
 * Tells a held key's repeats from new strokes, including unmarked ones that come as a release and
 * a press with one timestamp.
 */
#include "KeyRepeats.h"

#include <QKeyEvent>

bool KeyRepeats::follow(const QKeyEvent& key)
{
    // Key events built in code without a scan code leave the remembered release alone.
    const bool fromKeyboard = key.nativeScanCode() != 0;
    if (key.type() == QEvent::KeyRelease) {
        if (fromKeyboard)
            m_lastRelease = Release { key.key(), key.timestamp() };
        return key.isAutoRepeat();
    }
    return key.isAutoRepeat()
        || (fromKeyboard && m_lastRelease && m_lastRelease->key == key.key()
            && m_lastRelease->timestamp == key.timestamp());
}
