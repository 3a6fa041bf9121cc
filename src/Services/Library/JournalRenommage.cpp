/*
 * Records file renames so that they can be undone, with marks on moves and undos not concluded
 * yet. `prevoir` saves marked entries before the files move and returns their ids; `conclure` then
 * takes these ids, removes the abandoned moves and unmarks those done. `enCours` lists what is
 * still marked, including what a crash left open. One mutex guards the entries: the public methods
 * take it, while `append` and `appendTitle` expect their caller to hold it.
 */
#include "Services/Library/JournalRenommage.h"

#include "Models/FrenchText.h"
#include "Models/JsonDate.h"
#include "Models/StrictJson.h"
#include "Models/Text.h"
#include "Persistence/JSONCoding.h"
#include "Platform/AppPaths.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/NoReplaceMove.h"
#include "Platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <algorithm>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

QJsonValue JournalRenommage::Entree::toJson() const
{
    QJsonObject object {
        { u"id"_s, Text::uuidText(id) },
        { u"avant"_s, avant },
        { u"apres"_s, apres },
        { u"quand"_s, JsonDate::toJson(quand) },
        { u"titre"_s, titre },
    };
    // Only a move or an undo not concluded yet carries a mark: concluded entries keep the usual five keys.
    if (enCours)
        object.insert(u"enCours"_s, true);
    if (retour)
        object.insert(u"retour"_s, true);
    if (!compagnonDe.isNull())
        object.insert(u"compagnonDe"_s, Text::uuidText(compagnonDe));
    return object;
}

// The marks and the companion link are optional because `toJson` leaves them out when unset; their
// absence reads as false and as a null id.
void readFields(StrictJson::FieldReader& in, JournalRenommage::Entree& out)
{
    out.id = QUuid::fromString(in.required<QString>("id"_L1));
    out.avant = in.required<QString>("avant"_L1);
    out.apres = in.required<QString>("apres"_L1);
    out.quand = in.required<QDateTime>("quand"_L1);
    out.titre = in.required<QString>("titre"_L1);
    out.enCours = in.optional<bool>("enCours"_L1).value_or(false);
    out.retour = in.optional<bool>("retour"_L1).value_or(false);
    const std::optional<QString> video = in.optional<QString>("compagnonDe"_L1);
    out.compagnonDe = video ? QUuid::fromString(*video) : QUuid();
    if (video && out.compagnonDe.isNull())
        out.compagnonDe = out.id; // unreadable: `fromJson` refuses the entry
}

Result<JournalRenommage::Entree, JsonError> JournalRenommage::Entree::fromJson(const QJsonValue& value)
{
    Result<Entree, JsonError> entree = recordFromJson<Entree>(value);
    // Checked before the companion link: with a null id, an absent link would equal it too, and
    // the error would name the wrong key.
    if (entree && entree->id.isNull())
        return JsonError { JsonError::Kind::unknownValue, u"id"_s };
    if (entree && entree->compagnonDe == entree->id)
        return JsonError { JsonError::Kind::unknownValue, u"compagnonDe"_s };
    return entree;
}

JournalRenommage::JournalRenommage(Clock& clock, LibraryFolders libraryFolders, QString filePath)
    : m_clock(clock)
    , m_libraryFolders(std::move(libraryFolders))
    , m_filePath(std::move(filePath))
{
    load();
    // A rename a crash left open is the newest one.
    for (const Entree& entree : std::as_const(m_entrees)) {
        if (entree.enCours)
            m_newest.insert(entree.id);
    }
    // The journal is opened as the program starts: its files are written off the interface thread.
    if (m_foldPending)
        m_folding = Background::run([this] { fold(); });
}

JournalRenommage::~JournalRenommage()
{
    // The background task uses this object, so it must end before the members are destroyed.
    m_folding.waitForFinished();
    // Left whole in one file, as earlier versions read it.
    QMutexLocker guard(&m_lock);
    if (m_suiteBytes > 0 || m_foldPending)
        (void)ecrireTout();
}

QString JournalRenommage::defaultFilePath()
{
    return QDir(AppPaths::supportDirectory()).filePath(u"renommages.json"_s);
}

QList<JournalRenommage::Entree> JournalRenommage::entrees() const
{
    QMutexLocker guard(&m_lock);
    // A copy, so callers can go through it without holding the lock.
    return m_entrees;
}

// Adds entries at the end, so the list runs from oldest to newest, then trims it to `Capacity`. An
// empty `added` only trims.
void JournalRenommage::append(QList<Entree> added)
{
    m_entrees.append(std::move(added));
    // The oldest concluded entries go first; a move or an undo not concluded stays until it is, and
    // the newest title's rename stays whole: trimmed, it would leave its own files without an undo.
    const auto droppable
        = [this](const Entree& entree) { return !entree.enCours && !entree.retour && !m_newest.contains(entree.id); };
    // The index moves on only past an entry that must stay, since a removal brings the next one
    // into its place. If too few entries can be dropped, the list stays above `Capacity`.
    for (qsizetype index = 0; m_entrees.size() > Capacity && index < m_entrees.size();) {
        if (!droppable(m_entrees.at(index))) {
            ++index;
            continue;
        }
        // The id is kept to find the companions. A list one entry too long that starts with a
        // video and its two companions loses all three, ending two below `Capacity`.
        const QUuid video = m_entrees.takeAt(index).id;
        // Its companions go with it: alone, they would be given back without their video.
        m_entrees.removeIf([&](const Entree& entree) { return entree.compagnonDe == video && droppable(entree); });
    }
}

