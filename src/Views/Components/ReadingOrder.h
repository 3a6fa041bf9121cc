#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>

/// Tab through the rows and grids of cards as they read. Qt's focus chain follows the order in
/// which an item view made its delegates, not their indices (a row scrolled back, a title added in
/// front), and never reaches a delegate the view has not made yet; and nothing scrolls to the
/// control the focus reaches, which may lie in a view's cache, out of sight.
namespace ReadingOrder {

/// One move of Tab (`forward`) or Shift+Tab from `from`, made ready: the delegates of every item
/// view of its window are put in the order of their indices, and a view makes the delegate the move
/// should reach where it had not made it yet (the next or previous one, or the first or last of a
/// view entered). While it lives, the delegates a view holds out of use are out of the move's way.
class Move
{
public:
    Move(QQuickItem& from, bool forward);
    ~Move();
    Move(const Move&) = delete;
    Move& operator=(const Move&) = delete;

private:
    QList<QPointer<QQuickItem>> m_setAside; ///< delegates out of use, disabled for the move
};

/// Scrolls each view and page around `item`, innermost first, until it shows whole.
void reveal(QQuickItem& item);

} // namespace ReadingOrder
