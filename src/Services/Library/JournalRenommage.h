#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class Clock;

/// Remembers every file the program renamed ("renommages.json" in the support folder, readable by
/// the user alone, the newest 1000 entries) so that the user can give a file its former name back.
/// A rename is written down as intended before the file moves and concluded once the move is done,
/// so that a crash in between can be finished or rolled back at the next launch; an undo is written
/// down the same way. Changes are appended to a file beside it ("renommages.json.suite"), folded into
/// the whole list once they weigh as much as it, after the next load (off the interface thread, and
/// only when there are any) and when the journal closes. Entries this build cannot read are kept as
/// they were, apart from the others. A video's companions
/// (its subtitle files) are entries of their own that name the video's: they go back with it and are offered on their
/// own only once it is gone from the journal. Moves files only on undo; never touches the database. One instance for
/// the whole run; its calls may come from any thread.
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
        bool enCours = false; ///< written down before the move and not concluded yet
        bool retour = false; ///< an undo written down before the file moved back, not concluded yet
        QUuid compagnonDe; ///< the entry of the video this file went with; null for a video's own

        [[nodiscard]] QJsonValue toJson() const;
        [[nodiscard]] static Result<Entree, JsonError> fromJson(const QJsonValue& value);

        bool operator==(const Entree&) const = default;
    };

    /// One move about to be made.
    struct Deplacement
    {
        QString avant;
        QString apres;
        /// For a video's companion, the place in the same list of the video's move, which comes first.
        std::optional<qsizetype> compagnonDe;
    };

    /// A companion on its way back: its entry and its resolved paths.
    struct RetourCompagnon
    {
        Entree entree;
        Deplacement chemins;
    };

    /// What went back with a file given its former name.
    struct Retour
    {
        qsizetype compagnons = 0; ///< its subtitles that went back with it
        /// Those left as they are, each named with why: "« B.fr.srt » (n'est plus un fichier ordinaire)".
        QStringList laisses;

        bool operator==(const Retour&) const = default;
    };

    /// The library folders at the moment of an undo: a file is only ever moved back inside them.
    using LibraryFolders = std::function<QStringList()>;

    /// The most entries kept: older ones are dropped as new ones come.
    static constexpr qsizetype Capacity = 1000;

    /// Loads `filePath` (by default "renommages.json" in the support folder); a missing or damaged
    /// file gives an empty journal.
    JournalRenommage(Clock& clock, LibraryFolders libraryFolders, QString filePath = defaultFilePath());

    ~JournalRenommage();
    JournalRenommage(const JournalRenommage&) = delete;
    JournalRenommage& operator=(const JournalRenommage&) = delete;

    [[nodiscard]] static QString defaultFilePath();
    [[nodiscard]] const QString& filePath() const { return m_filePath; }

    /// Records one rename, dated now, and saves the journal at once (a failed save is silent).
    void noter(const QString& avant, const QString& apres, const QString& titre);

    /// Writes down moves about to be made, before any of them happens, and saves at once; their ids,
    /// or the reason the journal could not be saved (then nothing may be moved).
    [[nodiscard]] Result<QList<QUuid>, QString> prevoir(const QList<Deplacement>& moves, const QString& titre);
    /// Concludes moves written down by `prevoir`: those done become ordinary entries, the others are
    /// forgotten. Saves once.
    void conclure(const QList<QUuid>& faits, const QList<QUuid>& abandonnes);
    /// The moves written down and never concluded (a crash came in between), oldest first.
    [[nodiscard]] QList<Entree> enCours() const;

    /// The entries that can be undone now, newest first; a companion whose video's entry is still
    /// in the journal goes back with it and is not one of them.
    [[nodiscard]] QList<Entree> annulables() const;

    /// Gives the file of `entree` and its companions their former names back, and says how many
    /// companions went with it and which it left (removed since, or no longer a regular file); or says in French why
    /// not (a clause in lower case: "le nom « x.mkv » est déjà pris dans son dossier"), and the entries stay. The undo
    /// is written down before anything moves; the companions go back first, then the file, then `suivre` (when given)
    /// carries the file's records along: should any of these fail, what moved goes back to the new
    /// names, so that a video and its subtitles keep one name. Every refusal is logged.
    Result<Retour, QString> annuler(const Entree& entree, const std::function<bool()>& suivre = {});
    /// The undos written down and never concluded (a crash came in between), oldest first.
    [[nodiscard]] QList<Entree> retoursEnCours() const;
    /// Concludes undos left open by a crash: those whose file went back are forgotten, the others
    /// can be undone again. Saves once.
    void conclureRetours(const QList<QUuid>& faits, const QList<QUuid>& restes);

    /// Every entry, oldest first.
    [[nodiscard]] QList<Entree> entrees() const;

