#include "LayoutChecks.h"

#include "LayoutVerdicts.h"

using namespace Qt::StringLiterals;

namespace LayoutGenerator {

using LayoutCorpus::LayoutFolder;
using LayoutCorpus::ShownFile;
using LayoutCorpus::ShownTitle;

namespace Checks {

using namespace Verdicts;

constexpr qint64 Rating = 8;

/// A generated layout's checks, each on folders of its own.
class Run
{
public:
    explicit Run(const Generated& generated)
        : m_generated(generated)
        , m_kind(generated.layout.kind)
    {
    }

    /// The scan's titles and the one pass's, from a folder of its own.
    [[nodiscard]] std::pair<QString, QString> onePass() const;
    /// The files arriving one per pass in `folder`, in order or in reverse.
    [[nodiscard]] QString arriving(LayoutFolder& folder, bool reversed) const;
    // Events, in a folder where the files present arrived.
    [[nodiscard]] QString leaving(LayoutFolder& folder) const;
    [[nodiscard]] QString upgrade(LayoutFolder& folder) const;
    [[nodiscard]] QString unplugged(LayoutFolder& folder) const;
    /// The files present from the start added, then one pass.
    void arrived(LayoutFolder& folder) const;

private:
    [[nodiscard]] QList<ShownTitle> stored(const LayoutFolder& folder) const
    {
        return aliased(folder.storedTitles(), m_generated.alias);
    }
    /// A pass, after which the library must hold what its scan read.
    [[nodiscard]] QString pass(LayoutFolder& folder) const;
    [[nodiscard]] QString outcome(const LayoutFolder& folder, const QString& reason) const;
    /// The title's record, once marked watched and rated; empty when it was not read.
    [[nodiscard]] QString marked(LayoutFolder& folder) const;
    [[nodiscard]] QString kept(LayoutFolder& folder, const QString& record, const Expected& expected) const;

