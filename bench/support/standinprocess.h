// The service stand-in as a program of its own on 127.0.0.1, started for a benchmark's run and
// ended with it, so its work (the uploads it keeps, the covers it serves) stays out of the
// measured process.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace sarn::bench {

class StandInProcess
{
public:
    // arguments: the stand-in's own beyond its port (a free one).
    explicit StandInProcess(const QStringList &arguments = {})
    {
        using namespace Qt::Literals::StringLiterals;
        m_process.start(QStringLiteral(SARN_STANDIN_PROGRAM),
                        QStringList{u"--port"_s, u"0"_s} + arguments);
        if (!m_process.waitForStarted(10000))
            qFatal("the stand-in did not start");
        while (m_url.isEmpty()) {
            if (!m_process.waitForReadyRead(10000))
                qFatal("the stand-in never said where it listens");
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(u"listening "_s))
                    m_url = QUrl(line.mid(10));
            }
        }
        // Its log of requests is not read: dropped, so the pipe never fills.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_process.readAllStandardOutput(); });
    }
    ~StandInProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    StandInProcess(const StandInProcess &) = delete;
    StandInProcess &operator=(const StandInProcess &) = delete;

    QUrl url() const { return m_url; }

private:
    QProcess m_process;
    QUrl m_url;
};

} // namespace sarn::bench
