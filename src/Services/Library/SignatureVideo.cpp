#include "Services/Library/SignatureVideo.h"

#include "Platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <unistd.h>

namespace SignatureVideo {

namespace {

struct Signature
{
    qsizetype offset = 0;
    QByteArrayView bytes;
};

// In the order they are tested.
constexpr std::array<Signature, 8> Signatures = { {
    { 0, QByteArrayView("\x1A\x45\xDF\xA3", 4) }, // EBML: Matroska, WebM
    { 0, QByteArrayView("RIFF", 4) }, // AVI
    { 4, QByteArrayView("ftyp", 4) }, // ISO base media: MP4, MOV, M4V, 3GP
    { 0, QByteArrayView("\x00\x00\x01", 3) }, // MPEG start-code prefix: program streams, VOB
    { 0, QByteArrayView("\x47", 1) }, // MPEG transport-stream sync byte
    { 0, QByteArrayView("FLV\x01", 4) }, // Flash Video, version 1
    { 0, QByteArrayView("\x30\x26\xB2\x75", 4) }, // ASF header object: WMV
    { 0, QByteArrayView("OggS", 4) },
} };

bool matches(const Signature& signature, QByteArrayView firstBytes)
{
    return firstBytes.sliced(signature.offset).startsWith(signature.bytes);
}

} // namespace

Verdict examiner(const QString& path)
{
    const Result<int, RegularFile::Refusal> descriptor = RegularFile::open(path);
    if (!descriptor)
        return Verdict::Illisible;
    std::array<char, ExaminedBytes> buffer = {};
    const qsizetype got = RegularFile::readStart(*descriptor, buffer.data(), ExaminedBytes);
    ::close(*descriptor);
    if (got < ExaminedBytes)
        return Verdict::Vide;
    return verdict(QByteArrayView(buffer.data(), got));
}

Verdict verdict(QByteArrayView firstBytes)
{
    if (firstBytes.size() < ExaminedBytes)
        return Verdict::Vide;
    // Before the signatures, so that zeros are never taken for the MPEG start-code prefix.
    if (std::all_of(firstBytes.begin(), firstBytes.end(), [](char byte) { return byte == 0; }))
        return Verdict::Vide;
    const bool known = std::any_of(Signatures.begin(), Signatures.end(),
        [firstBytes](const Signature& signature) { return matches(signature, firstBytes); });
    return known ? Verdict::Video : Verdict::Inconnu;
}

} // namespace SignatureVideo
