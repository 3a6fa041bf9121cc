#pragma once

#include "Persistence/SQLiteDatabase.h"
#include "Persistence/VimboDatabase.h"
#include "Services/Download/DownloadEngine.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <csignal>
#include <gtest/gtest.h>

/// The real program started by a test, in the test's environment: its output gathered, and stopped
/// with every download daemon at the end of the test.
class LaunchedProgram
{
public:
    LaunchedProgram() = default;
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    ~LaunchedProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        for (const EngineState& engine : DownloadEngine::runningEngines())
            ::kill(engine.pid, SIGKILL);
    }

    void launch(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VIMBO_PROGRAM), {});
        ASSERT_TRUE(process.waitForStarted(10'000));
    }

    /// Everything the program has printed so far.
    QString output()
    {
        log += QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return log;
    }

    /// TMDB ids of the titles the program has identified so far. Read as a plain reader: a
    /// connection that set the journal's mode could meet the program's own as it opens the file,
    /// and send it to its fallback database.
    [[nodiscard]] static QSet<qint64> identified()
    {
        if (!QFileInfo::exists(VimboDatabase::defaultURL()))
            return {};
        auto db = SQLiteDatabase::openReader(VimboDatabase::defaultURL());
        if (!db)
            return {};
        auto rows = (*db)->query(QStringLiteral("SELECT tmdb_id FROM media WHERE metadata_state = 'matched';"));
        QSet<qint64> ids;
        for (const Row& row : rows ? *rows : QList<Row>())
            ids.insert(row.int64(QStringLiteral("tmdb_id")).value_or(0));
        return ids;
    }

    /// Each title's identification state and error, to tell why a wait for it ran out.
    [[nodiscard]] static QString metadataStates()
    {
        auto db = SQLiteDatabase::openReader(VimboDatabase::defaultURL());
        if (!db)
            return QStringLiteral("(no database)");
        auto rows = (*db)->query(QStringLiteral("SELECT title, metadata_state, metadata_error FROM media;"));
        QStringList states;
        for (const Row& row : rows ? *rows : QList<Row>())
            states.append(QStringLiteral("%1: %2 %3").arg(row.text(QStringLiteral("title")).value_or(QString()),
                row.text(QStringLiteral("metadata_state")).value_or(QString()),
                row.text(QStringLiteral("metadata_error")).value_or(QString())));
        return states.join(QStringLiteral("; "));
    }

    QProcess process;

private:
    QString log;
};