    const Generated& m_generated;
    MediaKind m_kind;
};

QString Run::outcome(const LayoutFolder& folder, const QString& reason) const
{
    if (!folder.problems().isEmpty())
        return u"problems: "_s + folder.problems().join(u"; "_s);
    return reason;
}

QString Run::pass(LayoutFolder& folder) const
{
    const ScanReport report = folder.scannedAndStored();
    return sameLibrary(stored(folder), aliased(folder.titlesOf(report), m_generated.alias), u"its scan"_s);
}

void Run::arrived(LayoutFolder& folder) const
{
    for (qsizetype index = 0; index < m_generated.present; ++index)
        folder.add(index);
    folder.scannedAndStored();
}

std::pair<QString, QString> Run::onePass() const
{
    LayoutFolder folder(m_generated.layout);
    for (qsizetype index = 0; index < m_generated.present; ++index)
        folder.add(index);
    const ScanReport report = folder.scannedAndStored();
    const QList<ShownTitle> read = aliased(folder.titlesOf(report), m_generated.alias);
    const QList<ShownTitle> held = stored(folder);
    QStringList reasons { compared(held, m_generated.expected, m_kind), sharedEpisodes(held, m_generated.expected),
        sameLibrary(held, read, u"its scan"_s) };
    reasons.removeAll(QString());
    return { outcome(folder, compared(read, m_generated.expected, m_kind)), outcome(folder, reasons.join(u"; "_s)) };
}

QString Run::arriving(LayoutFolder& folder, bool reversed) const
{
    QList<qsizetype> order(m_generated.present);
    std::iota(order.begin(), order.end(), 0);
    if (reversed)
        std::reverse(order.begin(), order.end());
    std::map<qsizetype, QString> records;
    for (const qsizetype index : order) {
        folder.add(index);
        const QString held = pass(folder);
        if (!held.isEmpty())
            return outcome(folder, u"once "_s + m_generated.layout.files.at(index) + u" arrived, "_s + held);
        const QList<ShownTitle> now = stored(folder);
        for (qsizetype title = 0; title < m_generated.expected.titles.size(); ++title) {
            const QString record = recordOf(now, m_generated.expected.titles.at(title));
            const auto [first, added] = records.emplace(title, record);
            if (first->second.isEmpty())
                first->second = record;
            else if (!record.isEmpty() && record != first->second)
                return outcome(folder,
                    u"«"_s + m_generated.expected.titles.at(title).names.first() + u"» lost its record once "_s
                        + m_generated.layout.files.at(index) + u" arrived"_s);
        }
    }
    QString reason = compared(stored(folder), m_generated.expected, m_kind);
    if (reason.isEmpty()) {
        folder.scannedAndStored();
        reason = compared(stored(folder), m_generated.expected, m_kind);
        if (!reason.isEmpty())
            reason.prepend(u"a pass over nothing new: "_s);
    }
    return outcome(folder, reason);
}

QString Run::leaving(LayoutFolder& folder) const
{
    QStringList records;
    for (const ExpectedTitle& title : m_generated.afterLeaving.titles)
        records.append(recordOf(stored(folder), title));
    for (const QString& file : m_generated.leaving) {
        folder.remove(file);
        const QString held = pass(folder);
        if (!held.isEmpty())
            return outcome(folder, u"once "_s + file + u" left, "_s + held);
    }
    const QList<ShownTitle> after = stored(folder);
    QString reason = compared(after, m_generated.afterLeaving, m_kind);
    for (qsizetype title = 0; reason.isEmpty() && title < records.size(); ++title) {
        if (recordOf(after, m_generated.afterLeaving.titles.at(title)) != records.at(title))
            reason = u"«"_s + m_generated.afterLeaving.titles.at(title).names.first() + u"» lost its record"_s;
    }
    return outcome(folder, reason);
}

QString Run::marked(LayoutFolder& folder) const
{
    VimboDatabase* database = folder.database();
    const QString record = recordOf(stored(folder), m_generated.expected.titles.first());
    if (!database || record.isEmpty())
        return {};
    if (!database->save(UserData { record, false, false, Rating }).ok())
        return {};
    const QList<VideoFile> files = database->filesForMedia(record).value();
    for (const VideoFile& file : files)
        (void)database->save(PlaybackProgress { file.id, record, 5400, 5400, true, 1, std::nullopt });
    return record;
}

QString Run::kept(LayoutFolder& folder, const QString& record, const Expected& expected) const
{
    const QList<ShownTitle> after = stored(folder);
    QString reason = compared(after, expected, m_kind);
    if (!reason.isEmpty())
        return reason;
    const QString now = recordOf(after, expected.titles.first());
    if (now != record)
        return u"«"_s + expected.titles.first().names.first() + u"» lost its record"_s;
    VimboDatabase& database = *folder.database();
    const QList<UserData> marks = database.allUserData().value();
    if (std::none_of(marks.cbegin(), marks.cend(),
            [&record](const UserData& data) { return data.mediaID == record && data.rating == Rating; }))
        return u"«"_s + expected.titles.first().names.first() + u"» lost its rating"_s;
    const QList<PlaybackProgress> progress = database.allProgress().value();
    const QList<VideoFile> files = database.filesForMedia(record).value();
    for (const VideoFile& file : files) {
        if (std::none_of(progress.cbegin(), progress.cend(),
                [&file](const PlaybackProgress& seen) { return seen.fileID == file.id && seen.watched; }))
            return u"«"_s + file.filename + u"» is not watched"_s;
    }
    return {};
}

QString Run::upgrade(LayoutFolder& folder) const
{
    const QString record = marked(folder);
    if (record.isEmpty())
        return outcome(folder, u"not read before its upgrade"_s);
    for (qsizetype index = m_generated.present; index < m_generated.layout.files.size(); ++index)
        folder.add(index);
    for (const QString& file : m_generated.leaving)
        folder.remove(file);
    const QString held = pass(folder);
    return outcome(folder, held.isEmpty() ? kept(folder, record, m_generated.afterLeaving) : held);
}

QString Run::unplugged(LayoutFolder& folder) const
{
    const QString record = marked(folder);
    if (record.isEmpty())
        return outcome(folder, u"not read before its disk was unplugged"_s);
    const QString away = m_generated.disk + u" (débranché)"_s;
    folder.rename(m_generated.disk, away);
    folder.scannedAndStored();
    folder.rename(away, m_generated.disk);
    const QString held = pass(folder);
    return outcome(folder, held.isEmpty() ? kept(folder, record, m_generated.expected) : held);
}

} // namespace Checks

QStringList checked(const Generated& generated, Event event)
{
    const Checks::Run run(generated);
    const auto [scan, pass] = run.onePass();
    LayoutFolder inOrder(generated.layout);
    const QString arriving = run.arriving(inOrder, false);
    LayoutFolder inReverse(generated.layout);
    const QString arrivingInReverse = run.arriving(inReverse, true);
    // The event follows the files' arrival, or a pass over them all when they arrived otherwise.
    std::optional<LayoutFolder> afresh;
    if (!arriving.isEmpty())
        run.arrived(afresh.emplace(generated.layout));
    LayoutFolder& folder = afresh ? *afresh : inOrder;
    const QString leaving = event == Event::leaving ? run.leaving(folder) : QString();
    const QString upgrade = event == Event::upgrade ? run.upgrade(folder) : QString();
    const QString unplugged = event == Event::unplugged ? run.unplugged(folder) : QString();
    const std::pair<const char*, const QString&> reasons[] { { "scan", scan }, { "one pass", pass },
        { "arriving", arriving }, { "arriving in reverse", arrivingInReverse }, { "leaving", leaving },
        { "upgrade", upgrade }, { "unplugged", unplugged } };
    QStringList failures;
    for (const auto& [check, reason] : reasons) {
        if (!reason.isEmpty())
            failures.append(QString::fromLatin1(check) + u": "_s + reason);
    }
    return failures;
}

} // namespace LayoutGenerator
