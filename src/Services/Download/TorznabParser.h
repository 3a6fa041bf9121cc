#pragma once

#include "Services/Download/ReleaseResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QXmlStreamReader;

/// Reads one RSS/Torznab answer into releases, item by item. An answer that breaks off or is not
/// XML gives the items completed before the fault. Items without a title, or without a link that
/// may be handed on (http, https or a magnet with a proper hash), are dropped. Titles are cut to
/// `ReleaseResult::TitleLength`.
class TorznabParser
{
public:
    explicit TorznabParser(QString sourceName);

    /// False, with nothing read, for a body `XmlTagScan` refuses, or whose reading runs out of the
    /// thread's `WorkBudget` (a step a token).
    [[nodiscard]] bool read(const QByteArray& body);
    [[nodiscard]] const QList<ReleaseResult>& results() const { return m_results; }

    /// An optional sign then one or more ASCII digits and nothing else, within 64 bits.
    [[nodiscard]] static std::optional<qint64> integer(QStringView text);

private:
    void elementStarted(const QXmlStreamReader& reader);
    void attributeRead(QStringView name, QStringView value);
    void textRead(QStringView text);
    void titleRead(QStringView text);
    void elementEnded(QStringView name);
    void itemEnded();

    QString m_sourceName;
    QList<ReleaseResult> m_results;
    QString m_currentElement; ///< the last element opened (closing one does not clear it)
    bool m_insideItem = false;
    ReleaseResult m_current;
    std::optional<QString> m_linkText; ///< the text of an open "link" element that may give the link
};
