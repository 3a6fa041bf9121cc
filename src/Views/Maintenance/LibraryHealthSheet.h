#pragma once

#include "App/AppContainer.h"
#include "Maintenance/FilesInUse.h"
#include "Maintenance/LibraryExamination.h"
#include "Models/StopSwitch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Library/JournalRenommage.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <qqmlintegration.h>

/// "État de la médiathèque": what the library's records and the files on disk say about each other
/// (hollow files, missing files, videos in no title, copies of one work as the duplicates sheet
/// finds them, film records holding several videos) and the renames that can still be undone. Changes nothing but a
/// rename the user undoes. A hollow file a download still writes is shown as such, not as an abandoned one.
class LibraryHealthSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// Whose files in use are told apart from abandoned ones; none in a program without downloads.
    Q_PROPERTY(DownloadEngine* downloads READ downloads WRITE setDownloads NOTIFY storeChanged FINAL)
    /// Gives the sheet the program's rename journal.
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY storeChanged FINAL)
    Q_PROPERTY(bool isExamining READ isExamining NOTIFY examiningChanged FINAL)
    Q_PROPERTY(bool hasExamined READ hasExamined NOTIFY examiningChanged FINAL)
    /// The anomaly cards in order, those with something to show: `kind` ("files" or "groups"),
    /// `title`, `subtitle`, `rows` and, for files, `more` (the line under the 40 rows shown).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY anomaliesChanged FINAL)
    /// The renames that can be undone: `id`, `current`, `former`, `date`, and `refusal`, why the
    /// user's undo of it failed (empty while none did).
    Q_PROPERTY(QVariantList renames READ renameRows NOTIFY renamesChanged FINAL)
    Q_PROPERTY(QString renamesTitle READ renamesTitle NOTIFY renamesChanged FINAL)

public:
    /// Rows shown at most in a card of single files.
    static constexpr qsizetype MaxFileRows = 40;

    explicit LibraryHealthSheet(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] DownloadEngine* downloads() const { return m_inUse.engine(); }
    void setDownloads(DownloadEngine* downloads);
    /// In place of the download engine.
    void setFilesInUse(FilesInUse::Provider provider) { m_inUse.setProvider(std::move(provider)); }
    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    /// The renames offered for undoing; none shows no rename.
    void setJournal(JournalRenommage* journal) { m_journal = journal; }

    [[nodiscard]] bool isExamining() const { return m_examining; }
    [[nodiscard]] bool hasExamined() const { return m_examined; }
    [[nodiscard]] const QList<VideoFile>& hollow() const { return m_pass.hollow; }
    [[nodiscard]] const QList<VideoFile>& missing() const { return m_pass.missing; }
    [[nodiscard]] const QList<VideoFile>& strays() const { return m_strays; }
    [[nodiscard]] const QList<DuplicateGroup>& copies() const { return m_copies; }
    [[nodiscard]] const QList<LibraryExamination::FileGroup>& mixed() const { return m_mixed; }
    [[nodiscard]] const QList<JournalRenommage::Entree>& undoable() const { return m_undoable; }
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] QVariantList renameRows() const;
    [[nodiscard]] QString renamesTitle() const;

    /// The examination the sheet runs when first shown.
    Q_INVOKABLE void start();
    /// "Réexaminer": a new examination, unless one runs.
    Q_INVOKABLE void reexamine();
    [[nodiscard]] QCoro::Task<> examine();
    /// "Rendre son nom": moves the file back to its former name, its record following it, then
    /// rescans without waiting; when it cannot, the entry says why and stays until the next
    /// examination.
    Q_INVOKABLE void undo(const QString& id);
    /// The same, returning once the file is back (or left as it was).
    [[nodiscard]] QCoro::Task<> giveNameBack(QString id);
    /// Shows the file selected in the file manager.
    Q_INVOKABLE static void reveal(const QString& path);

Q_SIGNALS:
    void storeChanged();
    void examiningChanged();
    void anomaliesChanged();
    void renamesChanged();

private:
    [[nodiscard]] QVariantMap fileCard(
        const QString& title, const QString& subtitle, const QList<VideoFile>& files, bool withSize) const;
    void readUndoable();

    QPointer<LibraryStore> m_store;
    FilesInUse m_inUse;
    QPointer<AppContainer> m_container;
    JournalRenommage* m_journal = nullptr; ///< lives as long as the program
    bool m_examining = false;
    bool m_examined = false;
    LibraryExamination::FilePass m_pass;
    QList<VideoFile> m_strays;
    QList<DuplicateGroup> m_copies;
    QList<LibraryExamination::FileGroup> m_mixed;
    HeldFiles m_held; ///< what was in use when the last examination ended
    QList<JournalRenommage::Entree> m_undoable;
    QSet<QUuid> m_undoing; ///< the entries whose undo runs: a second click does nothing
    QHash<QUuid, QString> m_refusals; ///< why the user's undo of an entry failed, until the next examination
    StopSwitch m_stop; ///< stops the pass under way when the sheet goes: nobody would read its result
};
