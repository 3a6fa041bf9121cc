/*
 * Exercises the credentials store against a real file, checking both what the store returns and
 * what lies on disk. The tests cover encoding, removal, file modes, damaged or unreadable files,
 * concurrent writers and the error that the settings publish. Helpers read and write the file
 * without going through the store, so a fault in the store cannot hide itself. Tests of refused
 * access rely on a guard that makes file modes count under root too, and skip themselves when that
 * cannot be arranged.
 */
#include "Persistence/SecretStore.h"

#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

QJsonObject fileContent()
{
    // A file that cannot be opened is recorded as a failure, and the test then goes on with an
    // empty object.
    QFile file(SecretStore::filePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion returns from this helper only, not from the calling test. It also requires
    // the function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t fileMode(const QString& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masks out the file type bits: a regular file's 0100600 becomes 0600, which can be compared
    // with a plain mode.
    return info.st_mode & 07777;
}

/// File permissions apply to this thread even when the tests run as root: the capabilities that
/// bypass them are left out of the thread's effective set until the guard ends.
class FilePermissionsApply
{
public:
    FilePermissionsApply()
    {
        // An ordinary user is already subject to file modes, so there is nothing to drop or
        // restore.
        if (::geteuid() != 0) {
            m_applies = true;
            return;
        }
        // Pid 0 means the calling thread, so the guard must be destroyed on the thread that
        // created it. Version 3 describes 64 capabilities in two 32-bit halves, hence the arrays
        // of two.
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { m_saved[0], m_saved[1] };
        // Both capabilities are numbered below 32, so they sit in the first half. Only the
        // effective set is reduced; the permitted set keeps them, which is what allows the
        // destructor to raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // If the call fails, both flags stay false: applies() reports it and the destructor
        // changes nothing.
        m_applies = m_restore = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~FilePermissionsApply()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        if (m_restore)
            ::syscall(SYS_capset, &header, m_saved);
    }
    [[nodiscard]] bool applies() const { return m_applies; }

private:
    __user_cap_data_struct m_saved[2] {};
    bool m_applies = false;
    bool m_restore = false;
};

// GoogleTest builds a new fixture for each test, so every test gets its own sandbox, set up before
// its body runs.
class SecretStoreTest : public ::testing::Test
{
protected:
    TestSandbox m_sandbox;
};

TEST_F(SecretStoreTest, RoundTripStoresBase64OfTheUtf8Bytes)
{
    ASSERT_TRUE(SecretStore::set(QStringLiteral("clé tmdb é"), QStringLiteral("tmdb")));
    ASSERT_TRUE(SecretStore::set(QStringLiteral("{\"access\":\"t\"}"), QStringLiteral("account.session")));

    // The accented letters take two bytes each in UTF-8, so encoding the text as Latin-1 would
    // give different Base64 and fail here.
    EXPECT_EQ(
        fileContent().value("tmdb").toString(), QString::fromLatin1(QStringLiteral("clé tmdb é").toUtf8().toBase64()));
    EXPECT_EQ(SecretStore::get(QStringLiteral("tmdb")), "clé tmdb é");
    EXPECT_EQ(SecretStore::get(QStringLiteral("account.session")), "{\"access\":\"t\"}");
    EXPECT_EQ(SecretStore::get(QStringLiteral("omdb")), std::nullopt);
}

TEST_F(SecretStoreTest, AbsentOrEmptyValueRemovesTheAccount)
{
    ASSERT_TRUE(SecretStore::set(QStringLiteral("a"), QStringLiteral("tmdb")));
    ASSERT_TRUE(SecretStore::set(QStringLiteral("b"), QStringLiteral("omdb")));

    // A null string and an absent optional are separate ways in, and each must remove its account.
    ASSERT_TRUE(SecretStore::set(QString(), QStringLiteral("tmdb")));
    ASSERT_TRUE(SecretStore::set(std::nullopt, QStringLiteral("omdb")));

    EXPECT_EQ(SecretStore::get(QStringLiteral("tmdb")), std::nullopt);
    EXPECT_EQ(fileContent(), QJsonObject()); // the file stays, as an empty object
}

TEST_F(SecretStoreTest, MemberThatIsNotBase64ReadsAsEmptyText)
{
    writeFile(SecretStore::filePath(), R"({"tmdb":"%%%pas-base64","omdb":""})");

    // The two results differ: a malformed member gives a present but empty string, while an empty
    // member counts as no entry at all. An empty optional would not equal QString().
    EXPECT_EQ(SecretStore::get(QStringLiteral("tmdb")), QString());
    EXPECT_EQ(SecretStore::get(QStringLiteral("omdb")), std::nullopt);
}

TEST_F(SecretStoreTest, FileIsOwnerOnlyFromItsCreationWhateverTheUmask)
{
    // With a umask of 0 the system strips no bits, so the mode seen is the one the store asked
    // for. The umask belongs to the whole process, so it is put back before an assertion can leave
    // the test.
    const mode_t previous = ::umask(0);
    const auto written = SecretStore::set(QStringLiteral("k"), QStringLiteral("tmdb"));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(fileMode(SecretStore::filePath()), 0600u);

    // A file left readable by others is replaced by an owner-only one at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(SecretStore::filePath()).constData(), 0644), 0);
    ASSERT_TRUE(SecretStore::set(QStringLiteral("k2"), QStringLiteral("omdb")));
    EXPECT_EQ(fileMode(SecretStore::filePath()), 0600u);

    // No temporary file is left beside it.
    const QStringList left = QDir(QFileInfo(SecretStore::filePath()).absolutePath())
                                 .entryList({ QStringLiteral("*credentials*") }, QDir::Files | QDir::Hidden);
    // The wildcard on both sides and QDir::Hidden also catch leftovers whose names begin with a
    // dot.
    EXPECT_EQ(left, QStringList({ "credentials.json" }));
}

TEST_F(SecretStoreTest, CorruptFileReadsAsEmptyAndIsKeptAsideBeforeTheNextWrite)
{
    writeFile(SecretStore::filePath(), "pas du JSON {\"omdb\":");

    // Reading comes first, to show that a damaged file gives no entry. The write that follows sets
    // the damaged bytes aside and starts afresh with only the new account.
    EXPECT_EQ(SecretStore::get(QStringLiteral("omdb")), std::nullopt);
    ASSERT_TRUE(SecretStore::set(QStringLiteral("k"), QStringLiteral("tmdb")));

    EXPECT_EQ(fileContent().keys(), QStringList({ "tmdb" }));
    const QFileInfoList aside = QDir(QFileInfo(SecretStore::filePath()).absolutePath())
                                    .entryInfoList({ QStringLiteral("credentials.json.illisible-*") });
    // Must be fatal, because first() below needs a non-empty list.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(aside.first().absoluteFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "pas du JSON {\"omdb\":");
    // The damaged copy may still hold secrets, so it must be owner-only as well, though writeFile
    // asked for no particular mode.
    EXPECT_EQ(fileMode(aside.first().absoluteFilePath()), 0600u);
}

TEST_F(SecretStoreTest, UnreadableFileIsNotOverwrittenAndTheRefusalIsReported)
{
    ASSERT_TRUE(SecretStore::set(QStringLiteral("omdb-secret"), QStringLiteral("omdb")));
    ASSERT_EQ(::chmod(QFile::encodeName(SecretStore::filePath()).constData(), 0), 0);
    const QByteArray before = [] {
        QFile file(SecretStore::filePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    LogCapture log;
    // Declared outside the block so that the outcome outlives the guard. It starts as a success,
    // so the assertion below holds only if the write really was refused.
    Result<Done, SecretStoreError> written = Done {};
    {
        FilePermissionsApply permissions;
        if (!permissions.applies())
            GTEST_SKIP() << "file permissions cannot be made to apply to this process";
        written = SecretStore::set(QStringLiteral("tmdb-secret"), QStringLiteral("tmdb"));
    }

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, SecretStoreError::Kind::Unreadable);
    EXPECT_TRUE(log.contains(QStringLiteral("Clés non enregistrées")));
    // The refusal is logged, but the value that could not be saved must not appear with it.
    EXPECT_FALSE(log.contains(QStringLiteral("tmdb-secret")));
    QFile file(SecretStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(SecretStore::get(QStringLiteral("omdb")), "omdb-secret");
}

TEST_F(SecretStoreTest, SettingsPublishTheRefusal)
{
    UserDefaults defaults;
    AppSettings settings(defaults);
    ASSERT_TRUE(SecretStore::set(QStringLiteral("omdb-secret"), QStringLiteral("omdb")));
    ASSERT_EQ(::chmod(QFile::encodeName(SecretStore::filePath()).constData(), 0), 0);
    {
        FilePermissionsApply permissions;
        if (!permissions.applies())
            GTEST_SKIP() << "file permissions cannot be made to apply to this process";
        // The result of the write is not returned here, so the refusal can be seen only through
        // secretsError().
        settings.setTmdbKey(QStringLiteral("tmdb-secret"));
    }
    EXPECT_FALSE(settings.secretsError().isEmpty());

    ASSERT_EQ(::chmod(QFile::encodeName(SecretStore::filePath()).constData(), 0600), 0);
    // Once the file is accessible again, a successful write clears the earlier error, and the
    // entry stored before the refusal is still there.
    settings.setTmdbKey(QStringLiteral("tmdb-secret-2"));
    EXPECT_TRUE(settings.secretsError().isEmpty());
    EXPECT_EQ(SecretStore::get(QStringLiteral("omdb")), "omdb-secret");
}

TEST_F(SecretStoreTest, ConcurrentWritersLoseNoEntry)
{
    constexpr int Writers = 6;
    constexpr int Rounds = 15;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < Writers; ++writer) {
        // The index is captured by value, since the loop variable changes while the threads run.
        // Each thread owns one account, but all of them update the same file, so an unguarded
        // read-modify-write could drop another thread's entry.
        threads.emplace_back([writer] {
            for (int round = 0; round < Rounds; ++round) {
                const QString account = QStringLiteral("indexer.%1").arg(writer);
                (void)SecretStore::set(QString::number(round), account);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Each thread writes 0 to 14 in order, so every account must end at 14. A missing account or a
    // lower number means that an update was lost.
    for (int writer = 0; writer < Writers; ++writer)
        EXPECT_EQ(SecretStore::get(QStringLiteral("indexer.%1").arg(writer)), QString::number(Rounds - 1));
}

TEST_F(SecretStoreTest, KeychainMigrationOnlyRecordsThatItRan)
{
    UserDefaults defaults;
    SecretStore::migrateFromKeychainIfNeeded(defaults);

    // A new UserDefaults object is queried, so the flag must have reached the shared settings and
    // not just the instance passed in.
    EXPECT_TRUE(UserDefaults().boolValue(QStringLiteral("secrets.migratedFromKeychain")));
    EXPECT_FALSE(QFile::exists(SecretStore::filePath()));
}

} // namespace
