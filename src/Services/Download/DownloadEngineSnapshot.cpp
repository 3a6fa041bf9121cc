// Reading the poll's snapshot. A transfer's name and error text are the daemon's only unbounded
// fields (a .torrent added by address names itself as it likes, a tracker writes its own error): one
// that passes the reply cap by itself would fail every poll. It is then read without them, and the
// other transfers with them.
#include "Models/FrenchText.h"
#include "Models/Text.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const QJsonArray& pollFields()
{
    static const QJsonArray fields { "id", "hashString", "name", "status", "totalSize", "downloadedEver",
        "uploadedEver", "percentDone", "rateDownload", "rateUpload", "peersConnected", "peersSendingToUs", "eta",
        "errorString", "downloadDir", "queuePosition" };
    return fields;
}

// The poll's fields but the two texts, and the daemon's error code in place of its text.
const QJsonArray& fieldsWithoutTexts()
{
    static const QJsonArray fields = [] {
        QJsonArray chosen { "error" };
        for (const QJsonValue& field : pollFields()) {
            if (field.toString() != "name"_L1 && field.toString() != "errorString"_L1)
                chosen.append(field);
        }
        return chosen;
    }();
    return fields;
}

const QJsonArray& textFields()
{
    static const QJsonArray fields { "id", "name", "errorString" };
    return fields;
}

// What is kept of the texts of a transfer read without them: a name longer than any path the daemon
// can write is cut, and so is an error text longer than a screen's worth.
constexpr qsizetype NameBytesKept = 4096;
constexpr qsizetype ErrorBytesKept = 1000;
constexpr qsizetype LoggedNameBytes = 80;

const QString UnreadableError
    = QStringLiteral("Le moteur signale une erreur, dont le texte est trop long pour être lu.");

QString cutTo(const QString& text, qsizetype bytes)
{
    const QString start = Text::utf8Start(text, bytes);
    return start.size() < text.size() ? start + u'…' : start;
}

// The entries of a "torrent-get" reply, each decoded by `decode`; none when the reply has no list.
template <typename Entry>
std::optional<QList<Entry>> snapshotEntries(
    const QJsonObject& reply, const std::function<std::optional<Entry>(const QJsonObject&)>& decode)
{
    const QJsonValue entries = reply.value("torrents"_L1);
    if (!entries.isArray())
        return std::nullopt;
    QList<Entry> decoded;
    decoded.reserve(entries.toArray().size());
    for (const QJsonValue& entry : entries.toArray()) {
        if (std::optional<Entry> one = decode(entry.toObject()))
            decoded.append(std::move(*one));
    }
    return decoded;
}

// A poll's transfers in queue order, read on the thread pool.
std::optional<QList<Torrent>> decodeSnapshot(const QJsonObject& reply)
{
    std::optional<QList<Torrent>> torrents = snapshotEntries<Torrent>(reply, &DownloadEngine::decode);
    if (torrents)
        TorrentOrder::byQueuePosition(*torrents);
    return torrents;
}

// The one string field of a transfer's entry; none when the call failed or passed the cap.
std::optional<QString> onlyText(const std::optional<QJsonArray>& entries, QLatin1String field)
{
    if (!entries || entries->isEmpty())
        return std::nullopt;
    return JsonRead::stringOr(entries->first().toObject(), field, {});
}

} // namespace

std::optional<DownloadEngine::TransferWithoutTexts> DownloadEngine::decodeWithoutTexts(const QJsonObject& entry)
{
    std::optional<Torrent> torrent = decode(entry);
    if (!torrent)
        return std::nullopt;
    return TransferWithoutTexts { std::move(*torrent), JsonRead::integerOr(entry, "error"_L1, 0) != 0 };
}

std::optional<QList<DownloadEngine::TransferWithoutTexts>> DownloadEngine::snapshotWithoutTexts(
    const QJsonObject& reply)
{
    return snapshotEntries<TransferWithoutTexts>(reply, &DownloadEngine::decodeWithoutTexts);
}

QCoro::Task<DownloadEngine::Snapshot> DownloadEngine::readSnapshot()
{
    if (m_oversized.isEmpty()) {
        QPointer<DownloadEngine> self(this);
        const QJsonObject arguments { { QStringLiteral("fields"), pollFields() } };
        auto asking
            = m_rpc.call<std::optional<QList<Torrent>>>(QString::fromLatin1("torrent-get"), arguments, &decodeSnapshot);
        Snapshot whole = co_await asking;
        if (!self || whole.ok() || whole.error().kind != RPCError::Kind::Oversized)
            co_return whole;
    }
    auto around = readAroundOversized();
    co_return co_await around;
}

QCoro::Task<DownloadEngine::Snapshot> DownloadEngine::readAroundOversized()
{
    QPointer<DownloadEngine> self(this);
    const QJsonObject arguments { { QStringLiteral("fields"), fieldsWithoutTexts() } };
    auto asking = m_rpc.call<std::optional<QList<TransferWithoutTexts>>>(
        QString::fromLatin1("torrent-get"), arguments, &DownloadEngine::snapshotWithoutTexts);
    Result<std::optional<QList<TransferWithoutTexts>>, RPCError> bare = co_await asking;
    if (!bare)
        co_return std::move(bare).error();
    if (!self || !*bare)
        co_return std::optional<QList<Torrent>>();
    forgetOversizedGone(**bare);
    QList<qint64> ids;
    for (const TransferWithoutTexts& transfer : std::as_const(**bare)) {
        if (!m_oversized.contains(transfer.torrent.id))
            ids.append(transfer.torrent.id);
    }
    auto reading = transferTexts(ids);
    Result<TextsRead, RPCError> read = co_await reading;
    if (!read)
        co_return std::move(read).error();
    for (const TransferWithoutTexts& transfer : std::as_const(**bare)) {
        if (!self)
            co_return std::optional<QList<Torrent>>();
        if (read->oversized.contains(transfer.torrent.id)) {
            auto noting = noteOversized(transfer.torrent.id, transfer.torrent.hash);
            co_await noting;
        }
    }
    if (!self)
        co_return std::optional<QList<Torrent>>();
    co_return std::optional<QList<Torrent>>(withTexts(**bare, read->texts));
}

