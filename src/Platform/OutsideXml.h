#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pugi {
class xml_node;
}

/// Outside XML (an index's RSS answer) read by pugixml, a reader without document types: it passes
/// over one without applying any of its declarations (no entity is expanded, no attribute given a
/// default), it does not compare the attributes of a tag with one another, and it reads UTF-8
/// only, so that its time grows with the answer's length whatever the answer's form. (Qt's reader
/// applies a document type's declarations at a cost that grows with their square, compares each
/// attribute with every one before it, and decodes any encoding the answer names, UTF-7 and EBCDIC
/// included.) The answer is read whole into a tree, under a cap on its memory, then walked in
/// document order as a streaming reader's events, each a step of the thread's `WorkBudget`.
namespace OutsideXml {

/// An element as the walk meets it.
class Element
{
public:
    explicit Element(const pugi::xml_node& node)
        : m_node(node)
    {
    }

    /// Its name as written, prefix included ("torznab:attr").
    [[nodiscard]] std::string_view name() const;
    /// The value of its attribute `name`, entities decoded; none when it has none.
    [[nodiscard]] std::optional<std::string_view> attribute(std::string_view name) const;

private:
    const pugi::xml_node& m_node;
};

/// What the walk hands on, in document order. Texts are UTF-8.
class Events
{
public:
    virtual ~Events() = default;

    virtual void elementStarted(const Element& element) = 0;
    /// Character data, entities decoded: the text between two tags in one piece, blank text left
    /// out; a CDATA section in a piece of its own, blank or not.
    virtual void textRead(std::string_view text) = 0;
    virtual void elementEnded(std::string_view name) = 0;
    /// Whether the walk goes on: a reader that has all it keeps ends it, the rest of the document
    /// unread.
    [[nodiscard]] virtual bool wantsMore() const { return true; }
};

enum class Outcome {
    whole, ///< read to its end, or as far as the events wanted
    brokenOff, ///< not XML past some point: what came before it was handed on, the elements still open
               ///< there left unended
    otherEncoding, ///< an encoding other than UTF-8 declared, or a zero byte (UTF-16 or UTF-32 text):
                   ///< nothing handed on
    overMemory, ///< its tree would pass `TreeBytes`: nothing handed on
    overBudget, ///< the thread's `WorkBudget` ran out part of the way
};

/// The most memory one reading may take, its copy of the answer included: the tree of a real index
/// answer takes about 3.5 times the answer's length (14 MiB at an index answer's 4 MiB cap), one of
/// empty elements 17 times, one of nested elements 22 times.
constexpr std::size_t TreeBytes = 32 * 1024 * 1024;

/// Reads `document` and hands its events to `events`, a step of the thread's budget for the reading
/// and one for each event.
[[nodiscard]] Outcome read(QByteArrayView document, Events& events);

} // namespace OutsideXml