void JournalRenommage::appendTitle(QList<Entree> added)
{
    // Replaced before `append` trims, so that the title being added is the one protected and the
    // previous one may be dropped.
    m_newest.clear();
    for (const Entree& entree : std::as_const(added))
        m_newest.insert(entree.id);
    append(std::move(added));
}

void JournalRenommage::noter(const QString& avant, const QString& apres, const QString& titre)
{
    QMutexLocker guard(&m_lock);
    const QList<Entree> before = m_entrees;
    // Added without a mark: this rename counts as concluded from the start.
    appendTitle({ Entree { QUuid::createUuid(), avant, apres, m_clock.now(), titre } });
    (void)enregistrer(before, Durability::beforeMoving);
}

Result<QList<QUuid>, QString> JournalRenommage::prevoir(const QList<Deplacement>& moves, const QString& titre)
{
    QMutexLocker guard(&m_lock);
    const QList<Entree> before = m_entrees;
    QList<Entree> added;
    QList<QUuid> ids;
    for (const Deplacement& move : moves) {
        added.append(Entree { QUuid::createUuid(), move.avant, move.apres, m_clock.now(), titre, true });
        // `compagnonDe` is a position in `moves`, so a video must come before its companions: in a
        // video followed by a subtitle with position 0, the subtitle gets the video's new id.
        if (move.compagnonDe)
            added.last().compagnonDe = ids.at(*move.compagnonDe);
        ids.append(added.last().id);
    }
    appendTitle(std::move(added));
    if (Result<Done, QString> saved = enregistrer(before, Durability::beforeMoving); !saved) {
        m_entrees = before; // nothing may move without its record on disk
        return saved.error();
    }
    // In the order of `moves`, so that the caller can match each id to its move.
    return ids;
}

void JournalRenommage::conclure(const QList<QUuid>& faits, const QList<QUuid>& abandonnes)
{
    // The order is swapped on purpose: abandoned moves leave the journal, and those done stay
    // without their mark.
    conclureMarque(&Entree::enCours, abandonnes, faits);
}

// Lost in a crash, a conclusion is drawn again at the next launch from where the files lie.
void JournalRenommage::conclureMarque(bool Entree::*marque, const QList<QUuid>& partis, const QList<QUuid>& gardes)
{
    // `marque` chooses which mark is concluded. An entry without that mark is left alone even if
    // its id is listed.
    QMutexLocker guard(&m_lock);
    const QList<Entree> before = m_entrees;
    m_entrees.removeIf([&](const Entree& entree) { return entree.*marque && partis.contains(entree.id); });
    for (Entree& entree : m_entrees) {
        if (entree.*marque && gardes.contains(entree.id))
            entree.*marque = false;
    }
    // Trims again, since entries that have just lost their mark may now be dropped.
    append({});
    (void)enregistrer(before, Durability::lazy);
}

QList<JournalRenommage::Entree> JournalRenommage::marquees(bool Entree::*marque) const
{
    QMutexLocker guard(&m_lock);
    QList<Entree> pending;
    std::copy_if(m_entrees.cbegin(), m_entrees.cend(), std::back_inserter(pending),
        [marque](const Entree& entree) { return entree.*marque; });
    return pending;
}

QList<JournalRenommage::Entree> JournalRenommage::enCours() const
{
    return marquees(&Entree::enCours);
}

QStringList JournalRenommage::resolvedLibraryFolders() const
{
    QStringList roots;
    // With no folder function set, there are no roots. A folder that is not there resolves to an
    // empty path and is left out.
    for (const QString& folder : m_libraryFolders ? m_libraryFolders() : QStringList {}) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty())
            roots.append(root);
    }
    return roots;
}

QList<JournalRenommage::Entree> JournalRenommage::annulables() const
{
    // The roots are resolved once for all entries, and the entries are copied, so the lock is not
    // held while each one is checked.
    const QStringList roots = resolvedLibraryFolders();
    const QList<Entree> all = entrees();
    QSet<QUuid> listed;
    for (const Entree& entree : all)
        listed.insert(entree.id);
    QList<Entree> available;
    // Read backwards, so the newest rename comes first.
    for (auto entree = all.crbegin(); entree != all.crend(); ++entree) {
        // A companion is not offered by itself while its video is in the journal; once the video's
        // entry has gone, it is judged alone.
        const bool goesWithItsVideo = !entree->compagnonDe.isNull() && listed.contains(entree->compagnonDe);
        if (!goesWithItsVideo && undoable(*entree, roots).ok())
            available.append(*entree);
    }
    return available;
}
