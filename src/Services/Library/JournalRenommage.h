#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

class Clock;

/// Remembers every file the program renamed ("renommages.json" in the support folder, the newest
/// 1000 entries) so that the user can give a file its former name back. Moves files only on undo;
/// never touches the database. One instance for the whole run, used from the GUI thread only.
class JournalRenommage
{
public:
    /// One rename: the file's absolute path before and after, when, and the title it belongs to.
    struct Entree
    {
        QUuid id;
        QString avant;
        QString apres;
        QDateTime quand;
        QString titre;

        [[nodiscard]] QJsonValue toJson() const;
        [[nodiscard]] static Result<Entree, JsonError> fromJson(const QJsonValue& value);

        bool operator==(const Entree&) const = default;
    };

    /// The library folders at the moment of an undo: a file is only ever moved back inside them.
    using LibraryFolders = std::function<QStringList()>;

    /// The most entries kept: older ones are dropped as new ones come.
    static constexpr qsizetype Capacity = 1000;

    /// Loads `filePath` (by default "renommages.json" in the support folder); a missing or damaged
    /// file gives an empty journal.
    JournalRenommage(Clock& clock, LibraryFolders libraryFolders, QString filePath = defaultFilePath());

    JournalRenommage(const JournalRenommage&) = delete;
    JournalRenommage& operator=(const JournalRenommage&) = delete;

    [[nodiscard]] static QString defaultFilePath();

    /// Records one rename, dated now, and saves the journal at once.
    void noter(const QString& avant, const QString& apres, const QString& titre);

    /// The entries that can be undone now, newest first.
    [[nodiscard]] QList<Entree> annulables() const;

    /// Gives the file of `entree` its former name back; true when it did.
    bool annuler(const Entree& entree);

    /// Every entry, oldest first.
    [[nodiscard]] const QList<Entree>& entrees() const { return m_entrees; }

private:
    void load();
    void enregistrer() const;
    /// The entry's paths are plain absolute paths inside a library folder and a regular file lies
    /// at its new path with nothing at its old one: the file may be moved back.
    [[nodiscard]] bool canUndo(const Entree& entree) const;

    Clock& m_clock;
    LibraryFolders m_libraryFolders;
    QString m_filePath;
    QList<Entree> m_entrees;
};
