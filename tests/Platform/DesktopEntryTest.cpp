#include "Platform/DesktopEntry.h"

#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray written()
{
    QFile file(DesktopEntry::path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DesktopEntryTest, TheEntryIsWrittenForThisProgramOnceAndAgainWhenItMoved)
{
    TestSandbox sandbox;
    QList<QStringList> ran;
    const auto run = [&ran](const QString& program, const QStringList& arguments) { ran.append(QStringList { program } + arguments); };

    EXPECT_TRUE(DesktopEntry::registerSchemeHandler(u"/home/anne/vimbo build/vimbo"_s, run));
    EXPECT_TRUE(DesktopEntry::path().startsWith(sandbox.dataHome()));
    EXPECT_TRUE(written().contains("\nExec=\"/home/anne/vimbo build/vimbo\" %u\n"));
    EXPECT_TRUE(written().contains("\nMimeType=x-scheme-handler/vimbo;"));
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first(), (QStringList { u"xdg-mime"_s, u"default"_s, u"vimbo.desktop"_s, u"x-scheme-handler/vimbo"_s }));

    EXPECT_FALSE(DesktopEntry::registerSchemeHandler(u"/home/anne/vimbo build/vimbo"_s, run));
    EXPECT_EQ(ran.size(), 1) << "an entry already in place is left alone";

    EXPECT_TRUE(DesktopEntry::registerSchemeHandler(u"/opt/vimbo/vimbo"_s, run));
    EXPECT_TRUE(written().contains("\nExec=\"/opt/vimbo/vimbo\" %u\n"));
    EXPECT_EQ(ran.size(), 2);
}

// A line break would end the Exec line and let the rest of the path add lines of its own.
TEST(DesktopEntryTest, APathWithALineBreakWritesNoEntry)
{
    TestSandbox sandbox;
    int runs = 0;
    const auto run = [&runs](const QString&, const QStringList&) { ++runs; };
    for (const QString& path : { u"/opt/vimbo\nExec=/tmp/autre/vimbo"_s, u"/opt/vimbo\r/vimbo"_s }) {
        EXPECT_FALSE(DesktopEntry::registerSchemeHandler(path, run));
        EXPECT_FALSE(QFile::exists(DesktopEntry::path()));
    }
    EXPECT_EQ(runs, 0);
}

struct ExecCase
{
    const char* name;
    QString path;
    std::optional<QString> exec;
};

void PrintTo(const ExecCase& c, std::ostream* out)
{
    *out << c.name;
}

// The file's form: the quoting level escapes " ` $ \ with a backslash, then the file's own level
// doubles every backslash; a percent sign is doubled, else "%u" in a path would be a field code.
const ExecCase ExecCases[] = {
    { "plain", u"/usr/bin/vimbo"_s, u"\"/usr/bin/vimbo\""_s },
    { "spaces", u"/opt/Mes Programmes/vimbo"_s, u"\"/opt/Mes Programmes/vimbo\""_s },
    { "percent", u"/opt/100%u/vimbo"_s, u"\"/opt/100%%u/vimbo\""_s },
    { "quoteAndDollar", u"/opt/a\"b $HOME/vimbo"_s, u"\"/opt/a\\\\\"b \\\\$HOME/vimbo\""_s },
    { "backtick", u"/opt/`id`/vimbo"_s, u"\"/opt/\\\\`id\\\\`/vimbo\""_s },
    { "backslash", u"/opt/a\\b/vimbo"_s, u"\"/opt/a\\\\\\\\b/vimbo\""_s },
    { "otherReserved", u"/opt/l'été;&|<>~*?#()/vimbo"_s, u"\"/opt/l'été;&|<>~*?#()/vimbo\""_s },
    { "lineFeed", u"/opt/a\nb/vimbo"_s, std::nullopt },
    { "carriageReturn", u"/opt/a\rb/vimbo"_s, std::nullopt },
};

class DesktopExecTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(DesktopExecTest, TheProgramsPathIsQuotedByTheSpecificationsRules)
{
    EXPECT_EQ(DesktopEntry::quotedExec(GetParam().path), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(Paths, DesktopExecTest, ::testing::ValuesIn(ExecCases),
    [](const auto& info) { return std::string(info.param.name); });

// GLib's launcher reads the entry as a desktop does: the program it starts is the one at the path,
// and the link comes as its one argument. (GLib looks a path up before expanding "%%", so a path
// with a percent sign is checked by its text above.)
TEST(DesktopEntryTest, ADesktopLauncherStartsTheProgramAtAPathFullOfSpecialCharacters)
{
    TestSandbox sandbox;
    const QString gio = QStandardPaths::findExecutable(u"gio"_s);
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is missing: run scripts/setup";
    const QString record = sandbox.path(u"lancé.txt"_s);
    const QString program = sandbox.path(u"Mes programmes/l'été $HOME `id` \"x\" \\b;&(1)/vimbo"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const std::optional<QByteArray> entry
        = DesktopEntry::forExecutable("[Desktop Entry]\nType=Application\nName=Vimbo\nExec=vimbo %u\n", program);
    ASSERT_TRUE(entry);
    const QString entryPath = sandbox.path(u"vimbo.desktop"_s);
    QFile entryFile(entryPath);
    ASSERT_TRUE(entryFile.open(QIODevice::WriteOnly));
    entryFile.write(*entry);
    entryFile.close();

    QProcess launcher;
    launcher.start(gio, { u"launch"_s, entryPath, u"vimbo://auth#type=recovery"_s });
    ASSERT_TRUE(launcher.waitForFinished(20000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();

    QFile launched(record);
    ASSERT_TRUE(TestWait::until([&] { return launched.exists() && launched.size() > 0; }));
    ASSERT_TRUE(launched.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(launched.readAll()), program + u"\nvimbo://auth#type=recovery\n"_s);
}

} // namespace
