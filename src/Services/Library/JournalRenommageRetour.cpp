// Giving a renamed file its former name back, its subtitles with it: written down in the journal
// before anything moves, then concluded; what cannot go back is said, never reported as done.
#include "Models/FrenchText.h"
#include "Platform/LogCategories.h"
#include "Platform/NoReplaceMove.h"
#include "Services/Library/JournalRenommage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString fileName(const QString& path)
{
    return FrenchText::quoted(QFileInfo(path).fileName());
}

QString refusal(const QString& apres, const NoReplaceMove::Failure& failure)
{
    if (failure.destinationTaken)
        return u"le nom "_s + fileName(apres) + u" vient d'être pris"_s;
    return fileName(apres) + u" n'a pas pu être déplacé ("_s + failure.description + u")"_s;
}

// The same of a subtitle, which the user asked nothing of: said as the video's.
QString subtitleRefusal(const JournalRenommage::Entree& subtitle, const NoReplaceMove::Failure& failure)
{
    if (failure.destinationTaken)
        return u"le nom "_s + fileName(subtitle.avant) + u", que doit reprendre son sous‑titre, vient d'être pris"_s;
    return u"son sous‑titre "_s + fileName(subtitle.apres) + u" n'a pas pu reprendre son nom ("_s + failure.description
        + u")"_s;
}

QList<QUuid> idsOf(const JournalRenommage::Entree& video, const QList<JournalRenommage::RetourCompagnon>& compagnons)
{
    QList<QUuid> ids { video.id };
    for (const JournalRenommage::RetourCompagnon& compagnon : compagnons)
        ids.append(compagnon.entree.id);
    return ids;
}

} // namespace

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

Result<QList<JournalRenommage::RetourCompagnon>, QString> JournalRenommage::compagnonsDuRetour(
    const Entree& entree, const QStringList& roots, QStringList& laisses) const
{
    QList<RetourCompagnon> compagnons;
    for (const Entree& compagnon : entrees()) {
        if (compagnon.compagnonDe != entree.id)
            continue;
        if (const Result<Deplacement, QString> back = undoable(compagnon, roots)) {
            compagnons.append({ compagnon, *back });
            continue;
        }
        // One removed since, or no longer a file (a pipe put in its place), has nothing to bring back
        // and is said; one still there would be parted from its video.
        if (!isRegularFile(compagnon.apres)) {
            laisses.append(fileName(compagnon.apres)
                + (existsAt(compagnon.apres) ? u" (n'est plus un fichier ordinaire)"_s : u" (introuvable)"_s));
            continue;
        }
        if (existsAt(compagnon.avant))
            return u"le nom "_s + fileName(compagnon.avant)
                + u", que doit reprendre son sous‑titre, est déjà pris dans son dossier"_s;
        return u"son sous‑titre "_s + fileName(compagnon.apres) + u" ne peut pas reprendre son nom ("_s
            + undoable(compagnon, roots).error() + u")"_s;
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
    if (Result<Done, QString> saved = enregistrer(before, Durability::beforeMoving); !saved) {
        m_entrees = before; // nothing may move without its record on disk
        return u"le journal des renommages n'a pas pu être enregistré ("_s + saved.error() + u")"_s;
    }
    return Done {};
}

Result<JournalRenommage::Retour, QString> JournalRenommage::annuler(
    const Entree& entree, const std::function<bool()>& suivre)
{
    const Result<Retour, QString> undone = rendreSonNom(entree, suivre);
    if (undone) {
        qCInfo(lcRenamer).noquote() << "Renommage annulé :" << QFileInfo(entree.apres).fileName() << "→"
                                    << QFileInfo(entree.avant).fileName();
        for (const QString& laisse : undone->laisses)
            qCWarning(lcRenamer).noquote() << "Sous‑titre laissé à l'annulation :" << laisse;
    } else
        qCWarning(lcRenamer).noquote() << "Nom non rendu à" << fileName(entree.apres) << ":" << undone.error();
    return undone;
}

Result<JournalRenommage::Retour, QString> JournalRenommage::rendreSonNom(
    const Entree& entree, const std::function<bool()>& suivre)
{
    const QStringList roots = resolvedLibraryFolders();
    const Result<Deplacement, QString> back = undoable(entree, roots);
    if (!back)
        return back.error();
    QStringList laisses;
    const Result<QList<RetourCompagnon>, QString> compagnons = compagnonsDuRetour(entree, roots, laisses);
    if (!compagnons)
        return compagnons.error();
    if (Result<Done, QString> written = prevoirRetour(entree, *compagnons); !written)
        return written.error();
    const QList<QUuid> all = idsOf(entree, *compagnons);
    // The subtitles go back first and the video once they all have: whatever fails, what moved goes
    // forward again and the video and its subtitles keep one name.
    QString why;
    const qsizetype ramenes = ramenerCompagnons(*compagnons, why);
    if (ramenes < compagnons->size())
        return renvoyerCompagnons(*compagnons, ramenes, why, all);
    if (const Result<Done, NoReplaceMove::Failure> moved = NoReplaceMove::move(back->apres, back->avant); !moved)
        return renvoyerCompagnons(*compagnons, ramenes, refusal(entree.avant, moved.error()), all);
    if (suivre && !suivre()) {
        why = u"la médiathèque n'a pas pu enregistrer le nom rendu"_s;
        // The records kept the new name: so do the files. Should the video not go forward again,
        // the undo stays open and the next launch concludes it where the files lie.
        if (!NoReplaceMove::move(back->avant, back->apres))
            return why;
        return renvoyerCompagnons(*compagnons, ramenes, why, all);
    }
    conclureRetours(all, {});
    return Retour { compagnons->size(), laisses };
}

qsizetype JournalRenommage::ramenerCompagnons(const QList<RetourCompagnon>& compagnons, QString& why)
{
    for (qsizetype index = 0; index < compagnons.size(); ++index) {
        const RetourCompagnon& compagnon = compagnons.at(index);
        const Result<Done, NoReplaceMove::Failure> moved
            = NoReplaceMove::move(compagnon.chemins.apres, compagnon.chemins.avant);
        if (!moved) {
            why = subtitleRefusal(compagnon.entree, moved.error());
            return index;
        }
    }
    return compagnons.size();
}

QString JournalRenommage::renvoyerCompagnons(
    const QList<RetourCompagnon>& compagnons, qsizetype count, QString why, const QList<QUuid>& all)
{
    QList<QUuid> stranded;
    QStringList names;
    for (qsizetype index = 0; index < count; ++index) {
        const RetourCompagnon& compagnon = compagnons.at(index);
        if (NoReplaceMove::move(compagnon.chemins.avant, compagnon.chemins.apres))
            continue;
        // Back under its former name for good: its entry has nothing left to undo.
        stranded.append(compagnon.entree.id);
        names.append(fileName(compagnon.entree.avant));
    }
    QList<QUuid> restes = all;
    restes.removeIf([&](const QUuid& id) { return stranded.contains(id); });
    conclureRetours(stranded, restes);
    if (names.size() == 1)
        why += u" ; son sous‑titre "_s + names.first() + u" est pourtant revenu à son ancien nom"_s;
    else if (!names.isEmpty())
        why += u" ; ses sous‑titres "_s + names.join(u", "_s) + u" sont pourtant revenus à leur ancien nom"_s;
    return why;
}

QList<JournalRenommage::Entree> JournalRenommage::retoursEnCours() const
{
    return marquees(&Entree::retour);
}

void JournalRenommage::conclureRetours(const QList<QUuid>& faits, const QList<QUuid>& restes)
{
    conclureMarque(&Entree::retour, faits, restes);
}
