/*
 * Keeps the promised renames in a small JSON file, written whole and read back whole or not at
 * all. encoded() and decoded() share the same keys and must change together. save() takes a lock
 * and an order number, so that a late call with an older state can't replace a newer one, while
 * load() turns a missing or unreadable file into an empty state.
 */
#include "Services/Library/DeferredRenames.h"

#include "Models/JsonDate.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// One short record per title: far more titles than any library holds.
constexpr qsizetype MostBytes = 16 * 1024 * 1024;

QByteArray encoded(const DeferredRenames::State& state)
{
    QJsonArray titles;
    for (auto title = state.titles.cbegin(); title != state.titles.cend(); ++title)
        titles.append(QJsonObject { { u"id"_s, title.key() }, { u"demande"_s, title.value() } });
    return QJsonDocument(QJsonObject { { u"titres"_s, titles }, { u"calme"_s, JsonDate::toJson(state.quietAt) } })
        .toJson(QJsonDocument::Compact);
}

// One bad title refuses the whole file. Bytes that don't parse give an empty object, which fails
// at the missing date.
std::optional<DeferredRenames::State> decoded(const QByteArray& bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const std::optional<QDateTime> quietAt = JsonDate::fromJson(object.value(u"calme"_s));
    if (!quietAt || !object.value(u"titres"_s).isArray())
        return std::nullopt;
    DeferredRenames::State state { {}, *quietAt };
    for (const QJsonValue& title : object.value(u"titres"_s).toArray()) {
        const QString id = title[u"id"_s].toString();
        if (id.isEmpty() || !title[u"demande"_s].isBool())
            return std::nullopt;
        state.titles.insert(id, title[u"demande"_s].toBool());
    }
    return state;
}

} // namespace

DeferredRenames::DeferredRenames(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString DeferredRenames::besideJournal(const QString& journalPath)
{
    return QFileInfo(journalPath).dir().filePath(u"renommages-a-venir.json"_s);
}

DeferredRenames::State DeferredRenames::load() const
{
    // A missing file is the normal case when nothing was promised, so it brings no warning.
    if (!QFileInfo::exists(m_filePath))
        return {};
    const Result<QByteArray, RegularFile::Refusal> bytes = RegularFile::readAtMost(m_filePath, MostBytes);
    std::optional<State> state = bytes ? decoded(*bytes) : std::nullopt;
    if (!state)
        qCWarning(lcRenamer).noquote() << "Renommages promis illisibles, ignorés :" << m_filePath;
    return state.value_or(State {});
}

void DeferredRenames::save(const State& state, quint64 order)
{
    QMutexLocker guard(&m_lock);
    // Callers must number states in the order they are asked: if 2 is saved before 1 arrives, 1 is
    // dropped. An equal number still writes.
    if (order < m_written)
        return;
    // Set before writing, so an older state stays refused even if this write fails.
    m_written = order;
    if (state.titles.isEmpty()) {
        // load() reads the absence of the file as an empty state, so the quiet date is not kept
        // without titles.
        QFile::remove(m_filePath);
        return;
    }
    if (const Result<Done, QString> written = PrivateFile::write(m_filePath, encoded(state)); !written)
        qCWarning(lcRenamer).noquote() << "Renommages promis non enregistrés :" << written.error();
}
