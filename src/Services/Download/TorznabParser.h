#pragma once

#include "Platform/OutsideXml.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/TorznabError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <string>

/// Reads one RSS/Torznab answer into releases, item by item, through `OutsideXml`. An answer that
/// breaks off or is not XML gives the items completed before the fault. Items without a title, or
/// without a link that may be handed on (http, https or a magnet with a proper hash), are dropped.
/// Titles are cut to `ReleaseResult::TitleLength`. Only the first `AnswerEntries::Most` items are
/// read, kept or not: the reading ends at the next one.
class TorznabParser : private OutsideXml::Events
{
public:
    explicit TorznabParser(QString sourceName);

    /// None once read; with nothing read, `TorznabError::unreadableAnswer` for a body in another
    /// encoding than UTF-8, and `TorznabError::refusedAnswer` for one whose reading would take more
    /// memory than `OutsideXml::TreeBytes` or runs out of the thread's `WorkBudget` (a step for the
    /// reading, one for each element's start, each text and each element's end, and one more for
    /// each item).
    [[nodiscard]] std::optional<TorznabError> read(const QByteArray& body);
    [[nodiscard]] const QList<ReleaseResult>& results() const { return m_results; }

    /// An optional sign then one or more ASCII digits and nothing else, within 64 bits.
    [[nodiscard]] static std::optional<qint64> integer(QStringView text);

private:
    void elementStarted(const OutsideXml::Element& element) override;
    void textRead(std::string_view text) override;
    void elementEnded(std::string_view name) override;
    [[nodiscard]] bool wantsMore() const override { return !m_items.full(); }
    void attributeRead(std::string_view name, std::string_view value);
    void titleRead(QStringView text);
    void itemEnded();

    QString m_sourceName;
    QList<ReleaseResult> m_results;
    std::string m_currentElement; ///< the last element opened (closing one does not clear it)
    bool m_insideItem = false;
    AnswerEntries m_items;
    ReleaseResult m_current;
    std::optional<QString> m_linkText; ///< the text of an open "link" element that may give the link
};
