// Where the rename journal lies on disk: the whole list, as every version wrote it, and beside it
// the changes made since, appended one line each, so that a batch of renames costs one short write
// per title rather than the whole list twice.
#include "Models/Text.h"
#include "Persistence/JSONCoding.h"
#include "Platform/PrivateFile.h"
#include "Services/Library/JournalRenommage.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The changes are folded into the whole list once they weigh as much as it, and never before this.
constexpr qint64 SmallestFold = 64 * 1024;

/// One line of changes: the entries added or changed (whole), then the ids of those removed.
struct Changement
{
    QJsonArray entrees;
    QJsonArray retires;

    [[nodiscard]] bool isEmpty() const { return entrees.isEmpty() && retires.isEmpty(); }
};

// New entries only ever come at the end of the list, so that a reader appends them in order.
Changement changesBetween(const QList<JournalRenommage::Entree>& before, const QList<JournalRenommage::Entree>& after)
{
    QHash<QUuid, const JournalRenommage::Entree*> previous;
    for (const JournalRenommage::Entree& entree : before)
        previous.insert(entree.id, &entree);
    Changement change;
    for (const JournalRenommage::Entree& entree : after) {
        const JournalRenommage::Entree* was = previous.take(entree.id);
        if (!was || !(*was == entree))
            change.entrees.append(entree.toJson());
    }
    for (auto gone = previous.cbegin(); gone != previous.cend(); ++gone)
        change.retires.append(Text::uuidText(gone.key()));
    return change;
}

// The entries of `values` this build reads; the others go to `aside`, kept as they were written.
QList<JournalRenommage::Entree> readable(const QJsonArray& values, QJsonArray& aside)
{
    QList<JournalRenommage::Entree> entrees;
    for (const QJsonValue& value : values) {
        Result<JournalRenommage::Entree, JsonError> entree = JournalRenommage::Entree::fromJson(value);
        if (entree)
            entrees.append(std::move(entree).value());
        else
            aside.append(value);
    }
    return entrees;
}

// Replays one line over the list; false when it cannot be read (a line cut short by a crash).
bool replay(const QByteArray& line, QList<JournalRenommage::Entree>& entrees, QJsonArray& aside)
{
    const QJsonObject change = QJsonDocument::fromJson(line).object();
    if (change.isEmpty())
        return false;
    QList<JournalRenommage::Entree> changed = readable(change.value(u"entrees"_s).toArray(), aside);
    QSet<QUuid> removed;
    for (const QJsonValue& id : change.value(u"retires"_s).toArray())
        removed.insert(QUuid::fromString(id.toString()));
    entrees.removeIf([&](const JournalRenommage::Entree& entree) { return removed.contains(entree.id); });
    QHash<QUuid, qsizetype> places;
    for (qsizetype index = 0; index < entrees.size(); ++index)
        places.insert(entrees.at(index).id, index);
    for (JournalRenommage::Entree& entree : changed) {
        const auto place = places.constFind(entree.id);
        if (place != places.cend())
            entrees[*place] = std::move(entree);
        else
            entrees.append(std::move(entree));
    }
    return true;
}

} // namespace

QString JournalRenommage::suitePath() const
{
    return m_filePath + u".suite"_s;
}

void JournalRenommage::load()
{
    QFile whole(m_filePath);
    if (whole.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = whole.readAll();
        m_wholeBytes = bytes.size();
        if (const std::optional<QJsonArray> array = JSONCoding::decodeArray(QString::fromUtf8(bytes)))
            m_entrees = readable(*array, m_misDeCote);
    }
    QFile suite(suitePath());
    if (!suite.open(QIODevice::ReadOnly))
        return; // nothing to fold: nothing is written
    // Each line was whole on disk before anything moved; a last one cut short changed nothing.
    while (!suite.atEnd() && replay(suite.readLine(), m_entrees, m_misDeCote))
        m_suiteBytes = suite.pos();
    // Folded whole, later lines are never written after a cut one.
    m_foldPending = suite.size() > 0;
}

void JournalRenommage::fold()
{
    QMutexLocker guard(&m_lock);
    if (m_foldPending)
        (void)ecrireTout();
}

Result<Done, QString> JournalRenommage::ecrireTout()
{
    QJsonArray array = m_misDeCote;
    for (const Entree& entree : std::as_const(m_entrees))
        array.append(entree.toJson());
    const QByteArray bytes = JSONCoding::encodeArray(array).toUtf8();
    if (Result<Done, QString> written = PrivateFile::write(m_filePath, bytes); !written)
        return written;
    m_wholeBytes = bytes.size();
    // Replayed over the list that holds them already, these lines would change nothing.
    QFile::remove(suitePath());
    m_suiteBytes = 0;
    m_foldPending = false;
    return Done {};
}

Result<Done, QString> JournalRenommage::enregistrer(const QList<Entree>& before, Durability durability)
{
    const Changement change = changesBetween(before, m_entrees);
    if (change.isEmpty())
        return Done {};
    QByteArray line = QJsonDocument(QJsonObject { { u"entrees"_s, change.entrees }, { u"retires"_s, change.retires } })
                          .toJson(QJsonDocument::Compact);
    line += '\n';
    if (m_foldPending || m_suiteBytes + line.size() > std::max(m_wholeBytes, SmallestFold))
        return ecrireTout();
    const Result<Done, QString> appended
        = PrivateFile::append(suitePath(), line, durability == Durability::beforeMoving);
    if (appended)
        m_suiteBytes += line.size();
    return appended;
}
