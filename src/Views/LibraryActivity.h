#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class LibraryStore;

/// What the floating chrome shows of the library's work: the pill's text while a scan or a
/// metadata refresh runs (other background work never shows there), and whether a rescan may start.
class LibraryActivity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// The pill shows (the library scans or refreshes its metadata).
    Q_PROPERTY(bool busy READ busy NOTIFY activityChanged FINAL)
    Q_PROPERTY(QString text READ text NOTIFY activityChanged FINAL)

public:
    explicit LibraryActivity(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] bool busy() const;
    /// The scan's step as the store words it, or "Métadonnées " with done/total; empty when idle.
    [[nodiscard]] QString text() const;

    /// The rescan button: a scan the user asked for; nothing while one runs.
    Q_INVOKABLE void rescan();

Q_SIGNALS:
    void storeChanged();
    void activityChanged();

private:
    QPointer<LibraryStore> m_store;
};
