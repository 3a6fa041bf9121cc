/*
 * Holds the open menu's index and how it was opened. Clicks, hovers, keys and closings all end in
 * `open`, the one place that changes this pair and announces it.
 */
#include "MenuBarState.h"

void MenuBarState::setTitles(const QStringList& titles)
{
    if (m_titles == titles)
        return;
    m_titles = titles;
    Q_EMIT titlesChanged();
    if (m_open >= m_titles.size())
        open(-1, false);
}

QString MenuBarState::mnemonic(const QString& title)
{
    // Decomposition splits "É" into "E" and a combining accent, so the second `left(1)` keeps the
    // bare letter.
    const QString letter = title.left(1).normalized(QString::NormalizationForm_D).left(1).toUpper();
    if (letter.isEmpty() || letter.front() < u'A' || letter.front() > u'Z')
        return {};
    return QStringLiteral("Alt+") + letter;
}

void MenuBarState::click(int index)
{
    open(index == m_open ? -1 : index, false);
}

void MenuBarState::hover(int index)
{
    if (m_open >= 0 && index != m_open)
        open(index, false);
}

void MenuBarState::openByKey(int index)
{
    open(index, true);
}

void MenuBarState::step(int delta)
{
    if (m_open < 0 || m_titles.isEmpty())
        return;
    const int count = int(m_titles.size());
    // C++ keeps the sign of a remainder, hence the added count: with 5 menus, -1 from index 0
    // gives -1, then 4.
    open(((m_open + delta) % count + count) % count, true);
}

void MenuBarState::closed(int index)
{
    // A closing reported for a menu already replaced by another leaves the new one open.
    if (index == m_open)
        open(-1, false);
}

void MenuBarState::open(int index, bool byKeyboard)
{
    if (index >= m_titles.size())
        index = -1;
    if (index == m_open && byKeyboard == m_byKeyboard)
        return;
    m_open = index;
    m_byKeyboard = index >= 0 && byKeyboard;
    Q_EMIT openChanged();
}
