#include "Services/Library/JournalRenommage.h"

#include "Models/FrenchText.h"
#include "Models/JsonDate.h"
#include "Models/StrictJson.h"
#include "Models/Text.h"
#include "Persistence/JSONCoding.h"
#include "Platform/AppPaths.h"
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

namespace {

// The path as given, with nothing to resolve: absolute, no "." or ".." step, no doubled separator.
bool isPlainAbsolute(const QString& path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path;
}

bool isInside(const QString& path, const QStringList& roots)
{
    return std::any_of(
        roots.cbegin(), roots.cend(), [&path](const QString& root) { return path.startsWith(root + u'/'); });
}

// The path with its folder resolved through every link (the last step, a file name, is kept as it
// is); none when the folder does not exist.
std::optional<QString> resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    return folder + u'/' + info.fileName();
}

bool isRegularFile(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool existsAt(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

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
}

QString JournalRenommage::defaultFilePath()
{
    return QDir(AppPaths::supportDirectory()).filePath(u"renommages.json"_s);
}

void JournalRenommage::load()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_entrees = JSONCoding::decodeList<Entree>(QString::fromUtf8(file.readAll())).value_or(QList<Entree> {});
}

QList<JournalRenommage::Entree> JournalRenommage::entrees() const
{
    QMutexLocker guard(&m_lock);
    return m_entrees;
}

void JournalRenommage::append(QList<Entree> added)
{
    m_entrees.append(std::move(added));
    // The oldest concluded entries go first; a move or an undo not concluded stays until it is.
    const auto concluded = [](const Entree& entree) { return !entree.enCours && !entree.retour; };
    for (qsizetype index = 0; m_entrees.size() > Capacity && index < m_entrees.size();) {
        if (!concluded(m_entrees.at(index))) {
            ++index;
            continue;
        }
        const QUuid video = m_entrees.takeAt(index).id;
        // Its companions go with it: alone, they would be given back without their video.
        m_entrees.removeIf([&](const Entree& entree) { return entree.compagnonDe == video && concluded(entree); });
    }
}

void JournalRenommage::noter(const QString& avant, const QString& apres, const QString& titre)
{
    QMutexLocker guard(&m_lock);
    append({ Entree { QUuid::createUuid(), avant, apres, m_clock.now(), titre } });
    (void)enregistrer();
}

Result<QList<QUuid>, QString> JournalRenommage::prevoir(const QList<Deplacement>& moves, const QString& titre)
{
    QMutexLocker guard(&m_lock);
    const QList<Entree> before = m_entrees;
    QList<Entree> added;
    QList<QUuid> ids;
    for (const Deplacement& move : moves) {
        added.append(Entree { QUuid::createUuid(), move.avant, move.apres, m_clock.now(), titre, true });
        if (move.compagnonDe)
            added.last().compagnonDe = ids.at(*move.compagnonDe);
        ids.append(added.last().id);
    }
    append(std::move(added));
    if (Result<Done, QString> saved = enregistrer(); !saved) {
        m_entrees = before; // nothing may move without its record on disk
        return saved.error();
    }
    return ids;
}

void JournalRenommage::conclure(const QList<QUuid>& faits, const QList<QUuid>& abandonnes)
{
    QMutexLocker guard(&m_lock);
    m_entrees.removeIf([&](const Entree& entree) { return entree.enCours && abandonnes.contains(entree.id); });
    for (Entree& entree : m_entrees) {
        if (entree.enCours && faits.contains(entree.id))
            entree.enCours = false;
    }
    append({});
    (void)enregistrer();
}

QList<JournalRenommage::Entree> JournalRenommage::enCours() const
{
    QMutexLocker guard(&m_lock);
    QList<Entree> pending;
    std::copy_if(m_entrees.cbegin(), m_entrees.cend(), std::back_inserter(pending),
        [](const Entree& entree) { return entree.enCours; });
    return pending;
}

Result<Done, QString> JournalRenommage::enregistrer() const
{
    return PrivateFile::write(m_filePath, JSONCoding::encodeList(m_entrees).toUtf8());
}

QStringList JournalRenommage::resolvedLibraryFolders() const
{
    QStringList roots;
    for (const QString& folder : m_libraryFolders ? m_libraryFolders() : QStringList {}) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty())
            roots.append(root);
    }
    return roots;
}

Result<JournalRenommage::Deplacement, QString> JournalRenommage::undoable(
    const Entree& entree, const QStringList& roots)
{
    if (entree.enCours || entree.retour)
        return u"un renommage de ce fichier n'est pas encore achevé"_s;
    const QString outside = u"ce fichier n'est pas dans vos dossiers de films et de séries"_s;
    if (!isPlainAbsolute(entree.avant) || !isPlainAbsolute(entree.apres))
        return outside;
    // A link inside the library may lead anywhere: only where the paths really lead counts.
    const std::optional<QString> avant = resolved(entree.avant);
    const std::optional<QString> apres = resolved(entree.apres);
    if (!avant || !apres)
        return u"son dossier n'existe plus"_s;
    if (!isInside(*avant, roots) || !isInside(*apres, roots))
        return outside;
    if (!isRegularFile(*apres)) {
        return FrenchText::quoted(QFileInfo(entree.apres).fileName()) + u" a été déplacé, renommé ou supprimé depuis"_s;
    }
    if (existsAt(*avant))
        return u"le nom "_s + FrenchText::quoted(QFileInfo(entree.avant).fileName())
            + u" est déjà pris dans son dossier"_s;
    return Deplacement { *avant, *apres };
}

