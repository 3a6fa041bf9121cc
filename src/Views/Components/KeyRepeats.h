#pragma once

#include <optional>

class QKeyEvent;

/// Tells the repeats of a key held down from new strokes of it. Held down, a key of an X keyboard
/// repeats as a release and a press at one time of the X server. Qt marks them as repeats only when
/// the press has already arrived as it reads the release, which it often has not: a press from the
/// keyboard at the very time of the release before it is a repeat all the same. (Events a program
/// makes itself carry no scan code, nor such a time.)
class KeyRepeats
{
public:
    /// Whether `key`, a press or a release, repeats a key held down; a release from the keyboard is
    /// remembered, to tell the press that may come at its time.
    [[nodiscard]] bool follow(const QKeyEvent& key);

private:
    struct Release
    {
        int key = 0;
        unsigned long long timestamp = 0;
    };

    std::optional<Release> m_lastRelease;
};
