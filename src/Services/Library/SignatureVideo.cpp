#include "Services/Library/SignatureVideo.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

// Reads until `wanted` bytes are in or the file ends; -1 when a read fails.
qsizetype readStart(int descriptor, char* buffer, qsizetype wanted)
{
    qsizetype got = 0;
    while (got < wanted) {
        const ssize_t read = ::pread(descriptor, buffer + got, std::size_t(wanted - got), off_t(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

} // namespace

Verdict examiner(const QString& path)
{
    // Non-blocking, so that a named pipe cannot hold the caller; only regular files are read.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return Verdict::Illisible;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return Verdict::Illisible;
    }
    std::array<char, ExaminedBytes> buffer = {};
    const qsizetype got = readStart(descriptor, buffer.data(), ExaminedBytes);
    ::close(descriptor);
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
