// The log lines written while it lives, for tests of what a part reports there. One capture at a
// time; the earlier handler is back when it ends.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace sarn::test {

class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                lines().append({type, QString::fromUtf8(context.category), message});
            });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Every message, of any category and type, in order.
    QStringList allMessages() const
    {
        QStringList found;
        for (const Line &line : lines())
            found.append(line.message);
        return found;
    }

    // The messages of one category and type, in order.
    QStringList messages(const QString &category, QtMsgType type) const
    {
        QStringList found;
        for (const Line &line : lines()) {
            if (line.category == category && line.type == type)
                found.append(line.message);
        }
        return found;
    }

private:
    static QList<Line> &lines()
    {
        static QList<Line> captured;
        return captured;
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace sarn::test
