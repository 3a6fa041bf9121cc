#include "Platform/DesktopEntry.h"
#include "TestSandbox.h"

#include <QFile>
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

} // namespace
