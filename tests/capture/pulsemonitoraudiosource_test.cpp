/*
 * Checks that the monitor source reports a sound server it cannot reach through the value start()
 * returns, and that stop() and a second start() still work afterwards.
 */
#include <capture/pulsemonitoraudiosource.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace pulsemonitoraudiosource_test {

TEST(PulseMonitorAudioSource, AnUnreachableSoundServerFailsTheStartCleanly)
{
    QTemporaryDir folder;
    const QByteArray server = qgetenv("PULSE_SERVER");
    // The folder is new and empty, so no server can listen at this socket path.
    qputenv("PULSE_SERVER", "unix:" + folder.filePath(u"no-server"_s).toUtf8());
    SarnPulseMonitorAudioSource source;
    QSignalSpy samples(&source, &SarnCaptureAudioSource::samplesCaptured);
    QSignalSpy failed(&source, &SarnCaptureAudioSource::failed);

    const auto failure = source.start();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(
        failure->message.startsWith(u"Sarn.Kelm could not listen to the computer's sound: "_s))
        << failure->message.toStdString();
    // Nothing runs, so stopping is harmless and a second try answers the same way.
    source.stop();
    EXPECT_TRUE(source.start().has_value());
    source.stop();
    // The environment is shared by the whole process, so later tests must find the earlier value
    // again.
    server.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", server);
    // A failed start speaks through its return value alone; no signal may report it a second time.
    EXPECT_TRUE(samples.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
}

} // namespace pulsemonitoraudiosource_test