QCoro::Task<Result<DownloadEngine::TextsRead, RPCError>> DownloadEngine::transferTexts(QList<qint64> ids)
{
    if (ids.isEmpty())
        co_return TextsRead {};
    QJsonArray asked;
    for (const qint64 id : std::as_const(ids))
        asked.append(id);
    const QJsonObject arguments { { QStringLiteral("ids"), asked }, { QStringLiteral("fields"), textFields() } };
    QPointer<DownloadEngine> self(this);
    auto asking = m_rpc.call<TextsById>(QString::fromLatin1("torrent-get"), arguments, &DownloadEngine::textsOf);
    Result<TextsById, RPCError> texts = co_await asking;
    if (texts)
        co_return TextsRead { std::move(texts).value(), {} };
    if (!self || texts.error().kind != RPCError::Kind::Oversized)
        co_return std::move(texts).error();
    if (ids.size() == 1)
        co_return TextsRead { {}, { ids.front() } };
    const qsizetype half = ids.size() / 2;
    auto first = transferTexts(ids.first(half));
    Result<TextsRead, RPCError> joined = co_await first;
    if (!self || !joined)
        co_return joined;
    auto second = self->transferTexts(ids.sliced(half));
    Result<TextsRead, RPCError> rest = co_await second;
    if (!rest)
        co_return rest;
    joined->texts.insert(rest->texts);
    joined->oversized.append(rest->oversized);
    co_return joined;
}

// Its name and its error text are each asked alone, once: what fits under the cap is kept, cut.
QCoro::Task<> DownloadEngine::noteOversized(qint64 id, QString hash)
{
    QPointer<DownloadEngine> self(this);
    auto naming = transferFields(idsOf(id), QJsonArray { "id", "name" });
    const std::optional<QJsonArray> named = co_await naming;
    if (!self)
        co_return;
    auto erring = transferFields(idsOf(id), QJsonArray { "id", "errorString" });
    const std::optional<QJsonArray> erred = co_await erring;
    if (!self)
        co_return;
    const std::optional<QString> name = onlyText(named, "name"_L1);
    const std::optional<QString> error = onlyText(erred, "errorString"_L1);
    TransferTexts kept { name && !name->isEmpty() ? cutTo(*name, NameBytesKept) : QStringLiteral("Sans nom"),
        error && !error->isEmpty() ? std::optional(cutTo(*error, ErrorBytesKept)) : std::nullopt };
    m_oversized.insert(id, OversizedTransfer { hash, std::move(kept) });
    // A name that passes the cap by itself cannot be read at all: the label then says which it is.
    QString shown = u"nom illisible"_s;
    if (name)
        shown = FrenchText::quoted(cutTo(*name, LoggedNameBytes));
    else if (const auto label = m_labels.constFind(hash); label != m_labels.cend())
        shown += u", "_s + FrenchText::quoted(cutTo(label->title, LoggedNameBytes));
    qCWarning(lcDownloads).noquote()
        << u"Transfert %1 trop volumineux pour le relevé\u00a0: il est lu sans son nom ni son texte d'erreur (%2)"_s
               .arg(id)
               .arg(shown);
}

// A transfer that left, or whose id now names another transfer, is read whole again.
void DownloadEngine::forgetOversizedGone(const QList<TransferWithoutTexts>& transfers)
{
    QHash<qint64, QString> hashes;
    for (const TransferWithoutTexts& transfer : transfers)
        hashes.insert(transfer.torrent.id, transfer.torrent.hash);
    m_oversized.removeIf([&](const QHash<qint64, OversizedTransfer>::iterator& odd) {
        const auto current = hashes.constFind(odd.key());
        return current == hashes.cend() || *current != odd->hash;
    });
}

QList<Torrent> DownloadEngine::withTexts(const QList<TransferWithoutTexts>& transfers, const TextsById& texts) const
{
    QList<Torrent> torrents;
    torrents.reserve(transfers.size());
    for (const auto& [bare, inError] : transfers) {
        Torrent torrent = bare;
        if (const auto read = texts.constFind(torrent.id); read != texts.cend()) {
            torrent.name = read->name;
            torrent.errorMessage = read->error;
        } else if (const auto odd = m_oversized.constFind(torrent.id); odd != m_oversized.cend()) {
            torrent.name = odd->texts.name;
            torrent.errorMessage = inError ? std::optional(odd->texts.error.value_or(UnreadableError)) : std::nullopt;
        }
        torrents.append(std::move(torrent));
    }
    TorrentOrder::byQueuePosition(torrents);
    return torrents;
}

DownloadEngine::TextsById DownloadEngine::textsOf(const QJsonObject& reply)
{
    TextsById texts;
    for (const QJsonValue& value : reply.value("torrents"_L1).toArray()) {
        const QJsonObject entry = value.toObject();
        const std::optional<qint64> id = JsonRead::integer(entry, "id"_L1);
        if (!id)
            continue;
        const QString error = JsonRead::stringOr(entry, "errorString"_L1, {});
        texts.insert(*id,
            { JsonRead::stringOr(entry, "name"_L1, QStringLiteral("Sans nom")),
                error.isEmpty() ? std::nullopt : std::optional(error) });
    }
    return texts;
}
