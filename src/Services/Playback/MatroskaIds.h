/*
 * Names the Matroska elements by the number a reader compares whole against what it takes from the
 * file. The leading zero bits of the first byte give the length: 0xAE starts with bit 1 and is one
 * byte, 0x4DBB starts with 01 and is two, 0x1A45DFA3 starts with 0001 and is four.
 */
#pragma once

#include <QtGlobal>

/// Element identifiers of the Matroska format, with their marker bits, as a file writes them.
namespace MatroskaIds {

constexpr quint32 EbmlHeader = 0x1A45DFA3;
constexpr quint32 DocType = 0x4282;
constexpr quint32 Segment = 0x18538067;
constexpr quint32 SeekHead = 0x114D9B74;
constexpr quint32 Seek = 0x4DBB;
constexpr quint32 SeekTarget = 0x53AB;
constexpr quint32 SeekPosition = 0x53AC;
constexpr quint32 Info = 0x1549A966;
constexpr quint32 TimestampScale = 0x2AD7B1;
constexpr quint32 Tracks = 0x1654AE6B;
constexpr quint32 TrackEntry = 0xAE;
constexpr quint32 TrackNumber = 0xD7;
constexpr quint32 TrackType = 0x83;
constexpr quint32 Cluster = 0x1F43B675;
constexpr quint32 ClusterTimestamp = 0xE7;
constexpr quint32 Cues = 0x1C53BB6B;
constexpr quint32 CuePoint = 0xBB;
constexpr quint32 CueTime = 0xB3;
constexpr quint32 CueTrackPositions = 0xB7;
constexpr quint32 CueTrack = 0xF7;
constexpr quint32 CueClusterPosition = 0xF1;
constexpr quint32 CueDuration = 0xB2;
constexpr quint32 Void = 0xEC;

} // namespace MatroskaIds
