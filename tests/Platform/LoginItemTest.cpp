/*
 * Checks the desktop entry that starts the program at login: where it lives, how its command is
 * quoted and when it counts as registered. The tests call LoginItem::set, then read the file back
 * or ask isRegistered(), some rewriting the entry by hand in between. The result of set is the
 * state that follows, not success, so turning off gives false.
 */
#include "Platform/LoginItem.h"

#include "TestSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray entryText()
{
    QFile file(LoginItem::entryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeEntry(const QByteArray& text)
{
    QFile file(LoginItem::entryPath());
    // A failed assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class LoginItemTest : public ::testing::Test
{
protected:
    TestSandbox m_sandbox;
};

TEST_F(LoginItemTest, TheEntryLivesInTheConfigurationsAutostartFolder)
{
    EXPECT_EQ(LoginItem::entryPath(), m_sandbox.configHome() + "/autostart/vimbo.desktop");
    EXPECT_FALSE(LoginItem::isRegistered());
}

TEST_F(LoginItemTest, TurningOnWritesAnEntryThatStartsTheProgramQuietly)
{
    EXPECT_TRUE(LoginItem::set(true, "/opt/Mes Programmes/vimbo"));

    const QByteArray text = entryText();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Mes Programmes/vimbo\" --ouverture-session\n")) << text.constData();
    EXPECT_TRUE(LoginItem::isRegistered());
}

TEST_F(LoginItemTest, QuotesInThePathCannotAddArguments)
{
    ASSERT_TRUE(LoginItem::set(true, "/opt/a\"b $HOME/vimbo"));
    // In the file two backslashes stand before the quote and the dollar: the entry's string rule
    // reduces them to one, which the Exec quoting rule then takes as the escape.
    EXPECT_TRUE(entryText().contains("\nExec=\"/opt/a\\\\\"b \\\\$HOME/vimbo\" --ouverture-session\n"))
        << entryText().constData();
}

TEST_F(LoginItemTest, APathWithALineBreakWritesNoEntry)
{
    // Written as it stands, the text after the first break would become a key of its own in the
    // entry.
    EXPECT_FALSE(LoginItem::set(true, "/opt/vimbo\nX-GNOME-Autostart-Phase=Initialization\n/vimbo"));
    EXPECT_FALSE(QFileInfo::exists(LoginItem::entryPath()));
}

TEST_F(LoginItemTest, TurningOffRemovesTheEntry)
{
    ASSERT_TRUE(LoginItem::set(true, "/usr/bin/vimbo"));

    EXPECT_FALSE(LoginItem::set(false, "/usr/bin/vimbo"));
    EXPECT_FALSE(QFileInfo::exists(LoginItem::entryPath()));
    EXPECT_FALSE(LoginItem::isRegistered());
}

TEST_F(LoginItemTest, SettingTheCurrentStateChangesNothing)
{
    EXPECT_FALSE(LoginItem::set(false, "/usr/bin/vimbo"));
    EXPECT_FALSE(QFileInfo::exists(LoginItem::entryPath()));

    // An entry written by hand is kept as it stands.
    ASSERT_TRUE(LoginItem::set(true, "/usr/bin/vimbo"));
    writeEntry("[Desktop Entry]\nType=Application\nExec=vimbo --ouverture-session --plein-ecran\n");
    EXPECT_TRUE(LoginItem::set(true, "/usr/bin/vimbo"));
    EXPECT_TRUE(entryText().contains("--plein-ecran"));
}

TEST_F(LoginItemTest, AnEntrySwitchedOffOnTheDesktopReadsAsOff)
{
    struct Case
    {
        const char* line;
        bool registered;
    };
    const Case cases[] = {
        { "Hidden=true", false },
        { "X-GNOME-Autostart-enabled=false", false },
        { "Hidden=false", true },
    };
    for (const Case& c : cases) {
        // From the second round on, the entry left by the round before may read as off, and
        // turning on must still succeed.
        ASSERT_TRUE(LoginItem::set(true, "/usr/bin/vimbo"));
        writeEntry(QByteArray("[Desktop Entry]\nType=Application\nExec=vimbo\n") + c.line + "\n");
        EXPECT_EQ(LoginItem::isRegistered(), c.registered) << c.line;
    }
}

TEST_F(LoginItemTest, AnUnwritableFolderReportsOff)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder modes do not stop root";
    QFile::setPermissions(m_sandbox.configHome(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    EXPECT_FALSE(LoginItem::set(true, "/usr/bin/vimbo"));

    // A failed EXPECT does not end the test, so the write permission is given back either way.
    QFile::setPermissions(
        m_sandbox.configHome(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
