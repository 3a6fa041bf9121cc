#pragma once

#include <QByteArrayView>

/// A linear look at outside XML before any parser reads it. Qt's reader compares each attribute of
/// a start tag with every one before it, so a tag of tens of thousands of attributes holds it for
/// seconds, and minutes at an answer's cap; no real feed has a tag of more than a handful. A
/// document type costs as much: Qt gives each start tag the defaults its declarations name, and
/// reading a few hundred of them takes seconds per megabyte. No feed carries one.
namespace XmlTagScan {

/// The longest tag, from its "<" to its ">", in bytes: a tag with a long magnet link is about two
/// kilobytes.
constexpr qsizetype MaxTagBytes = 8 * 1024;
/// The most attributes one tag may hold.
constexpr int MaxAttributes = 40;

/// Whether every tag of the document (start tags, end tags and processing instructions; comments
/// and CDATA sections are passed over) stays within both bounds, and the document has no other
/// markup declaration ("<!DOCTYPE", "<!ENTITY"…) and no zero byte (a UTF-16 document, whose markup
/// this byte scan cannot see). A tag left open at the end counts up to the end. One pass over the
/// bytes.
[[nodiscard]] bool withinBounds(QByteArrayView document);

} // namespace XmlTagScan
