#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// Which menu of the menu bar is open, moved as the desktops move it. A click on a title opens its
/// menu, or closes it when it is the one open; while a menu is open, the pointer over another title
/// opens that one instead. The keys open a menu with its first entry chosen: F10 the first menu,
/// Alt and a title's first letter that title's, and Left or Right in an open menu the one beside it.
class MenuBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList titles READ titles WRITE setTitles NOTIFY titlesChanged FINAL)
    /// The open menu's index; -1 while none is.
    Q_PROPERTY(int openIndex READ openIndex NOTIFY openChanged FINAL)
    /// Whether the open menu was opened by a key: its first entry is chosen.
    Q_PROPERTY(bool byKeyboard READ byKeyboard NOTIFY openChanged FINAL)

public:
    using QObject::QObject;

    [[nodiscard]] const QStringList& titles() const { return m_titles; }
    void setTitles(const QStringList& titles);
    [[nodiscard]] int openIndex() const { return m_open; }
    [[nodiscard]] bool byKeyboard() const { return m_byKeyboard; }

    /// The key that opens a title's menu with Alt: its first letter, without its accent, as
    /// "Alt+M" for "Médiathèque"; none for a title that starts with no letter.
    Q_INVOKABLE static QString mnemonic(const QString& title);

    Q_INVOKABLE void click(int index);
    Q_INVOKABLE void hover(int index);
    /// F10 (index 0) or a title's Alt key.
    Q_INVOKABLE void openByKey(int index);
    /// Left (-1) or Right (1) in the open menu; the first follows the last.
    Q_INVOKABLE void step(int delta);
    /// The menu `index` closed by itself (Escape, a choice, a click elsewhere).
    Q_INVOKABLE void closed(int index);

Q_SIGNALS:
    void titlesChanged();
    void openChanged();

private:
    void open(int index, bool byKeyboard);

    QStringList m_titles;
    int m_open = -1;
    bool m_byKeyboard = false;
};
