#include "Services/Download/XmlTagScan.h"

#include <algorithm>
#include <cstring>

namespace {

/// Where `marker` next ends at or after `from`; the document's end when it never does.
qsizetype pastMarker(QByteArrayView document, qsizetype from, QByteArrayView marker)
{
    const qsizetype found = document.indexOf(marker, from);
    return found < 0 ? document.size() : found + marker.size();
}

/// Where the tag opened at `start` ends (just past its ">", or the document's end), or -1 once it
/// passes a bound. Quoted values may hold ">"; outside them, each "=" is one attribute.
qsizetype tagEnd(QByteArrayView document, qsizetype start)
{
    const qsizetype limit = std::min(document.size(), start + XmlTagScan::MaxTagBytes);
    int attributes = 0;
    char quote = 0;
    for (qsizetype at = start + 1; at < limit; ++at) {
        const char c = document[at];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            if (++attributes > XmlTagScan::MaxAttributes)
                return -1;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return limit == document.size() ? limit : -1; // left open at the end, within the bound
}

} // namespace

namespace XmlTagScan {

bool withinBounds(QByteArrayView document)
{
    // Qt reads UTF-16 too, where every character of the markup holds a zero byte and would pass
    // this scan unseen; no XML document holds a zero character.
    if (document.contains('\0'))
        return false;
    qsizetype at = 0;
    while (at < document.size()) {
        const char* next = static_cast<const char*>(std::memchr(document.data() + at, '<', document.size() - at));
        if (!next)
            return true;
        const qsizetype start = next - document.data();
        const QByteArrayView rest = document.sliced(start);
        if (rest.startsWith("<!--"))
            at = pastMarker(document, start + 4, "-->");
        else if (rest.startsWith("<![CDATA["))
            at = pastMarker(document, start + 9, "]]>");
        else if (rest.startsWith("<!"))
            return false;
        else if ((at = tagEnd(document, start)) < 0)
            return false;
    }
    return true;
}

} // namespace XmlTagScan