private:
    /// How soon a change must be on disk: before the files it announces move, or whenever, since
    /// the next launch draws it again from where the files lie.
    enum class Durability { beforeMoving, lazy };

    /// Reads the whole list and replays the changes written since; writes nothing.
    void load();
    /// Folds the changes read at the load into the whole list, when there were any.
    void fold();
    [[nodiscard]] QString suitePath() const;
    /// Appends and keeps the newest `Capacity` entries: moves not concluded and the newest title's
    /// entries are never dropped.
    void append(QList<Entree> added);
    /// The entries of one title's rename, which become the newest.
    void appendTitle(QList<Entree> added);
    /// Writes down that the file of `entree` and `compagnons` are about to go back; why not when
    /// that cannot be saved.
    [[nodiscard]] Result<Done, QString> prevoirRetour(const Entree& entree, const QList<RetourCompagnon>& compagnons);
    /// The companions of `entree` that go back with it, or why one still there cannot; those with
    /// nothing to bring back are named in `laisses`.
    [[nodiscard]] Result<QList<RetourCompagnon>, QString> compagnonsDuRetour(
        const Entree& entree, const QStringList& roots, QStringList& laisses) const;
    [[nodiscard]] Result<Retour, QString> rendreSonNom(const Entree& entree, const std::function<bool()>& suivre);
    /// Brings the companions back in order, up to the first that cannot go (`why` then says why);
    /// how many went.
    [[nodiscard]] static qsizetype ramenerCompagnons(const QList<RetourCompagnon>& compagnons, QString& why);
    /// After a failure (`why`), sends the first `count` companions to their new names again and
    /// concludes the undo as not done; a companion that cannot go keeps its former name, its entry
    /// goes, and it is named after `why`.
    [[nodiscard]] QString renvoyerCompagnons(
        const QList<RetourCompagnon>& compagnons, qsizetype count, QString why, const QList<QUuid>& all);
    /// Concludes what `marque` says is under way: the entries of `partis` leave, those of `gardes`
    /// lose the mark. Saved whenever: the next launch draws the conclusion again if it is lost.
    void conclureMarque(bool Entree::*marque, const QList<QUuid>& partis, const QList<QUuid>& gardes);
    /// The entries carrying `marque`, oldest first.
    [[nodiscard]] QList<Entree> marquees(bool Entree::*marque) const;
    /// Writes what changed since `before`: appended, or the whole list once the changes weigh as
    /// much as it.
    [[nodiscard]] Result<Done, QString> enregistrer(const QList<Entree>& before, Durability durability);
    /// Writes the whole list and drops the changes appended since.
    [[nodiscard]] Result<Done, QString> ecrireTout();
    /// The entry's paths, resolved through every link, when they are plain absolute paths whose
    /// folders lie inside one of `roots` (resolved too), a regular file lies at the new path and
    /// nothing at the old one: the file may be moved back between them. Otherwise why not.
    [[nodiscard]] static Result<Deplacement, QString> undoable(const Entree& entree, const QStringList& roots);
    [[nodiscard]] QStringList resolvedLibraryFolders() const;

    Clock& m_clock;
    LibraryFolders m_libraryFolders;
    QString m_filePath;
    mutable QMutex m_lock; ///< guards `m_entrees` and the files
    qint64 m_wholeBytes = 0; ///< the size of the whole list on disk
    qint64 m_suiteBytes = 0; ///< the size of the changes appended since
    bool m_foldPending = false; ///< changes read at the load are still apart from the whole list
    QFuture<void> m_folding; ///< that fold, off the interface thread
    QList<Entree> m_entrees;
    /// Entries this build cannot read (written by another version), kept as they were and written
    /// back with the list: never offered, never dropped.
    QJsonArray m_misDeCote;
    QSet<QUuid> m_newest; ///< the entries of the newest title's rename
};
