#include "Platform/OutsideXml.h"

#include "Models/WorkBudget.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <pugixml.hpp>
#include <vector>

namespace OutsideXml {

namespace {

// pugixml takes its memory through two functions set for the whole process: while a reading runs,
// the thread's allocations are counted against what it has left.
thread_local std::size_t* memoryLeft = nullptr;

void* allocate(std::size_t bytes)
{
    if (memoryLeft != nullptr) {
        if (bytes > *memoryLeft)
            return nullptr;
        *memoryLeft -= bytes;
    }
    return std::malloc(bytes);
}

void release(void* memory)
{
    std::free(memory);
}

/// The thread's allocations while it lives, at most `TreeBytes` in all.
class MemoryCap
{
public:
    MemoryCap()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { pugi::set_memory_management_functions(&allocate, &release); });
        memoryLeft = &m_left;
    }
    ~MemoryCap() { memoryLeft = nullptr; }
    MemoryCap(const MemoryCap&) = delete;
    MemoryCap& operator=(const MemoryCap&) = delete;

private:
    std::size_t m_left = TreeBytes;
};

// No document type (it is passed over), no processing instruction, no comment: nodes for the
// elements, their texts and CDATA sections, and the XML declaration, whose encoding is checked.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration;

// The element put where a fault lies, to find the elements still open there.
constexpr std::string_view FaultMark = "vimbo.defaut";
// The tags before a fault tried for it (the fault may lie just past its tag).
constexpr int TagsTriedBeforeAFault = 3;

/// `text` read into `tree` under the memory cap.
pugi::xml_parse_result parsed(pugi::xml_document& tree, QByteArrayView text)
{
    const MemoryCap cap;
    return tree.load_buffer(text.data(), std::size_t(text.size()), ParseOptions, pugi::encoding_utf8);
}

/// Whether the XML declaration, if any, names UTF-8 or no encoding.
bool declaresUtf8(const pugi::xml_document& tree)
{
    const pugi::xml_node first = tree.first_child();
    if (first.type() != pugi::node_declaration)
        return true;
    const pugi::xml_attribute encoding = first.attribute("encoding");
    if (!encoding)
        return true;
    // ASCII is a part of UTF-8.
    static constexpr std::array<QByteArrayView, 4> Names { "UTF-8", "UTF8", "US-ASCII", "ASCII" };
    const QByteArrayView declared(encoding.value());
    return std::any_of(Names.begin(), Names.end(),
        [&declared](QByteArrayView name) { return declared.compare(name, Qt::CaseInsensitive) == 0; });
}

/// The last node in document order.
pugi::xml_node lastNode(const pugi::xml_document& tree)
{
    pugi::xml_node node = tree.last_child();
    while (node.last_child())
        node = node.last_child();
    return node;
}

/// Where to read an answer again up to, to find the elements open at a fault at `offset`: its end
/// when it ended with elements open (it may end just after a tag), then the starts of the last few
/// tags at or before the fault.
std::vector<qsizetype> placesBefore(QByteArrayView document, std::ptrdiff_t offset)
{
    std::vector<qsizetype> places;
    const qsizetype last = document.size() - 1;
    if (offset >= last)
        places.push_back(document.size());
    qsizetype tag = std::min<qsizetype>(offset, last);
    for (int tried = 0; tried < TagsTriedBeforeAFault && tag >= 0; ++tried) {
        tag = document.lastIndexOf('<', tag);
        if (tag >= 0)
            places.push_back(tag--);
    }
    return places;
}

/// pugixml does not say which elements a fault left open. Read again up to a place before it with
/// the mark put there, the mark lands inside the innermost element still open: the mark, once
/// `tree` holds it as its last node, or none. The first place that works is kept. Each reading again
/// is a long step of the thread's budget.
std::optional<pugi::xml_node> markedFault(
    pugi::xml_document& tree, QByteArrayView document, std::ptrdiff_t offset, bool& overMemory)
{
    for (const qsizetype place : placesBefore(document, offset)) {
        const QByteArray marked = document.first(place).toByteArray() + '<' + FaultMark.data() + "/>";
        if (parsed(tree, marked).status == pugi::status_out_of_memory) {
            overMemory = true;
            return std::nullopt;
        }
        if (!WorkBudget::takeLongStep())
            return std::nullopt;
        const pugi::xml_node last = lastNode(tree);
        if (last.type() == pugi::node_element && FaultMark == last.name())
            return last;
    }
    return std::nullopt;
}

void started(const pugi::xml_node& node, Events& events)
{
    switch (node.type()) {
    case pugi::node_element:
        events.elementStarted(Element(node));
        break;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        events.textRead(node.value());
        break;
    default:
        break;
    }
}

/// Hands on the tree's events from the top, a step each, until `events` wants no more; false once the
/// budget has run out. The ancestors of `open`, the last node, are left unended, and `open` itself is
/// passed over when it is the mark of a fault.
bool walk(const pugi::xml_document& tree, const pugi::xml_node& open, Events& events)
{
    pugi::xml_node node = tree.first_child();
    while (node && events.wantsMore()) {
        if (!WorkBudget::takeStep())
            return false;
        if (node != open || FaultMark != node.name())
            started(node, events);
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        // Up from a leaf, ending each element whose last node it is.
        const bool leftOpen = node == open;
        while (node) {
            if (node.type() == pugi::node_element && !leftOpen) {
                if (!WorkBudget::takeStep())
                    return false;
                events.elementEnded(node.name());
            }
            if (const pugi::xml_node next = node.next_sibling()) {
                node = next;
                break;
            }
            node = node.parent();
            if (node == tree)
                node = pugi::xml_node();
        }
    }
    return true;
}

} // namespace

std::string_view Element::name() const
{
    return m_node.name();
}

std::optional<std::string_view> Element::attribute(std::string_view name) const
{
    for (const pugi::xml_attribute attribute : m_node.attributes()) {
        if (name == attribute.name())
            return std::string_view(attribute.value());
    }
    return std::nullopt;
}

Outcome read(QByteArrayView document, Events& events)
{
    // Every ASCII character of UTF-16 or UTF-32 holds a zero byte, and pugixml would take the first
    // as the answer's end.
    if (document.contains('\0'))
        return Outcome::otherEncoding;
    pugi::xml_document tree;
    const pugi::xml_parse_result whole = parsed(tree, document);
    if (whole.status == pugi::status_out_of_memory)
        return Outcome::overMemory;
    if (!WorkBudget::takeLongStep())
        return Outcome::overBudget;
    if (!declaresUtf8(tree))
        return Outcome::otherEncoding;
    if (whole.status == pugi::status_ok)
        return walk(tree, pugi::xml_node(), events) ? Outcome::whole : Outcome::overBudget;
    bool overMemory = false;
    const std::optional<pugi::xml_node> mark = markedFault(tree, document, whole.offset, overMemory);
    if (overMemory)
        return Outcome::overMemory;
    // Without a mark, what was read up to the last place tried is handed on, the last node and its
    // ancestors left open. A budget run out while the mark was sought refuses the walk's first step.
    return walk(tree, mark.value_or(lastNode(tree)), events) ? Outcome::brokenOff : Outcome::overBudget;
}

} // namespace OutsideXml
