#include "Services/Library/JournalRenommage.h"

#include "Models/JsonDate.h"
#include "Models/StrictJson.h"
#include "Models/Text.h"
#include "Persistence/JSONCoding.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/NoReplaceMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The path as given, with nothing to resolve: absolute, no "." or ".." step, no doubled separator.
bool isPlainAbsolute(const QString& path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path;
}

bool isInside(const QString& path, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(folder);
        if (!root.isEmpty() && path.startsWith(root + u'/'))
            return true;
    }
    return false;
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
    return QJsonObject {
        { u"id"_s, Text::uuidText(id) },
        { u"avant"_s, avant },
        { u"apres"_s, apres },
        { u"quand"_s, JsonDate::toJson(quand) },
        { u"titre"_s, titre },
    };
}

void readFields(StrictJson::FieldReader& in, JournalRenommage::Entree& out)
{
    out.id = QUuid::fromString(in.required<QString>("id"_L1));
    out.avant = in.required<QString>("avant"_L1);
    out.apres = in.required<QString>("apres"_L1);
    out.quand = in.required<QDateTime>("quand"_L1);
    out.titre = in.required<QString>("titre"_L1);
}

Result<JournalRenommage::Entree, JsonError> JournalRenommage::Entree::fromJson(const QJsonValue& value)
{
    Result<Entree, JsonError> entree = recordFromJson<Entree>(value);
    if (entree && entree->id.isNull())
        return JsonError { JsonError::Kind::unknownValue, u"id"_s };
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

void JournalRenommage::noter(const QString& avant, const QString& apres, const QString& titre)
{
    m_entrees.append(Entree { QUuid::createUuid(), avant, apres, m_clock.now(), titre });
    if (m_entrees.size() > Capacity)
        m_entrees.remove(0, m_entrees.size() - Capacity);
    enregistrer();
}

void JournalRenommage::enregistrer() const
{
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(JSONCoding::encodeList(m_entrees).toUtf8());
    (void)file.commit();
}

bool JournalRenommage::canUndo(const Entree& entree) const
{
    const QStringList folders = m_libraryFolders ? m_libraryFolders() : QStringList {};
    return isPlainAbsolute(entree.avant) && isPlainAbsolute(entree.apres) && isInside(entree.avant, folders)
        && isInside(entree.apres, folders) && isRegularFile(entree.apres) && !existsAt(entree.avant);
}

QList<JournalRenommage::Entree> JournalRenommage::annulables() const
{
    QList<Entree> available;
    for (auto entree = m_entrees.crbegin(); entree != m_entrees.crend(); ++entree) {
        if (canUndo(*entree))
            available.append(*entree);
    }
    return available;
}

bool JournalRenommage::annuler(const Entree& entree)
{
    if (!canUndo(entree))
        return false;
    const Result<Done, NoReplaceMove::Failure> moved = NoReplaceMove::move(entree.apres, entree.avant);
    if (!moved) {
        qCWarning(lcRenamer).noquote() << "Annulation impossible :" << moved.error().description;
        return false;
    }
    m_entrees.removeIf([&](const Entree& kept) { return kept.id == entree.id; });
    enregistrer();
    qCInfo(lcRenamer).noquote() << "Renommage annulé :" << QFileInfo(entree.apres).fileName() << "→"
                                << QFileInfo(entree.avant).fileName();
    return true;
}
