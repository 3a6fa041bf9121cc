#pragma once

class QQuickItem;

/// Tab through the rows and grids of cards as they read. Qt's focus chain follows the order in
/// which an item view made its delegates, not their indices (a row scrolled back, a title added in
/// front), and never reaches a delegate the view has not made yet; and nothing scrolls to the
/// control the focus reaches, which may lie in a view's cache, out of sight.
namespace ReadingOrder {

/// Before Tab (`forward`) or Shift+Tab leaves `from`: puts the delegates of every item view of its
/// window in the order of their indices, and has a view make the delegate the move should reach
/// where it had not made it yet (the next or previous one, or the first or last of a view entered).
void prepare(QQuickItem& from, bool forward);

/// Scrolls each view and page around `item`, innermost first, until it shows whole.
void reveal(QQuickItem& item);

} // namespace ReadingOrder
