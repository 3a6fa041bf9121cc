// Any bytes as the backend's answer of rows another account wrote (shared downloads, activity,
// shared viewings and their presences), read one by one as the program reads them: each element is
// kept exactly when it reads on its own, whatever its neighbours, and one left aside is named within
// bounds. A row that reads is written again as the program would send it: within the backend's
// bounds, and read back to a row that writes the same. The rules the shared downloads go through
// never fail.
#include "FuzzInput.h"
#include "Services/Account/BackendRow.h"
#include "Services/Account/ForeignRows.h"
#include "Services/Account/FriendActivity.h"
#include "Services/Account/WatchRows.h"
#include "Services/Download/SharedDownload.h"
#include "Services/Download/SharedDownloadRule.h"
#include "Services/Metadata/ForeignPoster.h"

#include <QHash>
#include <QJsonObject>

namespace {

/// Every bounded text of the row as written is within the longest the backend keeps, and a
/// viewing's seconds within their range. The other texts are ids and the magnet, which the program
/// builds itself for its own rows.
bool withinBounds(const QJsonObject& written)
{
    static const QHash<QString, qsizetype> Bounds { { QStringLiteral("display_name"), BackendRow::NameLength },
        { QStringLiteral("host_name"), BackendRow::NameLength }, { QStringLiteral("media_key"), BackendRow::KeyLength },
        { QStringLiteral("title"), BackendRow::TitleLength }, { QStringLiteral("detail"), BackendRow::TitleLength },
        { QStringLiteral("poster_url"), BackendRow::AddressLength },
        { QStringLiteral("source"), BackendRow::SourceLength } };
    for (auto field = written.begin(); field != written.end(); ++field) {
        if (field->isString()
            && field->toString().toUcs4().size() > Bounds.value(field.key(), field->toString().size()))
            return false;
        const bool seconds = field.key() == QLatin1String("position") || field.key() == QLatin1String("duration");
        if (seconds && !(field->toDouble() >= 0 && field->toDouble() <= BackendRow::MostSeconds))
            return false;
    }
    return true;
}

/// Each element is kept or left aside as it reads alone, in its order; those left aside are named
/// within the bounds of a log line.
template <typename Row> void checkEach(const QJsonArray& elements, const StrictJson::EachRead<Row>& each)
{
    FUZZ_EXPECT(each.values.size() + each.faults.size() == elements.size());
    qsizetype kept = 0;
    qsizetype fault = 0;
    for (qsizetype index = 0; index < elements.size(); ++index) {
        const Result<Row, StrictJson::Error> alone = StrictJson::decodeValue<Row>(elements.at(index));
        const bool leftAside = fault < each.faults.size() && each.faults.at(fault).index == index;
        FUZZ_EXPECT(alone.ok() != leftAside);
        if (leftAside) {
            FUZZ_EXPECT(each.faults.at(fault).error == alone.error());
            ++fault;
        } else if (alone.ok() && kept < each.values.size()) {
            FUZZ_EXPECT(each.values.at(kept).toJson() == alone->toJson());
            ++kept;
        }
    }
    for (const UnreadRow& unread : ForeignRowsReading::unread(elements, each.faults)) {
        FUZZ_EXPECT(unread.identity.size() <= 64 * 2);
        FUZZ_EXPECT(!unread.fault.isEmpty() && unread.fault.size() <= 200 * 2);
    }
}

template <typename Row> std::optional<QList<Row>> readRows(const QJsonValue& root)
{
    Result<StrictJson::EachRead<Row>, StrictJson::Error> each = StrictJson::decodeEach<Row>(root);
    if (!each) {
        FUZZ_EXPECT(!each.error().description().isEmpty());
        return std::nullopt;
    }
    checkEach(root.toArray(), *each);
    const QList<Row>& rows = each->values;
    for (const Row& row : rows) {
        const QJsonObject written = row.toJson();
        FUZZ_EXPECT(withinBounds(written));
        Result<Row, StrictJson::Error> again = StrictJson::decodeValue<Row>(QJsonValue(written));
        FUZZ_EXPECT(again.ok());
        FUZZ_EXPECT(again->toJson() == written);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<QJsonValue, StrictJson::Error> root = StrictJson::parse(FuzzInput::bytes(data, size));
    if (!root)
        return 0;
    if (const std::optional<QList<SharedDownload>> rows = readRows<SharedDownload>(*root)) {
        const QList<SharedDownload> sorted = SharedDownloadRule::byStart(*rows);
        FUZZ_EXPECT(sorted.size() == rows->size());
        for (const QString& hash : SharedDownloadRule::hashes(*rows))
            FUZZ_EXPECT(hash.size() == 40 && hash == hash.toLower());
    }
    if (const std::optional<QList<FriendActivity>> rows = readRows<FriendActivity>(*root)) {
        for (const FriendActivity& row : *rows)
            (void)ForeignPoster::kept(row.posterURL);
    }
    (void)readRows<WatchSession>(*root);
    (void)readRows<WatchParticipant>(*root);
    return 0;
}
