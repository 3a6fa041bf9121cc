// Where the real transmission-daemon 3.00 writes a transfer whose torrent names it oddly, against the
// folder the engine holds for it while its file list is not whole.
#include "DaemonFixture.h"
#include "Platform/DetachedProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

QByteArray bencodedText(const QByteArray& text)
{
    return QByteArray::number(text.size()) + ':' + text;
}

/// The bytes of a .torrent over `data` whose info name is `name`: one bare file, or one file inside
/// the transfer's folder.
QByteArray torrentNamed(const QString& name, const QByteArray& data, bool inFolder)
{
    constexpr int PieceBytes = 16384;
    QByteArray pieces;
    for (qsizetype at = 0; at < data.size(); at += PieceBytes)
        pieces += QCryptographicHash::hash(data.mid(at, PieceBytes), QCryptographicHash::Sha1);
    const QByteArray length = 'i' + QByteArray::number(data.size()) + 'e';
    QByteArray info = "d";
    if (inFolder)
        info += "5:filesld6:length" + length + "4:pathl" + bencodedText("film.mkv") + "eee";
    else
        info += "6:length" + length;
    info += "4:name" + bencodedText(name.toUtf8()) + "12:piece lengthi" + QByteArray::number(PieceBytes) + "e6:pieces"
        + bencodedText(pieces) + 'e';
    return "d8:announce" + bencodedText("http://127.0.0.1:9/announce") + "4:info" + info + 'e';
}

struct NamedTransfer
{
    QString name; ///< the torrent's info name, reported as it stands
    std::optional<QString> onDisk; ///< where the daemon writes it in its download folder; none: refused
    bool inFolder = false;
};

// Found by adding such torrents to transmission-daemon 3.00: it cleans names for Windows on every
// system, and refuses those that nothing is left of.
const QList<NamedTransfer> Transfers {
    { "Film (2020)", "Film (2020)" },
    { "a/b", "a_b" },
    { "a\\b", "a_b" },
    { "/etc", "_etc" },
    { "a/../../x", "a_.._.._x" },
    { "../Séries", ".._Séries" },
    { "/", "_" },
    { "./", "._" },
    { "Pack/Films", "Pack_Films", true },
    { "Films ", "Films" },
    { "  Films", "Films" },
    { "Films. . ", "Films" },
    { ".Films", ".Films" },
    { "..Films..", "..Films" },
    { " .Films", ".Films" },
    { "Films\t", "Films_" },
    { "a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h" },
    { "CON", "CON_" },
    { "com1.mkv", "com1_.mkv" },
    { "Lpt9.tar.gz", "Lpt9_.tar.gz", true },
    { "nul.", "nul_" },
    { "CON ", "CON" }, // a device name only before the spaces go
    { "CONIN$", "CONIN$" },
    { "COM0", "COM0" },
    { "Films\u00a0", "Films\u00a0" },
    { "", std::nullopt },
    { ".", std::nullopt },
    { "..", std::nullopt },
    { "...", std::nullopt },
    { " ", std::nullopt },
    { ". .", std::nullopt },
};

class TransferRootDaemon : public DaemonFixture
{
protected:
    void SetUp() override
    {
        m_port = freePorts();
        const QString folder = m_sandbox.path(QStringLiteral("daemon"));
        keepOffline(folder);
        DetachedProcess* daemon = startDaemon(folder, m_port, &m_owner);
        ASSERT_TRUE(daemon);
        reapAtEnd(daemon->pid());
        ASSERT_TRUE(answers(m_port));
    }

    /// Adds the torrent to the daemon, its transfer to be read from `folder`.
    [[nodiscard]] TransmissionRPC::Reply add(const QByteArray& torrent, const QString& folder) const
    {
        const QJsonObject arguments { { "metainfo", QString::fromLatin1(torrent.toBase64()) },
            { "download-dir", folder }, { "paused", false } };
        return call(m_port, "torrent-add", arguments, false);
    }

    [[nodiscard]] QJsonArray transfers() const
    {
        const auto reply
            = call(m_port, "torrent-get", { { "fields", QJsonArray { "id", "name", "percentDone" } } }, false);
        return reply.ok() ? reply->value("torrents").toArray() : QJsonArray();
    }

    int m_port = 0;
    QObject m_owner;
};

// The data is put where the engine holds the transfer; the daemon, checking what it has, finds all
// of it there: that folder is the one it reads and writes.
TEST_F(TransferRootDaemon, TheHeldEntryIsTheOneTheDaemonWrites)
{
    QHash<qint64, QString> added; // the daemon's id → the name given
    for (qsizetype i = 0; i < Transfers.size(); ++i) {
        const NamedTransfer& transfer = Transfers[i];
        const QString folder = m_films + QStringLiteral("/%1").arg(i);
        QDir().mkpath(folder);
        Torrent reported;
        reported.downloadDir = folder;
        reported.name = transfer.name;
        const std::optional<QString> root = DownloadEngine::transferRoot(reported);
        EXPECT_EQ(root, transfer.onDisk ? std::optional<QString>(folder + '/' + *transfer.onDisk) : std::nullopt)
            << transfer.name.toStdString();
        // The data lies where the engine holds the transfer; beside, for a name the daemon refuses.
        const QString entry = root ? QFileInfo(*root).fileName() + (transfer.inFolder ? "/film.mkv" : "") : "refusé";
        const QByteArray data = contents(makeData(QStringLiteral("%1/").arg(i) + entry, 40'000));

        const auto reply = add(torrentNamed(transfer.name, data, transfer.inFolder), folder);

        if (!transfer.onDisk) {
            ASSERT_FALSE(reply.ok()) << transfer.name.toStdString() << ": the daemon took it";
            EXPECT_EQ(reply.error().kind, RPCError::Kind::Server);
            continue;
        }
        ASSERT_TRUE(reply.ok()) << transfer.name.toStdString() << ": " << reply.error().message.toStdString();
        added.insert(reply->value("torrent-added").toObject().value("id").toInteger(), transfer.name);
    }

    QJsonArray seen;
    const bool complete = waitUntil([&] {
        seen = transfers();
        return seen.size() == added.size() && std::all_of(seen.begin(), seen.end(), [](const QJsonValue& t) {
            return t.toObject().value("percentDone").toDouble() == 1.0;
        });
    });
    for (const QJsonValue& value : seen) {
        const QJsonObject transfer = value.toObject();
        const QString given = added.value(transfer.value("id").toInteger());
        EXPECT_EQ(transfer.value("name").toString(), given) << "the daemon reports the name as given";
        EXPECT_EQ(transfer.value("percentDone").toDouble(), 1.0) << given.toStdString() << ": not read where held";
    }
    EXPECT_TRUE(complete);
}

} // namespace
