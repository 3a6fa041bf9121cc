#pragma once

#include "Maintenance/FilesInUse.h"
#include "Models/LibraryItem.h"
#include "Models/StopSwitch.h"
#include "Services/Download/DownloadEngine.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <qqmlintegration.h>

/// The sheet of unfinished downloads: files that carry a title's name but hold no video. It reads
/// the first 12 bytes of every library file off the interface thread, lists those found hollow by
/// folder and sends the ones the user checks to the Trash. A file a download still writes is shown
/// as in use and can be neither checked nor trashed.
class IncompleteFilesSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// Whose files in use are spared; none in a program without downloads.
    Q_PROPERTY(DownloadEngine* downloads READ downloads WRITE setDownloads NOTIFY storeChanged FINAL)
    /// Folder cards: `dossier`, `name`, `summary` and `files` (`id`, `path`, `filename`,
    /// `detail`, `inUse`), as the sheet lays them out.
    Q_PROPERTY(QVariantList folders READ folderRows NOTIFY foundChanged FINAL)
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY foundChanged FINAL)
    /// Whether "Tout cocher" would check anything: a found file no download uses.
    Q_PROPERTY(bool canCheckAll READ canCheckAll NOTIFY foundChanged FINAL)
    Q_PROPERTY(bool isExamining READ isExamining NOTIFY examiningChanged FINAL)
    Q_PROPERTY(bool hasExamined READ hasExamined NOTIFY examiningChanged FINAL)
    Q_PROPERTY(QStringList checked READ checkedPaths NOTIFY checkedChanged FINAL)
    /// "2 fichiers · 3,1 Go", or empty when nothing is checked.
    Q_PROPERTY(QString checkedSummary READ checkedSummary NOTIFY checkedChanged FINAL)

public:
    /// One folder of found files, its files sorted by name.
    struct Folder
    {
        QString path;
        QList<VideoFile> files;
    };

    explicit IncompleteFilesSheet(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] DownloadEngine* downloads() const { return m_inUse.engine(); }
    void setDownloads(DownloadEngine* downloads);
    /// In place of the download engine.
    void setFilesInUse(FilesInUse::Provider provider) { m_inUse.setProvider(std::move(provider)); }

    /// The files kept by the last examination, in examination order.
    [[nodiscard]] const QList<VideoFile>& found() const { return m_found; }
    /// Found files by folder: the fullest folder first, files by name (plain comparison).
    [[nodiscard]] QList<Folder> folders() const;
    [[nodiscard]] QVariantList folderRows() const;
    [[nodiscard]] bool hasFiles() const { return !m_found.isEmpty(); }
    [[nodiscard]] bool canCheckAll() const;
    [[nodiscard]] bool isExamining() const { return m_examining; }
    [[nodiscard]] bool hasExamined() const { return m_examined; }
    [[nodiscard]] const QSet<QString>& checked() const { return m_checked; }
    [[nodiscard]] QStringList checkedPaths() const;
    /// Bytes taken by the checked files that the last examination found.
    [[nodiscard]] qint64 checkedBytes() const;
    [[nodiscard]] QString checkedSummary() const;
    /// Whether a download still uses the file (as of the last examination).
    [[nodiscard]] bool isInUse(const QString& path) const { return m_held.isHeld(path); }

    /// The examination the sheet runs when first shown.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> examine();
    /// Checks or unchecks one file; a file in use stays unchecked.
    Q_INVOKABLE void setChecked(const QString& path, bool checked);
    /// "Tout cocher": every found file not in use, replacing the current choice.
    Q_INVOKABLE void checkAll();
    /// "Tout cocher dans ce dossier": adds the folder's files not in use to the choice.
    Q_INVOKABLE void checkFolder(const QString& folder);
    /// Moves the checked files to the Trash, reports it, then rescans and examines again.
    Q_INVOKABLE void trashChecked();
    /// Shows the file selected in the file manager.
    Q_INVOKABLE static void reveal(const QString& path);

Q_SIGNALS:
    void storeChanged();
    void foundChanged();
    void examiningChanged();
    void checkedChanged();

private:
    [[nodiscard]] QVariantMap folderRow(const Folder& folder) const;

    QPointer<LibraryStore> m_store;
    FilesInUse m_inUse;
    QList<VideoFile> m_found;
    HeldFiles m_held; ///< what was in use when the last examination ended
    bool m_examining = false;
    bool m_examined = false;
    QSet<QString> m_checked;
    StopSwitch m_stop; ///< stops the pass under way when the sheet goes: nobody would read its result
};
