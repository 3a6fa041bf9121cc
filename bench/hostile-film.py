#!/usr/bin/env python3
"""Turns a Matroska film into one whose index is built to cost: into the room ffmpeg reserved for the
index at the file's start (`-reserve_index_space`), a seek head that names itself ENTRIES times
(49,000 by default, just under the megabyte a seek head may weigh) is written in place, the rest of
the room left void. Every other element keeps its place: the film plays as before.

    hostile-film.py FILM [ENTRIES]"""

import struct
import sys

SEGMENT, SEEK_HEAD, SEEK, SEEK_ID, SEEK_POSITION = 0x18538067, 0x114D9B74, 0x4DBB, 0x53AB, 0x53AC
CLUSTER, CUES, VOID = 0x1F43B675, 0x1C53BB6B, 0xEC


def number(data, at, keep_marker=False):
    """A variable-length number at `at`: its value, where it ends."""
    first, length = data[at], 1
    while length <= 8 and not first & (0x80 >> (length - 1)):
        length += 1
    value = first if keep_marker else first & (0xFF >> length)
    for index in range(1, length):
        value = (value << 8) | data[at + index]
    return value, at + length


def element(identifier, content):
    """An element with its size on one byte where it fits, else on eight."""
    if len(content) < 0x7F:
        size = bytes([0x80 | len(content)])
    else:
        size = bytearray(struct.pack(">Q", len(content)))
        size[0] = 0x01
    return identifier.to_bytes((identifier.bit_length() + 7) // 8, "big") + bytes(size) + content


def seek(target, position):
    return element(SEEK, element(SEEK_ID, target.to_bytes(4, "big")) + element(SEEK_POSITION, struct.pack(">Q", position)))


def main():
    path, entries = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 49_000
    data = bytearray(open(path, "rb").read())
    header_size, header = number(data, number(data, 0, True)[1])
    identifier, at = number(data, header + header_size, True)
    if identifier != SEGMENT:
        sys.exit("pas un fichier Matroska")
    segment = number(data, at)[1]
    at, cues = segment, None
    while True:
        identifier, content = number(data, at, True)
        size, content = number(data, content)
        if identifier == CUES:
            cues = at - segment
        if identifier == VOID and size > 1_000_000:
            break
        if identifier == CLUSTER:
            sys.exit("pas de place réservée : ffmpeg -reserve_index_space 1200000")
        at = content + size
    room = content + size - at
    place = at - segment
    head = element(SEEK_HEAD, b"".join(seek(SEEK_HEAD, place) for _ in range(entries))
                   + (seek(CUES, cues) if cues is not None else b""))
    filler = room - len(head) - 9
    if filler < 0:
        sys.exit("place réservée trop petite")
    data[at:at + room] = head + element(VOID, bytes(filler))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
