#pragma once

#include "FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// What the shell's tests share: fixture answers and video files on disk.
namespace AppTest {

inline FakeResponse jsonFixture(const QString& name)
{
    QFile file(QStringLiteral(VIMBO_TEST_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << name.toStdString();
    return FakeResponse::json(file.readAll());
}

/// A Matroska file large enough for the scanner (sparse: it costs no disk).
inline void writeVideo(const QString& path)
{
    constexpr qint64 Size = 25 * 1024 * 1024;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81", 12));
    ASSERT_TRUE(file.resize(Size));
}

} // namespace AppTest
