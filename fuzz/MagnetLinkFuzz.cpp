// Magnet links both ways. Any text is read as a link (its hash, whether it may be handed on); and a
// link composed from a hash, a name and trackers taken from the input reads back that hash, with no
// parameter but its own whatever the name and trackers hold.
#include "FuzzInput.h"
#include "Services/Download/MagnetLink.h"

#include <QUrl>

namespace {

constexpr size_t HashBytes = 20;

void readAsLink(const QString& text)
{
    const std::optional<QString> hash = MagnetLink::infoHash(text);
    FUZZ_EXPECT(!hash || (hash->size() == 40 && *hash == hash->toLower()));
    const std::optional<QString> bittorrent = MagnetLink::bittorrentHash(text);
    FUZZ_EXPECT(!bittorrent || (bittorrent->size() == 40 && *bittorrent == bittorrent->toLower()));
    FUZZ_EXPECT(!bittorrent || MagnetLink::isAcceptedLink(text));
    (void)MagnetLink::empreinteValide(text);
}

void composeAndReadBack(const QString& hash, const QString& rest)
{
    QStringList lines = rest.split(u'\n');
    const QString name = lines.takeFirst();
    const QString link = MagnetLink::composer(hash, name, lines);
    FUZZ_EXPECT(MagnetLink::bittorrentHash(link) == hash);
    FUZZ_EXPECT(MagnetLink::infoHash(link) == hash);
    FUZZ_EXPECT(MagnetLink::isAcceptedLink(link));
    const QStringList parameters = link.sliced(link.indexOf(u'?') + 1).split(u'&');
    FUZZ_EXPECT(parameters.size() == 2 + lines.size());
    FUZZ_EXPECT(parameters.at(1).startsWith(u"dn="));
    FUZZ_EXPECT(QString::fromUtf8(QByteArray::fromPercentEncoding(parameters.at(1).sliced(3).toUtf8())) == name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAsLink(FuzzInput::text(data, size));
    if (size < HashBytes)
        return 0;
    const QString hash = QString::fromLatin1(FuzzInput::bytes(data, HashBytes).toHex());
    composeAndReadBack(hash, FuzzInput::text(data + HashBytes, size - HashBytes));
    return 0;
}
