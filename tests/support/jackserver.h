// A JACK server with the dummy driver, started and ended by the test that makes it, under a
// server name of its own and with its files in a private folder, so no JACK server of the
// desktop is touched and no sound device is opened. Made before anything opens a JACK client:
// the process's clients reach it through JACK_DEFAULT_SERVER.
#pragma once

#include "eventloopwait.h"

#include <jack/jack.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

namespace sarn::test {

class JackServer
{
public:
    JackServer()
    {
        using namespace Qt::Literals::StringLiterals;
        const QByteArray name = "sarn-test-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        qputenv("JACK_DEFAULT_SERVER", name);
        qputenv("JACK_NO_AUDIO_RESERVATION", "1");
        qputenv("JACK_NO_START_SERVER", "1");
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMPDIR"_s, m_folder.path());
        environment.insert(u"JACK_TMPDIR"_s, m_folder.path());
        m_process.setProcessEnvironment(environment);
        // The dummy driver reports every late cycle; nothing here is timed by it.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(u"jackd"_s, {u"--no-realtime"_s, u"-d"_s, u"dummy"_s, u"-r"_s, u"48000"_s,
                                     u"-p"_s, u"256"_s});
        m_ready = m_process.waitForStarted(5000) &&
                  waitUntil(
                      [] {
                          jack_client_t *client =
                              jack_client_open("sarn-probe", JackNoStartServer, nullptr);
                          if (!client)
                              return false;
                          jack_client_close(client);
                          return true;
                      },
                      10000);
    }
    ~JackServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    JackServer(const JackServer &) = delete;
    JackServer &operator=(const JackServer &) = delete;

    bool isReady() const { return m_ready; }

private:
    static void quiet(const char *) {}

    QTemporaryDir m_folder;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace sarn::test