QList<JournalRenommage::Entree> JournalRenommage::annulables() const
{
    const QStringList roots = resolvedLibraryFolders();
    const QList<Entree> all = entrees();
    QSet<QUuid> listed;
    for (const Entree& entree : all)
        listed.insert(entree.id);
    QList<Entree> available;
    for (auto entree = all.crbegin(); entree != all.crend(); ++entree) {
        const bool goesWithItsVideo = !entree->compagnonDe.isNull() && listed.contains(entree->compagnonDe);
        if (!goesWithItsVideo && undoable(*entree, roots).ok())
            available.append(*entree);
    }
    return available;
}

QList<JournalRenommage::RetourCompagnon> JournalRenommage::compagnonsDuRetour(
    const Entree& entree, const QStringList& roots) const
{
    QList<RetourCompagnon> compagnons;
    for (const Entree& compagnon : entrees()) {
        if (compagnon.compagnonDe != entree.id)
            continue;
        // One whose undo is refused (its subtitle removed, its former name taken) stays as it is.
        if (const Result<Deplacement, QString> back = undoable(compagnon, roots))
            compagnons.append({ compagnon, *back });
    }
    return compagnons;
}

Result<Done, QString> JournalRenommage::prevoirRetour(const Entree& entree, const QList<RetourCompagnon>& compagnons)
{
    QMutexLocker guard(&m_lock);
    const QList<Entree> before = m_entrees;
    QSet<QUuid> going { entree.id };
    for (const RetourCompagnon& compagnon : compagnons)
        going.insert(compagnon.entree.id);
    bool listed = false;
    for (Entree& kept : m_entrees) {
        listed = listed || kept.id == entree.id;
        kept.retour = kept.retour || going.contains(kept.id);
    }
    if (!listed) {
        Entree stray = entree;
        stray.retour = true;
        append({ stray });
    }
    if (Result<Done, QString> saved = enregistrer(); !saved) {
        m_entrees = before; // nothing may move without its record on disk
        qCWarning(lcRenamer).noquote() << "Annulation suspendue, journal non enregistré :" << saved.error();
        return u"le journal des renommages n'a pas pu être enregistré ("_s + saved.error() + u")"_s;
    }
    return Done {};
}

Result<Done, QString> JournalRenommage::annuler(const Entree& entree, const std::function<bool()>& suivre)
{
    const QStringList roots = resolvedLibraryFolders();
    const Result<Deplacement, QString> back = undoable(entree, roots);
    if (!back)
        return back.error();
    const QList<RetourCompagnon> compagnons = compagnonsDuRetour(entree, roots);
    QList<QUuid> all { entree.id };
    for (const RetourCompagnon& compagnon : compagnons)
        all.append(compagnon.entree.id);
    if (Result<Done, QString> written = prevoirRetour(entree, compagnons); !written)
        return written;
    const Result<Done, NoReplaceMove::Failure> moved = NoReplaceMove::move(back->apres, back->avant);
    if (!moved) {
        qCWarning(lcRenamer).noquote() << "Annulation impossible :" << moved.error().description;
        conclureRetours({}, all);
        if (moved.error().destinationTaken)
            return u"le nom "_s + FrenchText::quoted(QFileInfo(entree.avant).fileName()) + u" vient d'être pris"_s;
        return u"le fichier n'a pas pu être déplacé ("_s + moved.error().description + u")"_s;
    }
    if (suivre && !suivre()) {
        // The records kept the new name: so does the file. Should it not go back, the undo stays
        // open and the next launch concludes it where the file lies.
        if (NoReplaceMove::move(back->avant, back->apres))
            conclureRetours({}, all);
        return u"la médiathèque n'a pas pu enregistrer le nom rendu"_s;
    }
    ramenerCompagnons(entree, compagnons);
    return Done {};
}

void JournalRenommage::ramenerCompagnons(const Entree& entree, const QList<RetourCompagnon>& compagnons)
{
    QList<QUuid> faits { entree.id };
    QList<QUuid> restes;
    for (const RetourCompagnon& compagnon : compagnons) {
        const bool back = NoReplaceMove::move(compagnon.chemins.apres, compagnon.chemins.avant).ok();
        (back ? faits : restes).append(compagnon.entree.id);
    }
    conclureRetours(faits, restes);
    qCInfo(lcRenamer).noquote() << "Renommage annulé :" << QFileInfo(entree.apres).fileName() << "→"
                                << QFileInfo(entree.avant).fileName();
    if (!restes.isEmpty())
        qCWarning(lcRenamer).noquote() << "Sous‑titres restés sous leur nouveau nom :" << restes.size();
}

QList<JournalRenommage::Entree> JournalRenommage::retoursEnCours() const
{
    QMutexLocker guard(&m_lock);
    QList<Entree> pending;
    std::copy_if(m_entrees.cbegin(), m_entrees.cend(), std::back_inserter(pending),
        [](const Entree& entree) { return entree.retour; });
    return pending;
}

void JournalRenommage::conclureRetours(const QList<QUuid>& faits, const QList<QUuid>& restes)
{
    QMutexLocker guard(&m_lock);
    m_entrees.removeIf([&](const Entree& entree) { return entree.retour && faits.contains(entree.id); });
    for (Entree& entree : m_entrees) {
        if (entree.retour && restes.contains(entree.id))
            entree.retour = false;
    }
    (void)enregistrer();
}
