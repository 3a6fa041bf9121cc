#pragma once

#include <QObject>
#include <QPointer>

class LibraryStore;

/// Whether a screen still awaits the library's first load: on when the store loads an empty list as
/// the screen is given it, off for good once titles arrive or that load ends. Until then an empty
/// list says nothing of the library, so the screens show that it loads rather than their empty
/// states; a later load of an empty library keeps the empty states.
class FirstLoadWatch : public QObject
{
    Q_OBJECT

public:
    explicit FirstLoadWatch(QObject* parent = nullptr);

    /// Follows `store` from now on; none awaits nothing.
    void watch(LibraryStore* store);
    [[nodiscard]] bool awaiting() const { return m_awaiting; }

Q_SIGNALS:
    void awaitingChanged();

private:
    void update();

    QPointer<LibraryStore> m_store;
    bool m_awaiting = false;
};
