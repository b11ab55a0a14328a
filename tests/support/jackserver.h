// A JACK server with the dummy driver, started and ended by the test that makes it, under a
// server name no other running test uses and with its files in a private folder, so no JACK server
// of the desktop is touched and no sound device is opened. Made before anything opens a JACK
// client: the process's clients reach it through JACK_DEFAULT_SERVER.
#pragma once

#include "eventloopwait.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace sarn::test {

class JackServer
{
public:
    JackServer()
    {
        using namespace Qt::Literals::StringLiterals;
        qputenv("JACK_NO_AUDIO_RESERVATION", "1");
        qputenv("JACK_NO_START_SERVER", "1");
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
        // JACK's registry keeps eight servers, and the entry of a killed one is taken back only
        // when a server of the same name starts: with a new name each run, eight killed tests
        // would leave no room for any later one. So the tests' servers take turns at a few
        // names, each held by a lock that goes with its process.
        for (int slot = 0; slot < slotCount && !m_ready; ++slot) {
            const QString lockPath = QDir::temp().filePath(u"sarn-test-jack-%1.lock"_s.arg(slot));
            m_lock =
                ::open(QFile::encodeName(lockPath).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
            if (m_lock < 0)
                continue;
            if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0 &&
                start("sarn-test-" + QByteArray::number(slot)))
                m_ready = true;
            else
                release();
        }
    }
    ~JackServer()
    {
        end();
        release();
    }
    JackServer(const JackServer &) = delete;
    JackServer &operator=(const JackServer &) = delete;

    bool isReady() const { return m_ready; }

    // The server stops answering, as a hung one would: a client's open waits until resume().
    void pause()
    {
        if (m_process.state() == QProcess::Running)
            ::kill(pid_t(m_process.processId()), SIGSTOP);
    }
    void resume()
    {
        if (m_process.state() == QProcess::Running)
            ::kill(pid_t(m_process.processId()), SIGCONT);
    }

private:
    static constexpr int slotCount = 8;

    static void quiet(const char *) {}

    // False when the server does not answer, such as when a server left by a killed test still
    // runs under this name.
    bool start(const QByteArray &name)
    {
        using namespace Qt::Literals::StringLiterals;
        qputenv("JACK_DEFAULT_SERVER", name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMPDIR"_s, m_folder.path());
        environment.insert(u"JACK_TMPDIR"_s, m_folder.path());
        m_process.setProcessEnvironment(environment);
        // The dummy driver reports every late cycle; nothing here is timed by it.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(u"jackd"_s, {u"--no-realtime"_s, u"-d"_s, u"dummy"_s, u"-r"_s, u"48000"_s,
                                     u"-p"_s, u"256"_s});
        const bool answered = m_process.waitForStarted(5000) &&
                              waitUntil(
                                  [this] {
                                      if (m_process.state() == QProcess::NotRunning)
                                          return true;
                                      jack_client_t *client = jack_client_open(
                                          "sarn-probe", JackNoStartServer, nullptr);
                                      if (!client)
                                          return false;
                                      jack_client_close(client);
                                      return true;
                                  },
                                  10000) &&
                              m_process.state() == QProcess::Running;
        if (!answered)
            end();
        return answered;
    }
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume();
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    void release()
    {
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_lock = -1;
    bool m_ready = false;
};

} // namespace sarn::test
