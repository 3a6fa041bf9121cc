#pragma once

#include "App/AppContainer.h"
#include "Models/StopSwitch.h"
#include "Services/Library/DuplicateFinder.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <qqmlintegration.h>

class VlcInstance;

/// The duplicates sheet: analyses the library off the interface thread, lets the user check the
/// copies to drop (never the best one) and sends them to the Trash through the store, which spares
/// the files a download still uses. Each copy shows its folder, and its resolution, read from the
/// file through libVLC where the name does not tell it.
class DuplicatesSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// Gives the sheet the program's libVLC instance, which reads the copies' pictures.
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY storeChanged FINAL)
    Q_PROPERTY(QVariantList groups READ groupRows NOTIFY groupsChanged FINAL)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY scanningChanged FINAL)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY scanningChanged FINAL)
    Q_PROPERTY(QStringList selected READ selectedPaths NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY groupsChanged FINAL)

public:
    /// Gives the libVLC instance, made on first use; none when libVLC cannot start. Any thread.
    using VideoLibrary = std::function<VlcInstance*()>;

    /// libVLC's parse of one copy gives up after this.
    static constexpr std::chrono::milliseconds PictureReadingTime { 3000 };
    /// One analysis reads pictures for this long at most; the copies left show "?", unread.
    static constexpr std::chrono::milliseconds PictureReadingBudget { 20000 };

    explicit DuplicatesSheet(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    /// In place of the container's instance; none reads resolutions from the names alone.
    void setVideoLibrary(VideoLibrary library) { m_library = std::move(library); }

    [[nodiscard]] const QList<DuplicateGroup>& groups() const { return m_groups; }
    [[nodiscard]] QVariantList groupRows() const;
    [[nodiscard]] bool isScanning() const { return m_scanning; }
    [[nodiscard]] bool hasScanned() const { return m_hasScanned; }
    [[nodiscard]] const QSet<QString>& selected() const { return m_selected; }
    [[nodiscard]] QStringList selectedPaths() const;
    /// Bytes freed by the checked files that belong to a group.
    [[nodiscard]] qint64 reclaimable() const;
    /// "2 fichiers · 3,1 Go", or empty when nothing is checked.
    [[nodiscard]] QString selectionSummary() const;
    [[nodiscard]] bool canSelectAll() const { return !m_groups.isEmpty(); }

    /// The analysis the sheet runs when first shown; later showings keep their result.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> scan();
    /// Checks or unchecks a copy; the best copy of a group stays unchecked.
    Q_INVOKABLE void setChecked(const QString& path, bool checked);
    /// Checks every copy but the best of each group, replacing the current choice.
    Q_INVOKABLE void selectAllButBest();
    /// Moves the checked files to the Trash, reports it, then rescans and analyses again.
    Q_INVOKABLE void trashSelected();

    /// "720p", "1080p", "4K", a smaller picture's "576p", or "?" when unknown.
    [[nodiscard]] static QString resolutionLabel(int resolution);

Q_SIGNALS:
    void storeChanged();
    void groupsChanged();
    void scanningChanged();
    void selectionChanged();

private:
    [[nodiscard]] bool isBest(const QString& path) const;
    /// One analysis's reader of pictures, under its own budget; none without libVLC.
    [[nodiscard]] DuplicateFinder::PictureReader pictureReader() const;

    QPointer<LibraryStore> m_store;
    QPointer<AppContainer> m_container;
    VideoLibrary m_library;
    QList<DuplicateGroup> m_groups;
    bool m_scanning = false;
    bool m_hasScanned = false;
    QSet<QString> m_selected;
    StopSwitch m_stop; ///< stops the pass under way when the sheet goes: nobody would read its result
};
