#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <string>

/// Records every log line while it lives (and still lets nothing reach the terminal); QML's run-time
/// faults among them still fail the test.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type = QtDebugMsg;
        QString category;
        QString message;
    };

    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] QList<Line> lines() const;
    /// Lines of one category ("com.vimbo.app.http"), in order.
    [[nodiscard]] QStringList messages(const QString& category) const;
    /// True when any captured line contains `fragment`.
    [[nodiscard]] bool contains(const QString& fragment) const;
    /// How many captured lines contain `fragment`.
    [[nodiscard]] int count(const QString& fragment) const;
    /// Every captured line, one a line, for a failure's message.
    [[nodiscard]] std::string text() const;

private:
    QtMessageHandler m_previous = nullptr;
};
